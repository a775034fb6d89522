/*
 * Runs stepMotors on a SimState and checks what it leaves there: mass and inertia, tilt angle, and
 * each motor's duty and outputs. Every test builds a fresh SimState, sets its inputs, steps one or
 * more ticks and reads the fields back, so no state passes between tests. Slots ending in _data
 * supply the rows that the slot of the same name fetches. Tick counts assume the default 50 ticks
 * a second unless physicsRate is set. Exact results use == or a bit comparison, because QCOMPARE
 * on doubles tolerates a small relative error.
 */
#include "motor_model.h"
#include "steps.h"

#include <QtTest>

#include <cmath>
#include <cstring>

// The motor step: mass and inertia, tilt stepper, ESC slew and the motor characteristics.
class TestMotors : public QObject {
    Q_OBJECT

private slots:
    void massAndInertiaReproduceTheStartValues()
    {
        SimState s;
        const SimState start;
        stepMotors(s);
        // The recomputed values must equal SimState's initial ones to the last bit, so a default
        // and the formula behind it have to change together.
        QVERIFY(s.massTotal == start.massTotal);
        QVERIFY(s.inertiaX == start.inertiaX);
        QVERIFY(s.inertiaY == start.inertiaY);
        QVERIFY(s.inertiaZ == start.inertiaZ);

        s.bodyMass = 3;
        stepMotors(s);
        QCOMPARE(s.massTotal, 18.656);
        QVERIFY(s.inertiaX > start.inertiaX && s.inertiaY > start.inertiaY && s.inertiaZ > start.inertiaZ);
    }

    void tiltStepper_data()
    {
        QTest::addColumn<double>("travelMs");
        QTest::addColumn<double>("steps");
        QTest::addColumn<int>("ticks"); // ticks until the angle stops changing
        QTest::addColumn<double>("finalAngle");
        QTest::addColumn<double>("deflection"); // tiltDeflection afterwards
        const double halfPi = M_PI / 2;
        // A tick is 20 ms, so 1650 ms of travel takes 82.5 ticks and the 83rd covers the remaining
        // half step.
        QTest::newRow("0 to 100 steps in 83 ticks") << 1650.0 << 100.0 << 83 << 0.0 << halfPi;
        // Written out as a formula because the angle is compared with ==; 50 of 100 steps takes
        // pi/2 down to pi/4.
        QTest::newRow("stepper time 0: one tick")
            << 0.0 << 50.0 << 1 << halfPi - halfPi / 100 * 50 << halfPi / 2;
        QTest::newRow("beyond +N stops at 0") << 0.0 << 250.0 << 1 << 0.0 << halfPi;
        QTest::newRow("beyond -N stops at pi") << 0.0 << -250.0 << 1 << M_PI << -halfPi;
    }

    void tiltStepper()
    {
        QFETCH(double, travelMs);
        QFETCH(double, steps);
        QFETCH(int, ticks);
        QFETCH(double, finalAngle);
        QFETCH(double, deflection);
        SimState s;
        s.tiltTravelMs = travelMs;
        s.tiltSteps = steps;
        // Holds the last tick that changed the angle. Running on to 200 ticks, well past the
        // slowest row's 83, also catches an angle that never settles.
        int moved = 0;
        for (int i = 0; i < 200; ++i) {
            const double before = s.tiltAngle;
            stepMotors(s);
            if (s.tiltAngle != before)
                moved = i + 1;
        }
        QCOMPARE(moved, ticks);
        QVERIFY(s.tiltAngle == finalAngle);
        QCOMPARE(s.tiltDeflection, deflection);
    }

    void tiltStepIsAQuarterTurnOver82AndAHalfTicks()
    {
        SimState s;
        s.tiltSteps = 100;
        stepMotors(s);
        QCOMPARE(M_PI / 2 - s.tiltAngle, M_PI / 2 / 82.5);
    }

    void escSlew_data()
    {
        QTest::addColumn<double>("slewRate");
        QTest::addColumn<double>("target");
        QTest::addColumn<QVector<double>>("duties"); // duty after each tick
        // 8.4 per second is 0.168 a tick: 0.55, 0.718, 0.886, then 1.054 is cut to the target
        // 0.97.
        QTest::newRow("0.55 to 0.97 in three ticks")
            << 8.4 << 0.97 << QVector<double> {0.718, 0.886, 0.97, 0.97};
        // Starts from the initial 0.55, not from 0.97; the drop of 0.15 fits within one tick's
        // 0.168.
        QTest::newRow("down again") << 8.4 << 0.40 << QVector<double> {0.40, 0.40};
        QTest::newRow("0 ms response, unequal limits: infinite rate")
            << qInf() << 0.97 << QVector<double> {0.97};
        // Comparisons with NaN are false, so a limit computed from this rate must still end on the
        // target and not put NaN in the duty.
        QTest::newRow("0 ms response, equal limits: 0/0 is instant")
            << qQNaN() << 0.97 << QVector<double> {0.97};
    }

    void escSlew()
    {
        QFETCH(double, slewRate);
        QFETCH(double, target);
        QFETCH(QVector<double>, duties);
        SimState s;
        s.escSlewRate = slewRate;
        for (MotorRecord& m : s.motors)
            m.dutyTarget = target;
        for (double expected : duties) {
            stepMotors(s);
            for (const MotorRecord& m : s.motors)
                QCOMPARE(m.duty, expected);
        }
    }

