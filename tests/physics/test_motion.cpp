#include "constants.h"
#include "steps.h"

#include <QtTest>

#include <cmath>
#include <random>

namespace {

// The start state with the controller off: nothing drives the motors.
SimState unpowered()
{
    SimState s;
    s.stabilizationEnabled = false;
    return s;
}

} // namespace

// The motion step: forces, attitude, velocities, position and bookkeeping.
class TestMotion : public QObject {
    Q_OBJECT

private slots:
    // The start attitude is not quite a rotation (determinant 1 − 1e-10), so N22 exceeds 1.
    void firstTickGivesFiniteUprightAngle()
    {
        SimState s = unpowered();
        tick(s);
        QVERIFY(s.attitudeInvT[8] > 1);
        QCOMPARE(s.uprightDeg, 90.0);
        QVERIFY(std::isfinite(s.pitchDeg) && std::isfinite(s.rollDeg));
    }

    void freeFallReachesTheFloorOnTheTwentyFirstTick_data()
    {
        QTest::addColumn<bool>("drag");
        QTest::newRow("drag off") << false;
        QTest::newRow("drag on") << true;
    }

    void freeFallReachesTheFloorOnTheTwentyFirstTick()
    {
        QFETCH(bool, drag);
        SimState s = unpowered();
        s.airDragEnabled = drag;
        for (int i = 1; i <= 20; ++i) {
            tick(s);
            QVERIFY2(s.positionZ > 0.1056, qPrintable(QString("tick %1").arg(i)));
        }
        tick(s);
        QCOMPARE(s.positionZ, 0.1056);
        QCOMPARE(s.velocityZ, 0.0);
        tick(s);
        QCOMPARE(s.positionZ, 0.1056);
    }

    // The wrap applies to the old value, before the increment.
    void headingWrapsBeforeTheIncrement()
    {
        SimState s = unpowered();
        s.headingDeg = 179.5;
        s.angVelZ = 1 / 57.29577951308232;
        stepMotion(s);
        QCOMPARE(s.headingDeg, 180.5);
        stepMotion(s);
        QCOMPARE(s.headingDeg, -178.0);
    }

