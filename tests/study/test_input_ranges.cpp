// Every input of the catalogue at the ends of the range a flight accepts: a second of flight with the
// outdoor models running stays finite and needs no guard; a value just outside is refused, named as
// the runner names it, from --set and from a parameter file alike.
#include "flight.h"
#include "inputpanel.h"
#include "inputs.h"
#include "invariants.h"
#include "parameterset.h"
#include "scratch_files.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// The cable, the wind with its turbulence and the pack, so that the bound meets every model.
QStringList outdoors(bool groundContact)
{
    return {"cableConnected=true", "windEnabled=true", "windTurbulence=true", "windSpeed=10",
        "batteryPack=true", groundContact ? "cableGroundContact=true" : "cableGroundContact=false"};
}

RunPlan planOf(const QStringList& settings, const QString& origin = QStringLiteral("--set"))
{
    RunPlan plan;
    plan.rate = 10;
    plan.seconds = 1;
    for (const QString& s : settings) {
        const int eq = s.indexOf('=');
        plan.settings.push_back({s.left(eq), s.mid(eq + 1), false, origin});
    }
    return plan;
}

// Just past `bound` away from the range, as typed: the next double, the next whole number, or for
// a switch 2 or -1, which are no switch values at all.
QString outside(const Input& input, double bound, double away)
{
    if (inputKind(input) != InputKind::Number)
        return QString::number(bound + away, 'f', 0);
    return valueText(
        std::nextafter(bound, away * std::numeric_limits<double>::infinity()), InputKind::Number);
}

} // namespace

class TestInputRanges : public QObject {
    Q_OBJECT

    testkit::ScratchFolder dir;

private slots:
    void everyStartValueIsAccepted()
    {
        const InputPanel atStart;
        for (const Input& input : inputCatalogue()) {
            const auto [lowest, highest] = atStart.accepted(input);
            QVERIFY2(lowest <= highest, input.name);
            QVERIFY2(std::isfinite(lowest) && std::isfinite(highest), input.name);
            QVERIFY2(!atStart.refuses(input, atStart.value(input)), input.name);
        }
    }

    void boundsFlyAndBeyondIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("bound");
        QTest::addColumn<double>("away"); // -1 below the lowest, +1 above the highest
        const InputPanel atStart;
        for (const Input& input : inputCatalogue()) {
            const auto [lowest, highest] = atStart.accepted(input);
            QTest::addRow("%s lowest", input.name) << QString::fromLatin1(input.name) << lowest << -1.0;
            QTest::addRow("%s highest", input.name) << QString::fromLatin1(input.name) << highest << 1.0;
        }
    }

    void boundsFlyAndBeyondIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(double, bound);
        QFETCH(double, away);
        const Input& input = *findInput(name);
        const QString at = name + '=' + valueText(bound, inputKind(input));

        // The chemistry "from a file" flies only with its file.
        QStringList settings;
        if (name == QLatin1String("batteryChemistry") && bound == 2)
            settings << QStringLiteral("batteryCurve=") + dir.write("flat.csv", "0,3.5\n100,3.5\n");
        settings << at;

        for (bool groundContact : {false, true}) {
            const RunPlan plan = planOf(outdoors(groundContact) + settings);
            Flight flight;
            QCOMPARE(flight.start(plan), QString());
            while (!flight.finished())
                QCOMPARE(flight.step(), QString());
            QString bad;
            QVERIFY2(testkit::allFinite(flight.state(), &bad), qPrintable(bad));
            QCOMPARE(flight.keptValues().total(), 0);
        }

        const QString beyondText = outside(input, bound, away);
        const QString problem = inputKind(input) == InputKind::Switch
            ? QStringLiteral("expected true, false, 1 or 0")
            : QStringLiteral("out of range");
        Flight set;
        const QString fromSet = set.start(planOf({name + '=' + beyondText}));
        QVERIFY2(fromSet.startsWith(QStringLiteral("--set: %1=%2: %3").arg(name, beyondText, problem)),
            qPrintable(fromSet));

        // The file's second line is the one named.
        const QString path = dir.write(
            "beyond.params", QStringLiteral("payloadMass = 1\n%1 = %2\n").arg(name, beyondText).toUtf8());
        RunPlan fromFile = planOf({});
        QCOMPARE(readParameterFile(path, fromFile.settings), QString());
        Flight read;
        const QString fileProblem = read.start(fromFile);
        QVERIFY2(
            fileProblem.startsWith(QStringLiteral("%1:2: %2=%3: %4").arg(path, name, beyondText, problem)),
            qPrintable(fileProblem));
    }
};

QTEST_GUILESS_MAIN(TestInputRanges)
#include "test_input_ranges.moc"
