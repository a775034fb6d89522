#include "guards.h"
#include "invariants.h"
#include "scripted_flight.h"

#include <QProcess>
#include <QtTest>

#include <cmath>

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