    void averagePower_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("lowerRateAfter"); // 0: keep the rate
        QTest::newRow("200 W at 20 Hz") << 20 << 0;
        QTest::newRow("rate lowered below the count") << 50 << 30;
    }

    void averagePower()
    {
        QFETCH(int, rate);
        QFETCH(int, lowerRateAfter);
        SimState s = unpowered();
        s.physicsRate = rate;
        s.motors[TS11].enabled = true;
        s.powerPoly = {0, 0, 0, 200}; // a constant 200 W
        if (lowerRateAfter > 0) {
            for (int i = 0; i < lowerRateAfter; ++i)
                tick(s);
            QCOMPARE(s.powerAverage, 0.0);
            s.physicsRate = 20;
            tick(s);
            QVERIFY(s.powerAverage > 0); // refreshed although the count had passed the new rate
            QCOMPARE(s.powerTickCount, 0.0);
            return;
        }
        for (int i = 1; i < 20; ++i)
            tick(s);
        QCOMPARE(s.powerAverage, 0.0);
        tick(s);
        QCOMPARE(s.powerAverage, 200.0);
        s.powerPoly = {0, 0, 0, 100};
        for (int i = 1; i < 20; ++i)
            tick(s);
        QCOMPARE(s.powerAverage, 200.0);
        tick(s);
        QCOMPARE(s.powerAverage, 100.0);
    }

    // Drag slows the motion by v²·k/m a tick and at most stops it: past |v| = m/k the explicit step
    // would reverse the velocity and then square it every tick until it overflows.
    void dragSlowsAndAtMostStops_data()
    {
        QTest::addColumn<double>("velocity"); // m per tick, stored against the motion
        QTest::addColumn<double>("expected");
        const double k = SimState().dragSide;
        QTest::newRow("slow, toward +Y") << -10.0 << -10.0 + 100 * k / 17.656; // the start mass, kg
        QTest::newRow("slow, toward -Y") << 10.0 << 10.0 - 100 * k / 17.656;
        QTest::newRow("beyond m/k, toward +Y") << -2000.0 << 0.0;
        QTest::newRow("beyond m/k, toward -Y") << 2000.0 << 0.0;
    }

    void dragSlowsAndAtMostStops()
    {
        QFETCH(double, velocity);
        QFETCH(double, expected);
        SimState s = unpowered();
        s.gravityEnabled = false;
        s.positionZ = 100;
        s.velocityY = velocity;
        stepMotion(s);
        QCOMPARE(s.massTotal, 17.656);
        QCOMPARE(s.velocityY, expected);
        for (int i = 0; i < 20; ++i) {
            stepMotion(s);
            QVERIFY(std::fabs(s.velocityY) <= std::fabs(velocity));
        }
    }

    // Drag's strength is k·v² per tick against the motion: a craft dropped from 20 m with the
    // motors off lands at the speed of the continuous model v* · √(1 − exp(−2gd / v*²)), v* = √(mg/k)
    // with the bottom factor, and without drag at √(2gd), later with drag than without; a long fall
    // settles exactly at the explicit step's fixed point √(g·m/k) − g per tick.
    void dragShapesTheLanding_data()
    {
        QTest::addColumn<bool>("dragOn");
        QTest::newRow("drag off") << false;
        QTest::newRow("drag on") << true;
    }

    void dragShapesTheLanding()
    {
        QFETCH(bool, dragOn);
        const auto drop = [&](double height, int ticks, int& landedAt) {
            SimState s = unpowered();
            s.airDragEnabled = dragOn;
            s.positionZ = height;
            s.velocityZ = 0;
            landedAt = -1;
            double speed = 0; // m/s, the last one before the floor stopped it
            for (int i = 1; i <= ticks && landedAt < 0; ++i) {
                const double before = s.velocityZ;
                tick(s);
                if (s.positionZ <= restingHeight(s))
                    landedAt = i;
                speed = (landedAt < 0 ? s.velocityZ : before + s.gravity) * s.physicsRate;
            }
            return std::make_pair(s, speed);
        };
        const SimState start;
        const double g = start.gravity * 2500; // m/s²
        const double m = 17.656, k = start.dragBottom;
        const double fallen = 20 - restingHeight(start);
        const double terminal = std::sqrt(m * g / k);
        int landed = 0;
        const double speed = drop(20, 1000, landed).second;
        const double expected = dragOn
            ? terminal * std::sqrt(1 - std::exp(-2 * g * fallen / (terminal * terminal)))
            : std::sqrt(2 * g * fallen);
        QVERIFY2(std::fabs(speed / expected - 1) < 0.01,
            qPrintable(QStringLiteral("%1 m/s, the model gives %2").arg(speed).arg(expected)));
        QCOMPARE(landed, dragOn ? 105 : 101);

        // A minute of falling with drag, 20 s without (which would land before the minute is out).
        const int ticks = dragOn ? 3000 : 1000;
        const SimState falling = drop(5000, ticks, landed).first;
        QCOMPARE(landed, -1);
        const double perTick
            = dragOn ? std::sqrt(start.gravity * m / k) - start.gravity : ticks * start.gravity;
        QVERIFY2(std::fabs(falling.velocityZ / perTick - 1) < 1e-12,
            qPrintable(QString::number(falling.velocityZ * 50, 'g', 17)));
    }

    // An arm that a tilt has put below its pod radius over the ground is turned back up within the
    // tick to just above touching: |angle| becomes asin((z − r) / Rc) − 0.001 rad with the motors
    // off, whether the craft is upright or upside down, and no angular velocity is left. A small
    // tilt whose arm clears the ground is left alone.
    void tippedArmTurnsBackUpOnTheGround_data()
    {
        QTest::addColumn<bool>("roll");      // about body X (the tilting motors' arm), else body Y
        QTest::addColumn<double>("degrees"); // the turn from level
        QTest::addColumn<bool>("touches");
        for (bool roll : {true, false}) {
            const char* axis = roll ? "roll" : "pitch";
            QTest::addRow("%s 20", axis) << roll << 20.0 << true;
            QTest::addRow("%s -20", axis) << roll << -20.0 << true;
            QTest::addRow("%s 160, upside down", axis) << roll << 160.0 << true;
            QTest::addRow("%s -160, upside down", axis) << roll << -160.0 << true;
            QTest::addRow("%s 0.5, clear of the ground", axis) << roll << 0.5 << false;
        }
    }

    void tippedArmTurnsBackUpOnTheGround()
    {
        QFETCH(bool, roll);
        QFETCH(double, degrees);
        QFETCH(bool, touches);
        SimState s = unpowered();
        s.gravityEnabled = false;
        s.positionZ = restingHeight(s);
        // Level (body X along world −X, as at the start) turned about body X or Y.
        const double a = degrees / constants::degPerRad, c = std::cos(a), sn = std::sin(a);
        s.attitude = roll ? std::array<double, 9> {-1, 0, 0, 0, -c, -sn, 0, -sn, c}
                          : std::array<double, 9> {-c, 0, sn, 0, -1, 0, sn, 0, c};
        s.attitudeInvT = s.attitude;
        // The angles the previous tick would have left for this attitude.
        s.pitchDeg = -std::asin(s.attitude[6]) * constants::degPerRad;
        s.rollDeg = -std::asin(s.attitude[7]) * constants::degPerRad;
        s.uprightDeg = std::asin(s.attitude[8]) * constants::degPerRad;
        const double before = roll ? s.rollDeg : s.pitchDeg;
        stepMotion(s);
        const double angle = roll ? s.rollDeg : s.pitchDeg;
        const double pod = roll ? s.tiltMotorRadius : s.fixedMotorRadius;
        const double expected = touches
            ? std::copysign(std::asin((s.positionZ - pod) / s.armRadius) - 0.001, before)
                * constants::degPerRad
            : before;
        QVERIFY2(std::fabs(angle - expected) < 1e-9,
            qPrintable(
                QStringLiteral("%1 degrees, expected %2").arg(angle, 0, 'g', 12).arg(expected, 0, 'g', 12)));
        QCOMPARE(s.angVelX, 0.0);
        QCOMPARE(s.angVelY, 0.0);
        QVERIFY(!s.groundTipX && !s.groundTipY);
        QCOMPARE(s.uprightDeg<0, std::fabs(degrees)> 90);
    }

    // At the cable's length the X move is undone while Y and Z still move.
    void cableLengthHoldsOneAxisOnly()
    {
        SimState s = unpowered();
        s.cableConnected = true;
        s.positionX = 69.9;
        s.positionY = 0;
        s.positionZ = 15;
        s.velocityX = -0.5; // stored opposite to the motion: 0.5 m per tick toward +X
        s.velocityY = 0.1;
        s.airDragEnabled = false; // so that only an undone move could change the velocity
        for (int i = 0; i < 3; ++i) {
            const double y = s.positionY, z = s.positionZ;
            stepMotion(s);
            QVERIFY(s.positionX == 69.9);
            QVERIFY(s.positionY < y);
            QVERIFY(s.positionZ < z);
        }
        QCOMPARE(s.velocityX, -0.5);
    }

    // An undone move puts the coordinate back exactly. Adding a huge velocity back would round
    // (59 − 1e17) + 1e17 to 64, outside the 60 m cable.
    void undoneFastMoveRestoresThePosition()
    {
        SimState s = unpowered();
        s.cableConnected = true;
        s.cableLength = 60;
        s.positionX = 0;
        s.positionY = 59;
        s.positionZ = 15;
        s.velocityY = 1e17;
        s.airDragEnabled = false;
        s.gravityEnabled = false;
        stepMotion(s);
        QCOMPARE(s.positionY, 59.0);
    }

    void clockAdvancesByTheIntegerTickPeriod_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("msPerTick");
        QTest::newRow("50 Hz") << 50 << 20;
        QTest::newRow("40 Hz") << 40 << 25;
        QTest::newRow("1 Hz") << 1 << 1000;
    }

    void clockAdvancesByTheIntegerTickPeriod()
    {
        QFETCH(int, rate);
        QFETCH(int, msPerTick);
        SimState s = unpowered();
        s.physicsRate = rate;
        for (int i = 0; i < 7; ++i)
            stepMotion(s);
        QCOMPARE(s.flightTime.msecsSinceStartOfDay(), 7 * msPerTick);
    }

    // The clock moves as a time of day does (QTime::addMSecs): across midnight it wraps, and a null
    // time stays null. The count of milliseconds beside it runs on.
    void clockWrapsAtMidnight_data()
    {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<int>("rate");
        QTest::newRow("10 ms before midnight") << QTime(23, 59, 59, 990) << 50;
        QTest::newRow("one tick before midnight") << QTime(23, 59, 59, 0) << 1;
        QTest::newRow("at the start") << QTime(0, 0) << 40;
        QTest::newRow("null") << QTime() << 50;
    }

    void clockWrapsAtMidnight()
    {
        QFETCH(QTime, start);
        QFETCH(int, rate);
        SimState s = unpowered();
        s.physicsRate = rate;
        s.flightTime = start;
        s.flightClockMs = start.msecsSinceStartOfDay();
        QTime expected = start;
        for (int i = 0; i < 3; ++i) {
            stepMotion(s);
            expected = expected.addMSecs(1000 / rate);
            QCOMPARE(s.flightTime, expected);
            QCOMPARE(s.flightTime.isNull(), start.isNull());
            QCOMPARE(s.flightClockMs, start.msecsSinceStartOfDay() + (i + 1) * (1000 / rate));
        }
    }

    // With the tilting motors' thrust horizontal, their difference yaws the body instead of rolling it.
    void horizontalTiltThrustDifferenceYaws()
    {
        SimState s = unpowered();
        s.tiltAngle = 0;
        s.motors[TK1].thrust = 0.002;
        s.motors[TK2].thrust = 0.001;
        stepMotion(s);
        QCOMPARE(s.angAccelZ, s.armRadius / s.inertiaZ * (0.001));
        QCOMPARE(s.angAccelX, 0.0);
        QCOMPARE(s.accelBodyX, 0.003 / s.massTotal);
    }

    // No re-orthonormalisation: rotations preserve M·Mᵀ, so an orthonormal attitude stays so.
    void rotationsPreserveOrthonormality()
    {
        SimState s = unpowered();
        s.attitude = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        s.gravityEnabled = false;
        std::mt19937_64 random(3);
        std::uniform_real_distribution<double> rate(-0.05, 0.05);
        double worst = 0;
        for (int i = 0; i < 20000; ++i) {
            s.angVelX = rate(random);
            s.angVelY = rate(random);
            s.angVelZ = rate(random);
            stepMotion(s);
            const auto& M = s.attitude;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) {
                    const double dot
                        = M[3 * r] * M[3 * c] + M[3 * r + 1] * M[3 * c + 1] + M[3 * r + 2] * M[3 * c + 2];
                    worst = std::max(worst, std::fabs(dot - (r == c ? 1 : 0)));
                }
        }
        QVERIFY2(worst < 1e-12, qPrintable(QString::number(worst)));
    }
};

QTEST_APPLESS_MAIN(TestMotion)
#include "test_motion.moc"
