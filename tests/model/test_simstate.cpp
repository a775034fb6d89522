/*
 * Pins the values a default-constructed SimState starts with, each slot building its own state and
 * comparing fields. Derived fields such as masses, inertias and drag factors are recomputed from
 * the parameters they depend on, so changing one default without the other fails here.
 */
#include "SimState.h"

#include <QtTest>

// The start values that the physics, the drawing and the read-outs rely on.
class TestSimState : public QObject {
    Q_OBJECT

private slots:
    void massAndInertiaMatchTheirParameters()
    {
        const SimState s;
        QCOMPARE(
            s.massTotal, s.fixedMotorMass + s.tiltMotorMass + s.bodyMass + s.payloadMass + s.batteryMass);
        // The sum above would still hold if two defaults changed together; this fixed total
        // catches that.
        QCOMPARE(s.massTotal, 17.656);
        // Two fifths of m·r², the inertia of a solid sphere, stands for the body; the motors are
        // added as point masses at the arm radius.
        const double w = 0.4 * s.bodyMass * s.bodyRadius * s.bodyRadius;
        const double rc2 = s.armRadius * s.armRadius;
        QCOMPARE(s.inertiaX, 2 * s.tiltMotorMass * rc2 + w);
        QCOMPARE(s.inertiaY, 2 * s.fixedMotorMass * rc2 + w);
        QCOMPARE(s.inertiaZ, 4 * (s.fixedMotorMass + s.tiltMotorMass) * rc2 + w);
    }

    void rateAndGravity()
    {
        const SimState s;
        QCOMPARE(s.physicsRate, 50);
        QCOMPARE(s.previousRate, 50);
        // Gravity is kept per tick squared: at 50 ticks a second, 9.8164 is divided by 50² = 2500.
        QCOMPARE(s.gravity, 9.8164 / 2500);
    }

    void attitudeIsLevelWithTinyTilt()
    {
        const SimState s;
        const std::array<double, 9> expected {-1, 0, 0, 0, -1, -1e-5, 0, 1e-5, 1};
        QCOMPARE(s.attitude, expected);
        QCOMPARE(s.positionX, 1.0);
        QCOMPARE(s.positionY, 1.0);
        QCOMPARE(s.positionZ, 1.0);
    }

    void cameraAnglesAreTheSinglePrecisionDefaults()
    {
        const SimState s;
        QCOMPARE(double(s.viewAngleX), -64.05989837646484);
        QCOMPARE(double(s.viewAngleZ), 72.39929962158203);
    }

    void switchesAndMotors()
    {
        const SimState s;
        QVERIFY(s.stabilizationEnabled);
        QVERIFY(s.airDragEnabled);
        QVERIFY(s.gravityEnabled);
        QVERIFY(!s.cableConnected);
        QCOMPARE(s.flightTime, QTime(0, 0));
        QCOMPARE(s.flightTimeEstimate, QTime(0, 0));
        for (const MotorRecord& m : s.motors) {
            QVERIFY(!m.enabled);
            QCOMPARE(m.duty, 0.55);
            QCOMPARE(m.dutyTarget, 0.55);
        }
    }

    void dragFactorsFollowTheirFormulas()
    {
        const SimState s;
        const double pi = 3.14159265358979323846;
        const double r = s.bodyRadius;
        QCOMPARE(s.dragTop, s.dragCoefTop * s.airDensity * 0.5 * pi * r * r);
        // The side area is an ellipse with half axes r and r/5.
        QCOMPARE(s.dragSide, s.dragCoefSide * s.airDensity * 0.5 * pi * r * (r / 5));
    }
};

QTEST_APPLESS_MAIN(TestSimState)
#include "test_simstate.moc"