    void disabledMotorHasNoOutputsButItsDutySlews()
    {
        SimState s;
        for (MotorRecord& m : s.motors) {
            m.enabled = true;
            m.dutyTarget = 0.97;
        }
        // This tick brings the duty to 0.718 and gives the motor nonzero outputs, so the zeros
        // checked later must be written by the next step, which also takes the duty on to 0.886.
        stepMotors(s);
        s.motors[TS12].enabled = false;
        stepMotors(s);
        const MotorRecord& off = s.motors[TS12];
        QCOMPARE(off.duty, 0.886);
        QCOMPARE(off.thrust, 0.0);
        QCOMPARE(off.torque, 0.0);
        QCOMPARE(off.rotorSpeed, 0.0);
        QCOMPARE(off.powerPerTick, 0.0);
        // Disabling one motor leaves the others running.
        QVERIFY(s.motors[TS11].thrust > 0);
    }

    // About 2.44 kg of lift (23.9 N), 0.64 N·m, 293 rad/s and 234 W at duty 0.59, at every rate.
    void outputsAtDuty059_data()
    {
        QTest::addColumn<int>("rate");
        for (int rate : {50, 20, 1})
            QTest::addRow("%d Hz", rate) << rate;
    }

    void outputsAtDuty059()
    {
        QFETCH(int, rate);
        SimState s;
        s.physicsRate = rate;
        MotorRecord& m = s.motors[TK1];
        m.enabled = true;
        // Duty and target are equal so that the slew leaves the duty at 0.59 for this step.
        m.duty = m.dutyTarget = 0.59;
        stepMotors(s);
        // Outputs are stored per tick: thrust and torque scale with the rate squared, rotor speed
        // and power with the rate. At 50 Hz, 23.9 N is stored as about 0.00956.
        const double hz2 = rate * rate;
        QVERIFY(std::fabs(m.thrust * hz2 / 9.8 - 2.44) < 0.005);
        QVERIFY(std::fabs(m.thrust * hz2 - 23.9) < 0.05);
        QVERIFY(std::fabs(m.torque * hz2 - 0.64) < 0.005);
        QVERIFY(std::fabs(m.rotorSpeed * rate - 293) < 0.5);
        QVERIFY(std::fabs(m.powerPerTick * rate - 234) < 0.5);
    }

    // The outputs at a duty met before follow every change of the curves and the rate, and an output
    // that overflows is kept from the last tick (and counted) on every tick it overflows.
    void outputsFollowTheCurvesAtADutyMetBefore_data()
    {
        QTest::addColumn<QString>("change");
        for (const char* change :
            {"propSpeedPoly", "liftPoly", "torquePoly", "powerPoly", "negative zero", "rate", "overflow"})
            QTest::addRow("%s", change) << QString::fromLatin1(change);
    }

    void outputsFollowTheCurvesAtADutyMetBefore()
    {
        QFETCH(QString, change);
        SimState s;
        MotorRecord& m = s.motors[TK1];
        m.enabled = true;
        m.duty = m.dutyTarget = 0.59;
        stepMotors(s);
        // A copy, since m refers to the live record that the next steps overwrite.
        const MotorRecord before = m;
        if (change == "propSpeedPoly")
            s.propSpeedPoly[2] *= 1.5;
        else if (change == "liftPoly")
            s.liftPoly[3] += 0.25;
        else if (change == "torquePoly")
            s.torquePoly[1] = -s.torquePoly[1];
        else if (change == "powerPoly")
            s.powerPoly[0] = std::nextafter(s.powerPoly[0], 0.0);
        else if (change == "negative zero")
            s.liftPoly = {0.0, 0.0, 0.0, -0.0};
        else if (change == "rate")
            s.physicsRate = 20;
        else
            s.liftPoly[0] = 1e308; // thrust overflows at duty 0.59
        // Tells -0.0 from 0.0, which == does not.
        const auto sameBits = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        const int hz = s.physicsRate;
        // The second tick repeats the first with unchanged inputs, so results must hold when
        // nothing is new, and an overflow must be counted again.
        for (int tick = 1; tick <= 2; ++tick) {
            stepMotors(s);
            // Keep this order of operations, as regrouping can change the last bit. In the
            // overflow row the cubic is finite, about 2.05e307, but times 9.8 it passes the double
            // limit of about 1.8e308.
            const double lift = motorCubic(s.liftPoly, 0.59) * 9.8 / (hz * hz);
            QVERIFY(sameBits(m.rotorSpeed, motorCubic(s.propSpeedPoly, 0.59) / hz));
            QVERIFY(sameBits(m.thrust, std::isfinite(lift) ? lift : before.thrust));
            QVERIFY(sameBits(m.torque, motorCubic(s.torquePoly, 0.59) / (hz * hz)));
            QVERIFY(sameBits(m.powerPerTick, motorCubic(s.powerPoly, 0.59) / hz));
            QCOMPARE(s.guardKept.at(guard::Site::Motors), std::uint64_t(std::isfinite(lift) ? 0 : tick));
        }
    }
};

QTEST_APPLESS_MAIN(TestMotors)
#include "test_motors.moc"
