/*
 * Runs the complete simulation tick from states picked to divide by zero, leave the domain of an
 * inverse function or overflow. A table case is a function that alters a default SimState, while
 * the sweep draws nearly all of a state at random. Both hand the state to runTicks, which ticks it
 * in place and returns a description of the first failure, or an empty string that the caller
 * asserts on. A separate test checks the per-flight counters of guarded values and the fields that
 * expose them.
 */
#include "fields.h"
#include "guards.h"
#include "invariants.h"
#include "steps.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <random>

using Setup = std::function<void(SimState&)>;
// Lets QTest store a Setup in a table column and QFETCH read it back. The macro specialises a Qt
// template, so it has to stay at global scope, outside the namespace below.
Q_DECLARE_METATYPE(Setup)

namespace {

// Runs ticks and reports the first one that leaves a non-finite value or puts the craft below the floor.
QString runTicks(SimState& s, int ticks)
{
    // Copied after the setup has run, so a value that a case makes NaN on purpose can be told from
    // one that a tick turned non-finite.
    const SimState start = s;
    for (int i = 1; i <= ticks; ++i) {
        tick(s);
        const QString bad = testkit::firstTurnedNonFinite(start, s);
        if (!bad.isEmpty())
            return QString("tick %1: %2 is not finite").arg(i).arg(bad);
        // Written as a negated >= so that a NaN on either side also fails; a plain < would let it
        // through. The floor is worked out again from the current state after each tick.
        if (!(s.positionZ >= testkit::groundFloor(s)))
            return QString("tick %1: below the floor").arg(i);
    }
    return QString();
}

// Falls back to 300 when the variable is unset, not a number, zero or negative: "50" gives 50
// cases, "abc" and "-5" give 300.
int sweepCases()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("VINTOREL_SWEEP_CASES", &ok);
    return ok && n > 0 ? n : 300;
}

} // namespace

// Each domain edge of the tick steps, and a random sweep: the state stays finite and above the floor.
class TestGuards : public QObject {
    Q_OBJECT

private slots:
    void domainEdgeStaysFinite_data()
    {
        // Rows wrap their lambda in Setup(...) because QTest matches the type of the streamed
        // value against the column, and a bare lambda has a type of its own.
        QTest::addColumn<Setup>("setup");
        QTest::newRow("start attitude, N22 above 1")
            << Setup([](SimState& s) { s.stabilizationEnabled = false; });
        QTest::newRow("singular attitude") << Setup([](SimState& s) {
            // The first two rows are equal, so the determinant is 0 and the matrix has no inverse.
            s.attitude = {1, 1, 0, 1, 1, 0, 0, 0, 1};
            s.angVelX = 0.01;
        });
        QTest::newRow("zero attitude") << Setup([](SimState& s) { s.attitude = {}; });
        QTest::newRow("non-rotation, acos arguments beyond 1") << Setup([](SimState& s) {
            // The determinant is 0.3³ = 0.027, so unlike the two cases above this matrix can be
            // inverted, but its inverse has 1/0.3 ≈ 3.33 on the diagonal, outside the domain of
            // acos.
            s.attitude = {0.3, 0, 0, 0, 0.3, 0, 0.2, 0.2, 0.3};
        });
        QTest::newRow("zero mass") << Setup([](SimState& s) {
            // All five have to be zero: a single positive mass would leave a usable total to
            // divide by.
            s.fixedMotorMass = s.tiltMotorMass = s.bodyMass = s.payloadMass = s.batteryMass = 0;
        });
        QTest::newRow("zero inertia (Rc = Rб = 0)") << Setup([](SimState& s) {
            s.armRadius = 0;
            s.bodyRadius = 0;
        });
        QTest::newRow("zero torque arm") << Setup([](SimState& s) { s.torqueArm = 0; });
        QTest::newRow("placed below the ground, tilted: asin beyond -1") << Setup([](SimState& s) {
            s.positionZ = -5;
            s.pitchDeg = 30;
            s.rollDeg = -30;
        });
        QTest::newRow("on the ground with Rc = 0") << Setup([](SimState& s) {
            s.armRadius = 0;
            s.positionZ = s.tiltMotorRadius;
            s.rollDeg = 1;
        });
        QTest::newRow("ESC 0 ms with equal limits (0/0)")
            << Setup([](SimState& s) { s.escSlewRate = qQNaN(); });
        QTest::newRow("stepper time 0") << Setup([](SimState& s) {
            s.tiltTravelMs = 0;
            s.tiltSteps = 30;
        });
        QTest::newRow("cable, |h| > L") << Setup([](SimState& s) {
            s.cableConnected = true;
            s.cableLength = 5;
            s.positionX = 2;
            s.positionY = 0;
        });
        QTest::newRow("cable, l = 0") << Setup([](SimState& s) {
            s.cableConnected = true;
            s.positionX = s.positionY = 0;
        });
        QTest::newRow("cable, r exactly 1") << Setup([](SimState& s) {
            s.cableConnected = true;
            // With r = √(L² − h²) / l, a horizontal distance equal to the cable length and no
            // height difference give r = 70 / 70 = 1, where sinh(u) = r·u has no root above 0.
            s.positionX = 70;
            s.positionY = 0;
            s.positionZ = 15;
        });
        QTest::newRow("cable, search step below the rounding of u") << Setup([](SimState& s) {
            s.cableConnected = true;
            // Sums of this step grow only up to 2^-7, where half the spacing of doubles is 2^-60
            // and adding the step rounds back to the same value.
            s.sinhSearchStep = 0x1p-60;
            s.positionX = 2;
            s.positionY = 0;
        });
        QTest::newRow("cable, no gravity") << Setup([](SimState& s) {
            s.cableConnected = true;
            s.gravity = 0;
        });
        QTest::newRow("rate lowered below the power count") << Setup([](SimState& s) {
            // The counter starts beyond the new rate instead of reaching it from below.
            s.powerTickCount = 45;
            s.physicsRate = 1;
        });
        QTest::newRow("heading far past 180") << Setup([](SimState& s) {
            // The error is −179 − 700 = −879, more than two turns, so a single correction by 360
            // would still leave −519.
            s.headingDeg = 700;
            s.targetCourseDeg = -179;
        });
    }

