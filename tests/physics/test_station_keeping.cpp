#include "constants.h"
#include "steps.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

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

// The 95th percentile of the samples, nearest rank.
double p95(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[std::size_t(std::ceil(0.95 * samples.size())) - 1];
}

// The fixed motors' mean commanded duty.
double fixedDuty(const SimState& s)
{
    return (s.motors[TS11].dutyTarget + s.motors[TS12].dutyTarget + s.motors[TS21].dutyTarget
               + s.motors[TS22].dutyTarget)
        / 4;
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

    // On the tether at 30 m, from straight above the mast to 50 m out, on both cable models, in still
    // air and in 8 m/s of wind: climbed for a minute, the hold on for the point the craft started
    // under, its excursion from the first arrival within the tolerance has its 95th percentile
    // within the bound, and the fixed motors' duty, taken over 10 s (longer than the height loop's
    // own hunting), does not swing.
    void holdsOnTheTether_data()
    {
        QTest::addColumn<double>("span");     // m out from the mast
        QTest::addColumn<bool>("physical");   // the physical cable, else the free catenary
        QTest::addColumn<double>("wind");     // m/s at 10 m, 0: still air
        QTest::addColumn<bool>("turbulence"); // Dryden
        QTest::addColumn<double>("bound");    // m, the 95th percentile's
        QTest::newRow("over the mast, physical, still") << 0.0 << true << 0.0 << false << 0.5;
        QTest::newRow("2 m out, physical, still") << 2.0 << true << 0.0 << false << 0.5;
        QTest::newRow("2 m out, physical, 8 m/s turbulent") << 2.0 << true << 8.0 << true << 1.5;
        QTest::newRow("2 m out, free, 8 m/s steady") << 2.0 << false << 8.0 << false << 1.5;
        QTest::newRow("50 m out, physical, still") << 50.0 << true << 0.0 << false << 0.5;
        QTest::newRow("50 m out, free, 8 m/s turbulent") << 50.0 << false << 8.0 << true << 1.5;
    }
    void holdsOnTheTether()
    {
        QFETCH(double, span);
        QFETCH(bool, physical);
        QFETCH(double, wind);
        QFETCH(bool, turbulence);
        QFETCH(double, bound);
        SimState s;
        s.cableConnected = true;
        s.cableGroundContact = physical;
        s.positionX = span;
        s.targetHeight = 30;
        s.windEnabled = wind > 0;
        s.windSpeed = wind;
        s.windTurbulence = turbulence;
        const int hz = s.physicsRate;
        for (int t = 0; t < hz * 60; ++t)
            tick(s);
        s.positionHold = true;
        s.holdX = span;
        s.holdY = 0;
        std::vector<double> excursions;
        double dutySum = 0, dutyLow = 1e9, dutyHigh = -1e9;
        const int ticks = hz * 300;
        for (int t = 0; t < ticks; ++t) {
            tick(s);
            if (!excursions.empty() || s.holdError <= s.holdTolerance)
                excursions.push_back(s.holdError);
            dutySum += fixedDuty(s);
            if (t >= ticks - hz * 120 && (t + 1) % (hz * 10) == 0) {
                dutyLow = std::min(dutyLow, dutySum / (hz * 10));
                dutyHigh = std::max(dutyHigh, dutySum / (hz * 10));
            }
            if ((t + 1) % (hz * 10) == 0)
                dutySum = 0;
        }
        QVERIFY(!excursions.empty());
        const double p = p95(excursions);
        qInfo("p95 %.3f m, 10 s duty %.3f … %.3f", p, dutyLow, dutyHigh);
        QVERIFY2(p < bound, qPrintable(QString::number(p)));
        QVERIFY2(dutyHigh - dutyLow < 0.03, qPrintable(QString::number(dutyHigh - dutyLow)));
    }

    // However far the point, the hold tilts the motors no further than its largest tilt (one stepper
    // step more, as the speed loop hunts about its target).
    void tiltsNoFurtherThanItsLargest_data()
    {
        QTest::addColumn<double>("largestDeg");
        QTest::newRow("10°") << 10.0;
        QTest::newRow("30°") << 30.0;
    }
    void tiltsNoFurtherThanItsLargest()
    {
        QFETCH(double, largestDeg);
        SimState s = hovering();
        s.positionHold = true;
        s.holdMaxTiltDeg = largestDeg;
        s.holdX = s.positionX + 200;
        s.holdY = s.positionY;
        const double step = 90 / s.tiltStepsPer90; // deg
        double furthest = 0;
        for (int t = 0; t < 50 * 30; ++t) {
            tick(s);
            furthest = std::max(furthest, std::fabs(90 - s.tiltAngle * constants::degPerRad));
        }
        qInfo("furthest %.2f°", furthest);
        QVERIFY2(furthest <= largestDeg + step + 1e-9, qPrintable(QString::number(furthest)));
        QVERIFY(furthest >= largestDeg - step);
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
