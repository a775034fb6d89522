// What a flight is given reaches its record as given: the first row shows what the set inputs make
// of the craft, a box another input's binding moved takes any later entry, and the hold point is
// held to the bit where the box's decimals can show it.
#include "flight.h"
#include "inputs.h"

#include <QtTest>

#include <cstring>

namespace {

Assignment setting(const QString& line, const QString& origin = QStringLiteral("--set"))
{
    const int eq = line.indexOf('=');
    return {line.left(eq), line.mid(eq + 1), false, origin};
}

RunPlan planOf(const QStringList& settings, const QStringList& atOneSecond = {})
{
    RunPlan plan;
    plan.rate = 10;
    plan.seconds = 2;
    for (const QString& s : settings)
        plan.settings.push_back(setting(s));
    for (const QString& s : atOneSecond)
        plan.scripted.push_back({1, setting(s, QStringLiteral("--at 1"))});
    return plan;
}

double member(const SimState& s, const char* name)
{
    if (!std::strcmp(name, "massTotal"))
        return s.massTotal;
    if (!std::strcmp(name, "batteryPackMass"))
        return s.batteryPackMass;
    if (!std::strcmp(name, "inertiaX"))
        return s.inertiaX;
    if (!std::strcmp(name, "inertiaZ"))
        return s.inertiaZ;
    if (!std::strcmp(name, "holdX"))
        return s.holdX;
    if (!std::strcmp(name, "holdY"))
        return s.holdY;
    qFatal("no member %s in this test", name);
}

QString panelHolds(const Flight& flight, const char* name)
{
    for (const SetLine& line : flight.parameterSet())
        if (line.name == QLatin1String(name))
            return line.value;
    return {};
}

} // namespace

class TestSetInputs : public QObject {
    Q_OBJECT

private slots:
    // Before any tick the derived members already agree with the first tick's, to the bit; with
    // nothing set they are the record's start values.
    void firstRowShowsTheSetInputs_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("derived");
        QTest::addColumn<double>("expected");
        const SimState start;
        QTest::newRow("nothing set") << QStringList {} << "massTotal" << start.massTotal;
        QTest::newRow("nothing set, inertia") << QStringList {} << "inertiaZ" << start.inertiaZ;
        QTest::newRow("payload") << QStringList {"payloadMass=8"} << "massTotal" << 20.656;
        QTest::newRow("pack's cells")
            << QStringList {"batteryPack=true", "cellsSeries=14", "cellsParallel=12"} << "batteryPackMass"
            << 14 * 12 * 0.069 * (1 + 0.087);
        QTest::newRow("pack in the total")
            << QStringList {"batteryPack=true", "cellsSeries=14", "cellsParallel=12"} << "massTotal"
            << 0.896 + 0.76 + 2.0 + 5.0 + 14 * 12 * 0.069 * (1 + 0.087);
        QTest::newRow("arms") << QStringList {"armRadius=1.5"} << "inertiaZ"
                              << 4 * (0.896 + 0.76) * 1.5 * 1.5 + 0.4 * 2.0 * 0.528 * 0.528;
        QTest::newRow("body") << QStringList {"bodyMass=3", "bodyRadius=0.6"} << "inertiaX"
                              << 2 * 0.76 * 1.1744 * 1.1744 + 0.4 * 3 * 0.6 * 0.6;
    }
    void firstRowShowsTheSetInputs()
    {
        QFETCH(QStringList, settings);
        QFETCH(QString, derived);
        QFETCH(double, expected);
        const QByteArray name = derived.toLatin1();
        Flight flight;
        const RunPlan plan = planOf(settings);
        QCOMPARE(flight.start(plan), QString());
        const double atStart = member(flight.state(), name.constData());
        QCOMPARE(atStart, expected);
        QCOMPARE(flight.step(), QString());
        QVERIFY2(atStart == member(flight.state(), name.constData()), "row 0 differs from the first tick's");
    }

    // Ticking the hold takes the craft's position, unrounded, as the hold point, and the boxes show it
    // rounded; an entry after it reaches the record, the start value of the box included.
    void entryAfterTheHoldReachesTheRecord_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("point");
        QTest::addColumn<double>("expected");
        QTest::newRow("Y back to its start value") << "holdY=0"
                                                   << "holdY" << 0.0;
        QTest::newRow("X back to its start value") << "holdX=0"
                                                   << "holdX" << 0.0;
        QTest::newRow("X a hundredth off the box") << "holdX=12.34"
                                                   << "holdX" << 12.34;
        QTest::newRow("Y elsewhere") << "holdY=4.5"
                                     << "holdY" << 4.5;
    }
    void entryAfterTheHoldReachesTheRecord()
    {
        QFETCH(QString, entry);
        QFETCH(QString, point);
        QFETCH(double, expected);
        const QByteArray name = point.toLatin1();
        Flight flight;
        const RunPlan plan = planOf({"positionX=12.345678", "positionY=-3.5", "positionHold=true"}, {entry});
        QCOMPARE(flight.start(plan), QString());
        QCOMPARE(flight.state().holdX, 12.345678);
        QCOMPARE(flight.state().holdY, -3.5);
        QCOMPARE(panelHolds(flight, "holdX"), QStringLiteral("12.35"));
        QCOMPARE(panelHolds(flight, "holdY"), QStringLiteral("-3.5"));
        while (!flight.finished())
            QCOMPARE(flight.step(), QString());
        QVERIFY2(member(flight.state(), name.constData()) == expected, qPrintable(entry));
    }

    // A hold point with no more decimals than the box shows is held to the bit; one with more is
    // held as the box rounds it.
    void holdPointHeldAsSet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("whole") << "20" << 20.0;
        QTest::newRow("two decimals") << "-3.25" << -3.25;
        QTest::newRow("a tenth") << "0.1" << 0.1;
        QTest::newRow("large") << "123456.78" << 123456.78;
        QTest::newRow("rounded by the box") << "7.006" << 7.01;
    }
    void holdPointHeldAsSet()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        Flight flight;
        const RunPlan plan = planOf({"positionHold=true", "holdX=" + text, "holdY=" + text});
        QCOMPARE(flight.start(plan), QString());
        const SimState s = flight.state();
        QVERIFY2(s.holdX == expected && s.holdY == expected, qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestSetInputs)
#include "test_set_inputs.moc"