    void domainEdgeStaysFinite()
    {
        QFETCH(Setup, setup);
        SimState s;
        setup(s);
        const QString failure = runTicks(s, 100);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A kept value is counted at its kind of site, in the record of the flight that kept it only.
    void keptValuesAreCounted()
    {
        // Baseline: an ordinary flight must keep nothing, or the zero expected of it after the
        // other flight's overflow would prove nothing.
        SimState healthy;
        for (int i = 0; i < 200; ++i)
            tick(healthy);
        QCOMPARE(healthy.guardKept.total(), std::uint64_t(0));

        SimState s;
        s.liftPoly = {1e308, 1e308, 0, 0}; // the lift cubic overflows at any duty
        for (MotorRecord& m : s.motors)
            m.enabled = true;
        tick(s);
        // A copy, not a reference, so the comparison after the other flight's tick can reveal a
        // change in this record.
        const guard::KeptValues counts = s.guardKept;
        QVERIFY(counts.at(guard::Site::Motors) > 0);
        QCOMPARE(counts.total(), counts.at(guard::Site::Motors) + counts.at(guard::Site::Motion));
        tick(healthy); // another flight: its ticks count into its own record
        QCOMPARE(s.guardKept.total(), counts.total());
        QCOMPARE(healthy.guardKept.total(), std::uint64_t(0));
        // The columns read the counts by site.
        QCOMPARE(findField("guardKeptMotors")->get(s), double(counts.at(guard::Site::Motors)));
        QCOMPARE(findField("guardKeptMotion")->get(s), double(counts.at(guard::Site::Motion)));
    }

    // Seeded random parameter sets and starting states within the form's ranges, tethered or not.
    // VINTOREL_SWEEP_CASES scales the number of cases.
    void randomSweepStaysFiniteAndAboveTheFloor()
    {
        // The fixed seed makes a reported case number repeatable with the same standard library.
        // Adding, removing or reordering a draw shifts the values of everything after it; raising
        // the case count only appends cases.
        std::mt19937_64 random(1406);
        auto uniform
            = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
        auto chance = [&](double p) { return uniform(0, 1) < p; };
        const int rates[] = {1, 2, 5, 10, 20, 25, 40, 50};
        const int cases = sweepCases();
        for (int c = 0; c < cases; ++c) {
            SimState s;
            // Both bounds are inclusive, so 0 to 7 must follow the length of rates.
            s.physicsRate = rates[std::uniform_int_distribution<int>(0, 7)(random)];
            // Quantities are per tick: an acceleration is divided by the rate squared, a speed by
            // the rate once. At 50 ticks a second, gravity of 20 becomes 20 / 2500 = 0.008.
            const double hz2 = s.physicsRate * s.physicsRate;
            s.gravity = uniform(0, 20) / hz2;
            s.fixedMotorMass = uniform(0.0001, 3);
            s.tiltMotorMass = uniform(0.0001, 3);
            s.bodyMass = uniform(0.0001, 10);
            s.payloadMass = uniform(0.0001, 20);
            s.batteryMass = uniform(0.0001, 20);
            s.fixedMotorRadius = s.fixedMotorMass / 10;
            s.tiltMotorRadius = s.tiltMotorMass / 10;
            // A continuous draw practically never hits exactly 0, so the degenerate value is
            // forced in a tenth of the cases. Both radii are 0 together in about 1 case in 100.
            s.bodyRadius = chance(0.1) ? 0 : uniform(0, 2);
            s.armRadius = chance(0.1) ? 0 : uniform(0, 3);
            s.torqueArm = chance(0.1) ? 0 : uniform(0, 0.1);
            s.dragTop = s.dragBottom = uniform(0, 1);
            s.dragSide = uniform(0, 0.1);
            s.airDragEnabled = chance(0.7);
            s.gravityEnabled = chance(0.9);
            s.stabilizationEnabled = chance(0.7);
            // Drawn independently of the maximum, so the limits also come out in reverse order.
            s.escDutyMin = uniform(0, 1);
            s.escDutyMax = uniform(0, 1);
            s.escSlewRate = chance(0.1) ? qQNaN() : uniform(0, 50);
            s.tiltTravelMs = chance(0.1) ? 0 : uniform(0, 5000);
            s.tiltStepsPer90 = std::floor(uniform(1, 500));
            s.stabDeadbandDeg = uniform(0, 5);
            s.dutyStep = uniform(0.0001, 0.05);
            s.targetHeight = uniform(-5, 30);
            s.targetSpeed = uniform(-10, 10) / s.physicsRate;
            s.targetCourseDeg = uniform(-179, 180);
            s.positionX = uniform(-60, 60);
            s.positionY = uniform(-60, 60);
            s.positionZ = uniform(-2, 40);
            s.velocityX = uniform(-1, 1);
            s.velocityY = uniform(-1, 1);
            s.velocityZ = uniform(-1, 1);
            s.angVelX = uniform(-0.2, 0.2);
            s.angVelY = uniform(-0.2, 0.2);
            s.angVelZ = uniform(-0.2, 0.2);
            s.headingDeg = uniform(-179, 180);
            if (chance(0.2)) {
                for (double& m : s.attitude)
                    m = uniform(-1.5, 1.5); // axes set by hand: not a rotation, perhaps nearly singular
            }
            for (MotorRecord& m : s.motors) {
                m.enabled = chance(0.5);
                m.dutyTarget = uniform(0.55, 0.97);
            }
            s.cableConnected = chance(0.4);
            s.cableLength = uniform(-10, 150);
            s.mastHeight = uniform(-10, 50);
            s.cableLinearDensity = uniform(-1, 1);
            // Drawn by exponent, so each decade from 1e-5 to 0.1 is equally likely; a plain
            // uniform draw would land above 0.01 about nine times in ten.
            s.sinhSearchStep = std::pow(10.0, uniform(-5, -1));
            s.cameraBound = chance(0.3);

            const QString failure = runTicks(s, 150);
            QVERIFY2(failure.isEmpty(), qPrintable(QString("case %1, %2").arg(c).arg(failure)));
        }
    }
};

QTEST_APPLESS_MAIN(TestGuards)
#include "test_guards.moc"
