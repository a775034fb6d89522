#include "steps.h"

#include <QtTest>

#include <cmath>

namespace {

// Level, on target and at rest: every error and every rate is 0.
SimState atRest()
{
    SimState s;
    s.pitchDeg = s.rollDeg = s.headingDeg = 0;
    return s;
}

} // namespace

// The motion controller.
class TestController : public QObject {
    Q_OBJECT

private slots:
    void atRestCommandsTheBaseDuties()
    {
        SimState s = atRest();
        stepController(s);
        for (const MotorRecord& m : s.motors)
            QVERIFY(m.enabled);
        for (MotorIndex i : {TS11, TS12, TS21, TS22})
            QCOMPARE(s.motors[i].dutyTarget, 0.59);
        QCOMPARE(s.motors[TK1].dutyTarget, 0.75);
        QCOMPARE(s.motors[TK2].dutyTarget, 0.75);
        QCOMPARE(s.yawCorrection + s.pitchCorrection + s.rollCorrection + s.liftCorrection, 0.0);
        QCOMPARE(s.tiltSteps, 0.0);
    }

    void offWritesNothing()
    {
        SimState s = atRest();
        s.stabilizationEnabled = false;
        s.pitchDeg = 30;
        s.positionZ = 0.2;
        stepController(s);
        QVERIFY(!s.motors[TS11].enabled);
        QCOMPARE(s.motors[TS11].dutyTarget, 0.55);
        QCOMPARE(s.pitchCorrection + s.liftCorrection, 0.0);
    }

    // Heading error 340 from −170 to 170: the short way round, through ±180.
    void headingTurnsTheShortWay_data()
    {
        QTest::addColumn<double>("yawRate"); // rad per tick
        QTest::addColumn<double>("correction");
        const double target = -0.13 / 50 * std::sqrt(20.0); // ≈ −0.01163
        QTest::newRow("at rest: speed up the negative turn") << 0.0 << -0.01;
        QTest::newRow("turning faster than the target: ease off") << target * 1.01 << 0.01;
        QTest::newRow("slower than the target") << target * 0.99 << -0.01;
    }

    void headingTurnsTheShortWay()
    {
        QFETCH(double, yawRate);
        QFETCH(double, correction);
        SimState s = atRest();
        s.targetCourseDeg = 170;
        s.headingDeg = -170;
        s.angVelZ = yawRate;
        stepController(s);
        QCOMPARE(s.yawCorrection, correction);
    }

    // The limit is half the authority outside the dead band and one duty step inside it, whatever the
    // error; a correction above a shrunken limit is only reduced.
    void deadBandSetsTheLimit_data()
    {
        QTest::addColumn<double>("heading");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("settled");
        QTest::newRow("heading 10: half the authority") << 10.0 << 0.0 << 0.02;
        QTest::newRow("heading 0.3: one duty step") << 0.3 << 0.0 << 0.01;
        QTest::newRow("heading -0.5: inside (strict)") << -0.5 << 0.0 << 0.01;
        QTest::newRow("left above the limit: not increased") << 0.3 << 0.035 << 0.035;
    }

    void deadBandSetsTheLimit()
    {
        QFETCH(double, heading);
        QFETCH(double, start);
        QFETCH(double, settled);
        SimState s = atRest();
        s.headingDeg = heading;
        s.targetCourseDeg = heading + 90; // a large error: the target rate is far above the measured one
        s.angVelZ = -1;
        s.yawCorrection = start;
        for (int i = 0; i < 10; ++i)
            stepController(s);
        QCOMPARE(s.yawCorrection, settled);
        s.angVelZ = 1; // overshooting now: the correction comes down
        stepController(s);
        QCOMPARE(s.yawCorrection, settled - 0.01);
    }

    // From the floor to 1 m: the lift correction grows for 34 ticks (to just above 0.34), then every
    // further such tick brings the tilting motors back to vertical thrust.
    void liftCorrectionGrowsFor34Ticks()
    {
        SimState s = atRest();
        s.positionZ = 0.1056;
        s.bodyVelocityZ = 0.0068; // just below the target climb rate 0.36 / 50 · √0.8944 ≈ 0.00681
        s.tiltSteps = 7;
        for (int i = 1; i <= 34; ++i) {
            stepController(s);
            QCOMPARE(s.tiltSteps, 7.0);
        }
        QVERIFY(s.liftCorrection > 0.34 && s.liftCorrection < 0.3401);
        const double lift = s.liftCorrection;
        stepController(s);
        QCOMPARE(s.liftCorrection, lift);
        QCOMPARE(s.tiltSteps, 0.0);

        s.bodyVelocityZ = 0.0069; // climbing faster than the target
        s.tiltSteps = 7;
        stepController(s);
        QCOMPARE(s.liftCorrection, lift - 0.01);
    }

    void rollOutsideTheDeadBandResetsTheStepper()
    {
        SimState s = atRest();
        s.rollDeg = 1;
        s.targetSpeed = 0.1; // the speed loop steps up every tick
        for (int i = 0; i < 5; ++i) {
            stepController(s);
            QCOMPARE(s.tiltSteps, 0.0);
        }
        s.rollDeg = 0.4;
        stepController(s);
        QCOMPARE(s.tiltSteps, 1.0);
    }

    void speedLoopStaysWithinPlusMinusN_data()
    {
        QTest::addColumn<double>("targetSpeed");
        QTest::addColumn<double>("bound");
        QTest::newRow("forward") << 1.0 << 100.0;
        QTest::newRow("backward") << -1.0 << -100.0;
    }

