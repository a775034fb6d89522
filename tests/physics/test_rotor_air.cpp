#include "motor_model.h"
#include "rotor_air.h"
#include "steps.h"

#include <QtTest>

#include <Eigen/Geometry>
#include <unsupported/Eigen/Polynomials>

#include <cmath>
#include <vector>

namespace {

// The stand's values of one rotor at a duty, SI.
struct Stand {
    double thrust, torque, speed;
};

Stand standAt(const SimState& s, double duty)
{
    return {motorLift(s, duty), motorCubic(s.torquePoly, duty), motorCubic(s.propSpeedPoly, duty)};
}

double discArea(const SimState& s)
{
    return M_PI * s.propellerDiameter * s.propellerDiameter / 4;
}

// The blade-element thrust ratio at a total inflow u = V_c + v, as the rotor model states it.
double bladeElementRatio(const SimState& s, const Stand& st, double u, double inPlane)
{
    const double tip = st.speed * s.propellerDiameter / 2;
    // From the sections' zero lift, 4° below the chord.
    const double theta
        = std::atan(s.propellerPitch / (2 * M_PI * 0.75 * s.propellerDiameter / 2)) + 4 * M_PI / 180;
    const double vh = std::sqrt(st.thrust / (2 * s.airDensity * discArea(s)));
    const double mu = inPlane / tip;
    return (theta * (1.0 / 3 + mu * mu / 2) - u / (2 * tip)) / (theta / 3 - vh / (2 * tip));
}

// The positive real roots of Glauert's relation v²·(V_ip² + (V_c + v)²) = v_h⁴·g(v)², g the thrust
// ratio linear in v, as a quartic solved by its companion matrix, keeping those with g ≥ 0.
std::vector<double> glauertRoots(const SimState& s, const Stand& st, double climb, double inPlane)
{
    const double g0 = bladeElementRatio(s, st, climb, inPlane);
    const double slope = g0 - bladeElementRatio(s, st, climb + 1, inPlane); // per m/s
    const double vh2 = st.thrust / (2 * s.airDensity * discArea(s));
    const double k2 = vh2 * vh2;
    Eigen::Matrix<double, 5, 1> c; // lowest power first
    c << -k2 * g0 * g0, 2 * k2 * g0 * slope, inPlane * inPlane + climb * climb - k2 * slope * slope,
        2 * climb, 1;
    Eigen::PolynomialSolver<double, 4> solver(c);
    std::vector<double> roots;
    for (const auto& r : solver.roots())
        if (std::fabs(r.imag()) < 1e-9 * std::abs(r) && r.real() > 0 && g0 - slope * r.real() >= 0)
            roots.push_back(r.real());
    return roots;
}

// A craft whose six motors run at one duty, level, in still air, with the rotors in air on.
SimState runningAt(double duty)
{
    SimState s;
    s.rotorAirflow = true;
    for (MotorRecord& m : s.motors) {
        m.enabled = true;
        m.duty = m.dutyTarget = duty;
    }
    stepMotors(s);
    return s;
}

// The duty at which one motor's stand thrust is `thrust`, by bisection over the ESC's range.
double dutyForStandThrust(const SimState& s, double thrust)
{
    double lo = s.escDutyMin, hi = s.escDutyMax;
    for (int k = 0; k < 100; ++k) {
        const double mid = 0.5 * (lo + hi);
        (motorLift(s, mid) < thrust ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

} // namespace

// Rotors and body in moving air: the stand in still air, Glauert's inflow, blade-element thrust and
// power, rotor drag and the vortex ring.
class TestRotorAir : public QObject {
    Q_OBJECT

private slots:
    // Still air is the thrust stand: every motor's thrust, torque and power stay the cubics' bit for
    // bit, and the induced velocity is the hover one.
    void stillAirIsTheStand_data()
    {
        QTest::addColumn<double>("duty");
        for (double duty : {0.55, 0.6, 0.7, 0.8, 0.9, 0.97})
            QTest::newRow(qPrintable(QString::number(duty))) << duty;
    }
    void stillAirIsTheStand()
    {
        QFETCH(double, duty);
        for (bool windOn : {false, true}) {
            SimState s = runningAt(duty);
            s.windEnabled = windOn; // on at 0 m/s: the same still air
            const auto stand = s.motors;
            stepRotorAir(s);
            for (std::size_t i = 0; i < stand.size(); ++i) {
                QVERIFY(s.motors[i].thrust == stand[i].thrust);
                QVERIFY(s.motors[i].torque == stand[i].torque);
                QVERIFY(s.motors[i].powerPerTick == stand[i].powerPerTick);
                QCOMPARE(s.rotorInducedVelocity[i], hoverInducedVelocity(s, motorLift(s, duty)));
            }
            QCOMPARE(s.rotorDragX, 0.0);
            QVERIFY(!s.rotorVortexRing && !s.rotorUncalibrated);
        }
    }

    // A propeller the stand cannot be calibrated to keeps the stand's thrust and power in moving air,
    // and says so.
    void uncalibratedRotorKeepsTheStand_data()
    {
        QTest::addColumn<double>("pitch");       // m
        QTest::addColumn<double>("torqueScale"); // of the stand's torque cubic
        QTest::addColumn<bool>("uncalibrated");
        QTest::addColumn<double>("diameter"); // m
        QTest::newRow("the default propeller") << 0.2337 << 1.0 << false << 0.7112;
        QTest::newRow("no pitch on a small disc") << 0.0 << 1.0 << true << 0.3;
        QTest::newRow("stand torque below the ideal power") << 0.2337 << 0.3 << true << 0.7112;
    }
    void uncalibratedRotorKeepsTheStand()
    {
        QFETCH(double, pitch);
        QFETCH(double, torqueScale);
        QFETCH(bool, uncalibrated);
        QFETCH(double, diameter);
        SimState s;
        s.rotorAirflow = true;
        s.propellerPitch = pitch;
        s.propellerDiameter = diameter;
        for (double& k : s.torquePoly)
            k *= torqueScale;
        for (MotorRecord& m : s.motors) {
            m.enabled = true;
            m.duty = m.dutyTarget = 0.7;
        }
        stepMotors(s);
        s.velocityX = -5.0 / s.physicsRate; // 5 m/s edgewise
        const auto stand = s.motors;
        stepRotorAir(s);
        QCOMPARE(s.rotorUncalibrated, uncalibrated);
        QCOMPARE(s.motors[TS11].thrust == stand[TS11].thrust, uncalibrated);
        QCOMPARE(s.motors[TS11].powerPerTick == stand[TS11].powerPerTick, uncalibrated);
    }

    // The induced velocity is a root of Glauert's quartic solved here by other means, the thrust the
    // blade-element ratio at it; from no warm start and from a poor one alike.
    void inducedVelocityAgainstGlauert_data()
    {
        QTest::addColumn<double>("climb");   // m/s along the axis
        QTest::addColumn<double>("inPlane"); // m/s
        QTest::newRow("edgewise 2") << 0.0 << 2.0;
        QTest::newRow("edgewise 5") << 0.0 << 5.0;
        QTest::newRow("edgewise 15") << 0.0 << 15.0;
        QTest::newRow("climb 3") << 3.0 << 0.0;
        QTest::newRow("climb 3, edgewise 5") << 3.0 << 5.0;
        QTest::newRow("climb 10") << 10.0 << 0.0;
        QTest::newRow("forward descent") << -2.0 << 10.0;
        QTest::newRow("windmill") << -20.0 << 0.0;
    }
    void inducedVelocityAgainstGlauert()
    {
        QFETCH(double, climb);
        QFETCH(double, inPlane);
        const SimState s = runningAt(0.7);
        const Stand st = standAt(s, 0.7);
        const std::vector<double> roots = glauertRoots(s, st, climb, inPlane);
        QVERIFY(!roots.empty());
        const double vh = hoverInducedVelocity(s, st.thrust);
        for (double warm : {0.0, 0.3 * vh, 3 * vh}) {
            const RotorAir r = rotorInAir(s, st.thrust, st.torque, st.speed, {climb, inPlane}, warm);
            QVERIFY(!r.unsolved && !r.uncalibrated && !r.vortexRing);
            double nearest = roots.front();
            for (double root : roots)
                if (std::fabs(root - r.inducedVelocity) < std::fabs(nearest - r.inducedVelocity))
                    nearest = root;
            QVERIFY2(std::fabs(r.inducedVelocity - nearest) < 1e-8 * vh,
                qPrintable(QStringLiteral("%1 against %2").arg(r.inducedVelocity).arg(nearest)));
            QCOMPARE(r.thrustRatio, bladeElementRatio(s, st, climb + r.inducedVelocity, inPlane));
        }
    }

    // Started at the root itself (as a steady flight's warm start is), or within a hair of it, the
    // solve stays on it: a step that cannot move, and the bisection it would fall back to, must not
    // leave a root to half a bracket's error.
    void startAtTheRootStaysOnIt_data()
    {
        QTest::addColumn<double>("climb");   // m/s along the axis
        QTest::addColumn<double>("inPlane"); // m/s
        QTest::newRow("hover drift") << 0.0 << 0.05;
        QTest::newRow("slow descent") << -0.3 << 0.0;
        QTest::newRow("climb 1") << 1.0 << 0.0;
        QTest::newRow("climb 1, edgewise 1") << 1.0 << 1.0;
        QTest::newRow("edgewise 5") << 0.0 << 5.0;
        QTest::newRow("edgewise 15") << 0.0 << 15.0;
        QTest::newRow("forward descent") << -2.0 << 10.0;
    }
    void startAtTheRootStaysOnIt()
    {
        QFETCH(double, climb);
        QFETCH(double, inPlane);
        const SimState s = runningAt(0.7);
        const Stand st = standAt(s, 0.7);
        const double vh = hoverInducedVelocity(s, st.thrust);
        const RotorAir solved = rotorInAir(s, st.thrust, st.torque, st.speed, {climb, inPlane}, 0);
        const std::vector<double> roots = glauertRoots(s, st, climb, inPlane);
        QVERIFY(!roots.empty());
        double root = roots.front();
        for (double r : roots)
            if (std::fabs(r - solved.inducedVelocity) < std::fabs(root - solved.inducedVelocity))
                root = r;
        for (double warm :
            {root, std::nextafter(root, 0.0), std::nextafter(root, 2 * root), solved.inducedVelocity}) {
            const RotorAir r = rotorInAir(s, st.thrust, st.torque, st.speed, {climb, inPlane}, warm);
            QVERIFY(!r.unsolved);
            QVERIFY2(std::fabs(r.inducedVelocity - root) < 1e-11 * vh,
                qPrintable(QStringLiteral("from %1: %2 against %3")
                               .arg(warm, 0, 'g', 17)
                               .arg(r.inducedVelocity, 0, 'g', 17)
                               .arg(root, 0, 'g', 17)));
        }
    }

    // In a climb at a fixed duty the thrust falls as blade-element theory with momentum inflow says:
    // v·(V_c + v) = v_h²·g(V_c + v) is a quadratic in the total inflow, solved here in closed form.
    void thrustFallsWithTheClimb()
    {
        const SimState s = runningAt(0.7);
        const Stand st = standAt(s, 0.7);
        const double vh2 = st.thrust / (2 * s.airDensity * discArea(s));
        double last = 1;
        for (double climb : {0.25, 0.5, 1.0, 2.0, 4.0, 8.0}) {
            // g(u) = a − b·u; (u − V_c)·u = v_h²·(a − b·u).
            const double a = bladeElementRatio(s, st, 0, 0);
            const double b = a - bladeElementRatio(s, st, 1, 0);
            const double p = vh2 * b - climb;
            const double u = (-p + std::sqrt(p * p + 4 * vh2 * a)) / 2;
            const double expected = a - b * u;
            const RotorAir r = rotorInAir(s, st.thrust, st.torque, st.speed, {climb, 0}, 0);
            QVERIFY2(std::fabs(r.thrustRatio - expected) < 1e-10,
                qPrintable(
                    QStringLiteral("climb %1: %2 against %3").arg(climb).arg(r.thrustRatio).arg(expected)));
            QVERIFY(r.thrustRatio < last);
            last = r.thrustRatio;
        }
    }

    // The power to hold one rotor's share of the weight in edgewise flight, with its share of the
    // body's drag, falls to a minimum and rises again; an independent curve (momentum inflow at
    // fixed thrust, the hover's profile power growing as 1 + 4.65·μ²) has its minimum near the same
    // speed and power.
    void powerRequiredFallsThenRises()
    {
        SimState s = runningAt(0.7);
        updateMassAndInertia(s);
        const double share = craftMass(s) * 9.8 / MOTOR_COUNT; // N per rotor
        const double parasite = 0.5 * s.airDensity * s.bodyDragAreaSide / MOTOR_COUNT;
        const double hoverDuty = dutyForStandThrust(s, share);
        const Stand hover = standAt(s, hoverDuty);
        const double vh = hoverInducedVelocity(s, share);
        const double profile = hover.torque * hover.speed - share * vh;
        const double tip = hover.speed * s.propellerDiameter / 2;
        std::vector<double> model, independent;
        for (double v = 0; v <= 30; v += 1) {
            // The model, trimmed: the duty whose thrust in this air is the share.
            double lo = s.escDutyMin, hi = s.escDutyMax;
            RotorAir r;
            Stand st {};
            for (int k = 0; k < 60; ++k) {
                const double mid = 0.5 * (lo + hi);
                st = standAt(s, mid);
                r = rotorInAir(s, st.thrust, st.torque, st.speed, {0, v}, 0);
                (st.thrust * r.thrustRatio < share ? lo : hi) = mid;
            }
            model.push_back(st.torque * st.speed * r.powerRatio + parasite * v * v * v);
            const double induced = std::sqrt((-v * v + std::sqrt(v * v * v * v + 4 * vh * vh * vh * vh)) / 2);
            const double mu = v / tip;
            independent.push_back(share * induced + profile * (1 + 4.65 * mu * mu) + parasite * v * v * v);
        }
        const auto minimumAt = [](const std::vector<double>& p) {
            std::size_t k = 0;
            for (std::size_t i = 1; i < p.size(); ++i)
                if (p[i] < p[k])
                    k = i;
            return k;
        };
        const std::size_t km = minimumAt(model), ki = minimumAt(independent);
        QVERIFY2(km > 0 && km + 1 < model.size(), qPrintable(QString::number(km)));
        for (std::size_t i = 1; i < model.size(); ++i)
            QVERIFY2(
                i <= km ? model[i] < model[i - 1] : model[i] > model[i - 1], qPrintable(QString::number(i)));
        qInfo("power minimum %d m/s (%.1f W), independent %d m/s (%.1f W)", int(km), model[km], int(ki),
            independent[ki]);
        QVERIFY2(std::abs(int(km) - int(ki)) <= 2,
            qPrintable(QStringLiteral("%1 against %2 m/s").arg(km).arg(ki)));
        QVERIFY2(std::fabs(model[km] / independent[ki] - 1) < 0.2,
            qPrintable(QStringLiteral("%1 against %2 W").arg(model[km]).arg(independent[ki])));
    }

    // A descent through the rotor's own wake raises the vortex-ring flag, a forward descent does not;
    // the induced velocity stays finite and without a jump across every descent rate.
    void vortexRing_data()
    {
        QTest::addColumn<double>("descent"); // hover induced velocities, down the axis
        QTest::addColumn<double>("inPlane"); // m/s
        QTest::addColumn<bool>("ring");
        QTest::newRow("slow vertical descent") << 0.1 << 0.0 << false;
        QTest::newRow("vertical descent 0.5") << 0.5 << 0.0 << true;
        QTest::newRow("vertical descent 1") << 1.0 << 0.0 << true;
        QTest::newRow("vertical descent 1.7, a little drift") << 1.7 << 1.0 << true;
        QTest::newRow("windmill, past the wake") << 2.5 << 0.0 << false;
        QTest::newRow("forward descent") << 1.0 << 10.0 << false;
    }
    void vortexRing()
    {
        QFETCH(double, descent);
        QFETCH(double, inPlane);
        QFETCH(bool, ring);
        const SimState s = runningAt(0.7);
        const Stand st = standAt(s, 0.7);
        const double vh = hoverInducedVelocity(s, st.thrust);
        const RotorAir r = rotorInAir(s, st.thrust, st.torque, st.speed, {-descent * vh, inPlane}, vh);
        QCOMPARE(r.vortexRing, ring);

        // Through the whole band and beyond, warm-started as a flight would: finite, no jump.
        double last = rotorInAir(s, st.thrust, st.torque, st.speed, {0, inPlane}, vh).inducedVelocity;
        for (double x = 0; x <= 4; x += 0.005) {
            const RotorAir step = rotorInAir(s, st.thrust, st.torque, st.speed, {-x * vh, inPlane}, last);
            QVERIFY(std::isfinite(step.inducedVelocity) && std::isfinite(step.thrustRatio)
                && std::isfinite(step.powerRatio));
            QVERIFY2(std::fabs(step.inducedVelocity - last) < 0.05 * vh, qPrintable(QString::number(x)));
            last = step.inducedVelocity;
        }
    }

    // What a trim evaluates is what the tick applies: each rotor's thrust, torque and power, the
    // rotors' drag (the sum of each one's) and its moment, in wind, turning and tilted.
    void trimLoadsAreTheTicks()
    {
        SimState s = runningAt(0.75);
        s.bodyDragByAreas = true;
        s.windEnabled = true;
        s.windX = 6;
        s.windY = -2;
        s.windZ = 0.5;
        s.velocityX = -1.0 / s.physicsRate; // 1 m/s towards +X
        s.angVelZ = 0.001;
        s.tiltAngle = 1.2;
        s.positionZ = 20;
        const CraftAirLoads loads = craftAirLoads(s);
        stepRotorAir(s);
        const double hz = s.physicsRate, hz2 = hz * hz;
        double sum[3] = {};
        for (std::size_t i = 0; i < s.motors.size(); ++i) {
            QCOMPARE(loads.thrustN[i], s.motors[i].thrust * hz2);
            QCOMPARE(loads.torqueNm[i], s.motors[i].torque * hz2);
            QCOMPARE(loads.powerW[i], s.motors[i].powerPerTick * hz);
            QVERIFY(loads.rotors[i].thrustRatio != 1); // the air changed every rotor
            for (int k = 0; k < 3; ++k)
                sum[k] += loads.hForceN[i][std::size_t(k)];
        }
        QCOMPARE(sum[0], s.rotorDragX);
        QCOMPARE(sum[1], s.rotorDragY);
        QCOMPARE(sum[2], s.rotorDragZ);
        QCOMPARE(loads.rotorDragMomentNm[2], s.rotorDragMomentZ);
        QVERIFY(s.rotorDragX > 0 && s.rotorDragY < 0); // along the air's motion past the craft
        // The body's drag on the air past it: ½ρ·C·A·u² against the craft's motion through the air.
        QCOMPARE(loads.bodyDragN[0], 0.5 * s.airDensity * s.bodyDragAreaSide * 5 * 5);
        QCOMPARE(loads.bodyDragN[2], 0.5 * s.airDensity * s.bodyDragAreaBottom * 0.5 * 0.5);
    }

    // Rolled in a sheared wind, the higher tilting rotor meets the faster air: each hub's wind is the
    // craft's grown as (1 + α·Δz/z), and its drag with it.
    void theHigherHubMeetsTheFasterWind()
    {
        SimState s = runningAt(0.7);
        const double roll = 0.5, c = std::cos(roll), sn = std::sin(roll);
        s.attitude = {-1, 0, 0, 0, -c, sn, 0, sn, c}; // body Y and Z turned about X
        s.windEnabled = true;
        s.windX = 10; // along X, in every disc's plane
        s.positionZ = 10;
        const CraftAirLoads loads = craftAirLoads(s);
        const double rise = s.windShearExponent * s.armRadius * sn / s.positionZ; // tk2's hub is the higher
        const auto size = [](const std::array<double, 3>& h) { return std::hypot(h[0], h[1], h[2]); };
        QVERIFY(size(loads.hForceN[TK1]) > 0);
        QCOMPARE(size(loads.hForceN[TK2]) / size(loads.hForceN[TK1]), (1 + rise) / (1 - rise));
    }

    // A turning craft meets the air at its hubs: a roll or pitch raises the inflow on the rising
    // side's rotors and lowers it on the sinking side's, and a yaw blows across every disc, so the
    // rotors' thrust and drag moments oppose the turn about each axis.
    void turningIsDamped_data()
    {
        QTest::addColumn<int>("axis"); // 0 roll (angVelX), 1 pitch (angVelY), 2 yaw (angVelZ)
        QTest::newRow("roll") << 0;
        QTest::newRow("pitch") << 1;
        QTest::newRow("yaw") << 2;
    }
    void turningIsDamped()
    {
        QFETCH(int, axis);
        for (double rate : {0.002, -0.002}) { // rad per tick, 0.1 rad/s
            SimState s = runningAt(0.7);
            (axis == 0 ? s.angVelX : axis == 1 ? s.angVelY : s.angVelZ) = rate;
            stepRotorAir(s);
            const auto T = [&s](int i) { return s.motors[std::size_t(i)].thrust; };
            // The angular accelerations' sense as the motion step sums them.
            const double turning = axis == 0 ? T(TK1) - T(TK2)
                : axis == 1                  ? (T(TS11) + T(TS12)) - (T(TS21) + T(TS22))
                                             : rotorDragAngularAcceleration(s)[2];
            QVERIFY2(turning * rate < 0, qPrintable(QStringLiteral("%1 at %2").arg(turning).arg(rate)));

            // The hubs move as the motion step turns the body: tk1 at −Rc along body Y, ts11 at +Rc
            // along body X, each carried across the rate's own axis.
            const auto hubs = [](const SimState& r) {
                const std::array<double, 9>& M = r.attitude;
                return std::array<Eigen::Vector3d, 2> {-r.armRadius * Eigen::Vector3d(M[1], M[4], M[7]),
                    r.armRadius * Eigen::Vector3d(M[0], M[3], M[6])};
            };
            SimState moved = s;
            moved.gravityEnabled = false;
            const auto before = hubs(moved);
            stepMotion(moved);
            const auto after = hubs(moved);
            const std::array<double, 9>& M = s.attitude;
            const Eigen::Vector3d axes[3] = {{M[0], M[3], M[6]}, {M[1], M[4], M[7]}, {M[2], M[5], M[8]}};
            const Eigen::Vector3d spin = -rate * axes[axis];
            for (std::size_t k = 0; k < 2; ++k) {
                const Eigen::Vector3d expected = spin.cross(before[k]);
                if (expected.norm() < 1e-9)
                    continue; // the hub lies on the axis it turns about
                const Eigen::Vector3d step = after[k] - before[k];
                QVERIFY2(step.dot(expected) > 0.99 * step.norm() * expected.norm(),
                    qPrintable(QString::number(k)));
            }
        }
    }

    // Without the hold, a craft in a steady wind is carried to 90 % of the wind's speed in the time
    // its rotors' drag and body drag predict for its mass: m·du/dt = c·ΣΩ·(w − u) + ½ρCA·(w − u)².
    void driftReachesTheWindInThePredictedTime()
    {
        SimState s;
        s.rotorAirflow = s.bodyDragByAreas = true;
        s.stabilizationEnabled = false;
        s.windEnabled = true;
        s.windSpeed = 5;
        s.windShearExponent = 0; // the same wind at every height
        s.positionZ = 50;
        updateMassAndInertia(s);
        const double duty
            = dutyForStandThrust(s, s.massTotal * s.gravity * s.physicsRate * s.physicsRate / 6);
        for (MotorRecord& m : s.motors) {
            m.enabled = true;
            m.duty = m.dutyTarget = duty;
        }
        const double hz = s.physicsRate;
        double simulated = -1;
        for (int tick = 1; tick <= 600 * s.physicsRate; ++tick) {
            ::tick(s);
            if (-s.velocityX * hz >= 0.9 * s.windSpeed) {
                simulated = tick / hz;
                break;
            }
        }
        // The prediction, by small explicit steps.
        const double linear = s.rotorDragCoefficient * MOTOR_COUNT * motorCubic(s.propSpeedPoly, duty);
        const double quadratic = 0.5 * s.airDensity * s.bodyDragAreaSide;
        double u = 0, t = 0;
        const double dt = 1e-4;
        while (u < 0.9 * s.windSpeed) {
            const double rel = s.windSpeed - u;
            u += dt * (linear * rel + quadratic * rel * rel) / s.massTotal;
            t += dt;
        }
        QVERIFY2(simulated > 0 && std::fabs(simulated / t - 1) < 0.03,
            qPrintable(QStringLiteral("%1 s against %2 s").arg(simulated).arg(t)));
        // The panel's side drag alone, m·du/dt = k·(w − u)²: t = m / (k·w) · (1/0.1 − 1).
        const double panelOnly = s.massTotal / (s.dragSide * s.windSpeed) * 9;
        qInfo("90 %% of the wind in %.2f s, predicted %.2f s; with the panel's drag alone %.0f s", simulated,
            t, panelOnly);
        QVERIFY2(t < 60, qPrintable(QString::number(t))); // seconds, not the minutes of the panel's drag
    }
};

QTEST_APPLESS_MAIN(TestRotorAir)
#include "test_rotor_air.moc"
