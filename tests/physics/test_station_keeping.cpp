#include "steps.h"

#include <QtTest>

#include <cmath>

namespace {

// The default craft hovering at 10 m in still air after a minute's climb from its start.
SimState hovering()
{
    SimState s;
    s.targetHeight = 10;
    for (int t = 0; t < 50 * 60; ++t)
        tick(s);
    return s;
}

double distanceTo(const SimState& s, double x, double y)
{
    return std::hypot(s.positionX - x, s.positionY - y);
}

} // namespace

// The station keeping over the controller.
class TestStationKeeping : public QObject {
    Q_OBJECT

private slots:
    // Still air, the hold taken where the craft is: within 0.5 m RMS over ten minutes, where the
    // controller alone drifts away on its roll dead band.
    void holdsInStillAir()
    {
        SimState s = hovering();
        const double x = s.positionX, y = s.positionY;
        SimState drifting = s;
        s.positionHold = true;
        s.holdX = x;
        s.holdY = y;
        double squares = 0;
        const int ticks = 50 * 600;
        for (int t = 0; t < ticks; ++t) {
            tick(s);
            tick(drifting);
            squares += s.holdError * s.holdError;
            QCOMPARE(s.holdError, distanceTo(s, x, y));
        }
        const double rms = std::sqrt(squares / ticks);
        qInfo("still air: %.3f m RMS; without the hold %.2f m off", rms, distanceTo(drifting, x, y));
        QVERIFY2(rms < 0.5, qPrintable(QString::number(rms)));
        QVERIFY(distanceTo(drifting, x, y) > 1);
    }

    // A hold point 5 m away in each direction: the craft turns the short way, flies there and
    // stays, whichever quadrant the point lies in.
    void returnsToTheHoldPoint_data()
    {
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::newRow("ahead") << 5.0 << 0.0;
        QTest::newRow("behind") << -5.0 << 0.0;
        QTest::newRow("+Y") << 0.0 << 5.0;
        QTest::newRow("−Y") << 0.0 << -5.0;
        QTest::newRow("diagonal") << -3.0 << -4.0;
    }
    void returnsToTheHoldPoint()
    {
        QFETCH(double, dx);
        QFETCH(double, dy);
        SimState s = hovering();
        s.positionHold = true;
        s.holdX = s.positionX + dx;
        s.holdY = s.positionY + dy;
        double largestLate = 0;
        for (int t = 0; t < 50 * 180; ++t) {
            tick(s);
            if (t > 50 * 120)
                largestLate = std::max(largestLate, s.holdError);
        }
        QVERIFY2(largestLate < 0.75, qPrintable(QString::number(largestLate)));
        QVERIFY(std::fabs(s.positionZ - 10) < 0.5);
    }

    // On the tether in calm air the cable pulls steadily towards the mast: the hold's sum of the
    // excursion takes away the offset that pull leaves, which the proportional hold alone keeps.
    void noStandingOffsetAgainstTheCable()
    {
        SimState start;
        start.cableConnected = true;
        start.positionX = 40;
        start.positionY = 0;
        start.targetHeight = 30;
        for (int t = 0; t < 50 * 90; ++t)
            tick(start);
        start.positionHold = true;
        start.holdX = 40;
        start.holdY = 0;
        // The mean place over the last two minutes, against the hold point: the standing offset
        // without the jitter about it.
        double offset[2] = {0, 0};
        for (const double integral : {0.0, start.holdIntegralGain}) {
            SimState s = start;
            s.holdIntegralGain = integral;
            double sumX = 0, sumY = 0;
            const int ticks = 50 * 120;
            for (int t = 0; t < 50 * 240 + ticks; ++t) {
                tick(s);
                if (t >= 50 * 240) {
                    sumX += s.positionX - s.holdX;
                    sumY += s.positionY - s.holdY;
                }
            }
            offset[integral > 0] = std::hypot(sumX, sumY) / ticks;
        }
        qInfo("standing offset: %.3f m with the sum, %.3f m without", offset[1], offset[0]);
        QVERIFY2(offset[1] < 0.1, qPrintable(QString::number(offset[1])));
        QVERIFY2(offset[0] > 0.2, qPrintable(QString::number(offset[0])));
    }

    // The hold steers through the controller: with stabilization off it leaves the targets alone.
    void onlyWithStabilization()
    {
        SimState s = hovering();
        s.stabilizationEnabled = false;
        s.positionHold = true;
        s.holdX = s.positionX + 20;
        s.targetSpeed = 0.01;
        s.targetCourseDeg = 33;
        for (int t = 0; t < 50; ++t)
            tick(s);
        QCOMPARE(s.targetSpeed, 0.01);
        QCOMPARE(s.targetCourseDeg, 33.0);
    }
};

QTEST_APPLESS_MAIN(TestStationKeeping)
#include "test_station_keeping.moc"