    void speedLoopStaysWithinPlusMinusN()
    {
        QFETCH(double, targetSpeed);
        QFETCH(double, bound);
        SimState s = atRest();
        s.targetSpeed = targetSpeed;
        for (int i = 0; i < 300; ++i)
            stepController(s);
        QCOMPARE(s.tiltSteps, bound);
    }

    // The pitch and roll step regulators: target rate gain / hz · √|angle| with opposite sign rules
    // (pitch turns towards +h for α ≥ 0, roll towards −h for β > 0), one duty step towards it while
    // the correction is within its limit (half the authority outside the dead band, one step inside),
    // the pair's duties apart by twice the correction, and only a roll outside the dead band centres
    // the stepper.
    void pitchAndRollRegulators_data()
    {
        QTest::addColumn<bool>("roll");
        QTest::addColumn<double>("angle");      // degrees, α or β
        QTest::addColumn<double>("rateOffset"); // rad per tick, the measured rate minus the target
        QTest::addColumn<double>("before");     // the correction, duty
        QTest::addColumn<double>("after");
        const double e = 1e-6;
        QTest::newRow("pitched up, turning too slowly") << false << 2.0 << -e << 0.0 << 0.01;
        QTest::newRow("pitched down, turning too slowly") << false << -2.0 << e << 0.0 << -0.01;
        QTest::newRow("pitch on its target rate") << false << 2.0 << 0.0 << 0.01 << 0.01;
        QTest::newRow("pitch at half its authority") << false << 2.0 << -e << 0.02 << 0.02;
        QTest::newRow("pitch passes the limit by less than a step") << false << 2.0 << -e << 0.015 << 0.025;
        QTest::newRow("pitch in the dead band: one step") << false << 0.3 << -e << 0.01 << 0.01;
        QTest::newRow("pitch on the dead band's edge is inside") << false << 0.5 << -e << 0.01 << 0.01;
        QTest::newRow("pitch above a shrunken limit comes down") << false << 0.3 << e << 0.02 << 0.01;
        QTest::newRow("pitch above a shrunken limit is not raised") << false << 0.3 << -e << 0.02 << 0.02;
        QTest::newRow("level pitch at rest") << false << 0.0 << 0.0 << 0.01 << 0.01;
        QTest::newRow("rolled right, turning too slowly") << true << 2.0 << e << 0.0 << -0.01;
        QTest::newRow("rolled left, turning too slowly") << true << -2.0 << -e << 0.0 << 0.01;
        QTest::newRow("roll at half its authority") << true << 2.0 << e << -0.04 << -0.04;
        QTest::newRow("roll passes the limit by less than a step") << true << 2.0 << e << -0.035 << -0.045;
        QTest::newRow("roll in the dead band: one step") << true << -0.3 << -e << 0.01 << 0.01;
        QTest::newRow("roll in the dead band, below the step") << true << -0.3 << -e << 0.0 << 0.01;
    }

    void pitchAndRollRegulators()
    {
        QFETCH(bool, roll);
        QFETCH(double, angle);
        QFETCH(double, rateOffset);
        QFETCH(double, before);
        QFETCH(double, after);
        SimState s = atRest();
        s.tiltSteps = 5;
        const double h = 0.07 / 50 * std::sqrt(std::fabs(angle));
        if (roll) {
            s.rollDeg = angle;
            s.angVelX = (angle <= 0 ? h : -h) + rateOffset;
            s.rollCorrection = before;
        } else {
            s.pitchDeg = angle;
            s.angVelY = (angle >= 0 ? h : -h) + rateOffset;
            s.pitchCorrection = before;
        }
        stepController(s);
        const double c = roll ? s.rollCorrection : s.pitchCorrection;
        QVERIFY2(std::fabs(c - after) < 1e-12, qPrintable(QString::number(c)));
        QCOMPARE(roll ? s.pitchCorrection : s.rollCorrection, 0.0);
        if (roll)
            QVERIFY(std::fabs(s.motors[TK1].dutyTarget - s.motors[TK2].dutyTarget - 2 * c) < 1e-12);
        else
            QVERIFY(std::fabs(s.motors[TS11].dutyTarget - s.motors[TS21].dutyTarget - 2 * c) < 1e-12);
        QCOMPARE(s.tiltSteps, roll && std::fabs(angle) > 0.5 ? 0.0 : 5.0);
    }

    void correctionsSteerTheDuties()
    {
        SimState s = atRest();
        s.yawCorrection = 0.01;
        s.pitchCorrection = 0.02;
        s.rollCorrection = 0.03;
        s.liftCorrection = 0.1;
        s.stabDeadbandDeg = 90; // keep every loop inside its dead band
        stepController(s);
        QCOMPARE(s.motors[TS11].dutyTarget, 0.69 + 0.01 + 0.02);
        QCOMPARE(s.motors[TS12].dutyTarget, 0.69 - 0.01 + 0.02);
        QCOMPARE(s.motors[TS21].dutyTarget, 0.69 - 0.01 - 0.02);
        QCOMPARE(s.motors[TS22].dutyTarget, 0.69 + 0.01 - 0.02);
        QCOMPARE(s.motors[TK1].dutyTarget, 0.78);
        QCOMPARE(s.motors[TK2].dutyTarget, 0.72);
    }
};

QTEST_APPLESS_MAIN(TestController)
#include "test_controller.moc"
