#include "guards.h"
#include "inputs.h"
#include "invariants.h"
#include "scripted_flight.h"
#include "steps.h"

#include <QProcess>
#include <QtTest>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using Setup = std::function<void(SimState&)>;

// A climb under stabilization through the panel's inputs, tethered, with `more` on top.
Setup tetheredClimb(double height, const Setup& more = {})
{
    return [=](SimState& s) {
        for (int m = 0; m < MOTOR_COUNT; ++m)
            findInput(QStringLiteral("motors[%1].enabled").arg(m))->apply(s, 1);
        findInput(QStringLiteral("targetHeight"))->apply(s, height);
        findInput(QStringLiteral("cableConnected"))->apply(s, 1);
        if (more)
            more(s);
    };
}

// The hash of the whole record after every tick: every column, the solvers' counters included.
std::vector<std::uint64_t> rowHashes(SimState& s, int ticks)
{
    std::vector<std::uint64_t> rows;
    for (int t = 0; t < ticks; ++t) {
        tick(s);
        rows.push_back(testkit::stateHash(s));
    }
    return rows;
}

} // namespace

Q_DECLARE_METATYPE(Setup)

// The scripted flight must give the same bits every time and at every optimisation level: a
// replayed flight or a bug report is only worth something if the numbers come back exactly.
class TestDeterminism : public QObject {
    Q_OBJECT

    static constexpr int flightTicks = 10000;

    static QString hashText(std::uint64_t h) { return QStringLiteral("%1").arg(h, 16, 16, QLatin1Char('0')); }

private slots:
    void sameFlightTwice()
    {
        double highest = 0, lowestTilt = 10, tension = 0;
        QString bad;
        int badTick = -1;
        const SimState first = testkit::scriptedFlight(flightTicks, [&](const SimState& s, int t) {
            highest = std::max(highest, s.positionZ);
            lowestTilt = std::min(lowestTilt, s.tiltAngle);
            tension = std::max(tension, s.cableTension);
            if (badTick < 0 && !testkit::allFinite(s, &bad))
                badTick = t;
        });
        const SimState second = testkit::scriptedFlight(flightTicks);

        QVERIFY2(badTick < 0, qPrintable(QStringLiteral("%1 not finite at tick %2").arg(bad).arg(badTick)));
        // A record that never moved would be deterministic for nothing: the flight must climb, tilt
        // and pull on the cable.
        QVERIFY2(highest > 3, qPrintable(QString::number(highest)));
        QVERIFY2(lowestTilt < 1.4, qPrintable(QString::number(lowestTilt)));
        QVERIFY2(tension > 0, qPrintable(QString::number(tension)));
        // A sound flight never needs a guard to keep a last value.
        QCOMPARE(first.guardKept.total(), std::uint64_t(0));
        QCOMPARE(hashText(testkit::stateHash(second)), hashText(testkit::stateHash(first)));
        qInfo("state hash after %d ticks: %s", flightTicks, qPrintable(hashText(testkit::stateHash(first))));
    }

    // Two flights ticked in turn on one thread give the rows each gives alone: no warm start, cache or
    // count passes from one to the other (a shared warm start would change the search's step count,
    // a shared step sequence the search itself).
    void interleavedFlightsFlyAsAlone_data()
    {
        QTest::addColumn<Setup>("first");
        QTest::addColumn<Setup>("second");
        const Setup otherSearchStep = [](SimState& s) { s.sinhSearchStep = 0.0003; };
        const Setup inWind = [](SimState& s) {
            findInput(QStringLiteral("windEnabled"))->apply(s, 1);
            findInput(QStringLiteral("windSpeed"))->apply(s, 9);
            findInput(QStringLiteral("windTurbulence"))->apply(s, 1);
        };
        const Setup inWindOnGround = [=](SimState& s) {
            inWind(s);
            findInput(QStringLiteral("cableGroundContact"))->apply(s, 1);
        };
        QTest::newRow("catenaries of two search steps")
            << tetheredClimb(8) << tetheredClimb(14, otherSearchStep);
        QTest::newRow("catenaries at two heights") << tetheredClimb(8) << tetheredClimb(20);
        QTest::newRow("in wind and in still air") << tetheredClimb(10, inWind) << tetheredClimb(6);
        QTest::newRow("in wind, hanging and on the ground")
            << tetheredClimb(12, inWind) << tetheredClimb(3, inWindOnGround);
    }
    void interleavedFlightsFlyAsAlone()
    {
        QFETCH(Setup, first);
        QFETCH(Setup, second);
        constexpr int ticks = 1500;
        SimState a, b;
        first(a);
        second(b);
        SimState aloneA = a, aloneB = b;
        const std::vector<std::uint64_t> rowsA = rowHashes(aloneA, ticks);
        const std::vector<std::uint64_t> rowsB = rowHashes(aloneB, ticks);
        for (int t = 0; t < ticks; ++t) {
            tick(a);
            tick(b);
            QVERIFY2(testkit::stateHash(a) == rowsA[std::size_t(t)],
                qPrintable(QStringLiteral("first, tick %1").arg(t)));
            QVERIFY2(testkit::stateHash(b) == rowsB[std::size_t(t)],
                qPrintable(QStringLiteral("second, tick %1").arg(t)));
        }
        // The flights did what they are here for: the search and the cable in wind worked.
        QVERIFY(a.catenarySearchSteps > 0 || a.cableWindIterations > 0);
    }

    void acrossOptimisationLevels_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("-O0") << QStringLiteral(FLIGHT_HASH_O0);
        QTest::newRow("-O2") << QStringLiteral(FLIGHT_HASH_O2);
    }
    void acrossOptimisationLevels()
    {
        QFETCH(QString, program);
        QProcess p;
        p.start(program, {QString::number(flightTicks)});
        QVERIFY2(p.waitForFinished(300000), qPrintable(p.errorString()));
        QCOMPARE(p.exitCode(), 0);
        const QString expected = hashText(testkit::stateHash(testkit::scriptedFlight(flightTicks)));
        QCOMPARE(QString::fromLatin1(p.readAllStandardOutput()).trimmed(), expected);
    }
};

QTEST_APPLESS_MAIN(TestDeterminism)
#include "test_determinism.moc"
