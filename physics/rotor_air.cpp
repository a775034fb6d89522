// Rotors and body in moving air: Glauert's momentum relation per rotor, a blade-element change of
// thrust and power calibrated to the stand, rotor drag and the body's drag by areas.
#include "rotor_air.h"

#include "constants.h"
#include "guards.h"

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Vec3 = Eigen::Vector3d;

// Profile power grows with the advance ratio μ as 1 + 4.65·μ² (the classical blade-element result
// with the radial flow's share, Leishman ch. 5).
constexpr double profilePowerGrowth = 4.65;

// The vortex ring's band of axial descent rates, in hover induced velocities, and the in-plane speed
// (also in hover induced velocities) beyond which the wake is blown clear of the disc.
constexpr double vortexRingFrom = 0.2;
constexpr double vortexRingTo = 1.8;
constexpr double wakeClearedInPlane = 0.5;

// Leishman's empirical fit of the induced velocity in axial descent through the wake,
// v/v_h = κ + k1·x + k2·x² + k3·x³ + k4·x⁴ for −2 ≤ x = V_c/v_h ≤ 0.
constexpr double fitK0 = 1.15, fitK1 = -1.125, fitK2 = -1.372, fitK3 = -1.718, fitK4 = -0.655;

constexpr double leishmanFit(double x)
{
    return fitK0 + x * (fitK1 + x * (fitK2 + x * (fitK3 + x * fitK4)));
}

// The fit shifted linearly so that it meets momentum theory at both ends of its band (1 at hover and
// at the windmill state's start, x = −2): no jump where the momentum relation takes over.
constexpr double descentBridge(double x)
{
    return leishmanFit(x) - (leishmanFit(0) - 1) * (1 + x / 2) + (leishmanFit(-2) - 1) * (x / 2);
}

// v/v_h in axial flow at x = V_c/v_h: momentum theory's normal working state from hover up, the
// bridged fit through the wake, the windmill state beyond it.
double axialInducedRatio(double x)
{
    if (x >= 0)
        return -x / 2 + std::sqrt(x * x / 4 + 1);
    if (x > -2)
        return descentBridge(x);
    return -x / 2 - std::sqrt(x * x / 4 - 1);
}

// The share of the axial fit in the induced velocity at x = V_c/v_h: all of it inside the vortex
// ring's band, none outside (where momentum theory holds or nearly does: hover and a slow descent, the
// windmill state), linear across 0.2 v_h at each end of the band so that nothing jumps.
double wakeWeight(double x)
{
    constexpr double ramp = 0.2;
    if (!(x < -vortexRingFrom && x > -vortexRingTo))
        return 0;
    return std::min({1.0, (-vortexRingFrom - x) / ramp, (x + vortexRingTo) / ramp});
}

constexpr double cosHalfPi = 6.123233995736766e-17; // cos of the double nearest π/2, correctly rounded
constexpr int solverSteps = 40; // Halley's steps before the momentum relation counts as unsolved
constexpr int bisectionSteps = 80;
constexpr double relativeTolerance = 1e-12;
constexpr double stepAccepted = 1e-3; // a step this small (relative) leaves an error of its cube
// (V_ip / v_h)² below which the axial root is the better start: its first step stays under stepAccepted.
constexpr double axialStartInPlane = 2.5e-3;

// rad: a propeller's cambered sections lift from some 4° below their chord line (Leishman ch. 7), so
// the pitch that sets the lift is the geometric one plus this.
constexpr double zeroLiftAngle = 4 / 57.29577951308232;

// What a rotor's solution needs of the propeller and the air, worked out once per evaluation.
struct Propeller {
    double radius;  // m
    double area;    // m², the disc's
    double density; // kg/m³
    double theta;   // rad, the blade's pitch angle at three quarters of its radius, from zero lift
};

Propeller propellerOf(const SimState& s)
{
    // The pitch angle changes only with the propeller's inputs, so each thread keeps the last one's
    // arctangent rather than take it every tick.
    struct Pitch {
        double diameter = std::numeric_limits<double>::quiet_NaN(); // m
        double pitch = std::numeric_limits<double>::quiet_NaN();    // m
        double theta = 0;                                           // rad
    };
    thread_local Pitch last;
    const double r = s.propellerDiameter / 2;
    if (!(s.propellerDiameter == last.diameter && s.propellerPitch == last.pitch)) {
        const double chordPitch = std::atan(s.propellerPitch / (constants::twoPi * 0.75 * r));
        last = {s.propellerDiameter, s.propellerPitch, chordPitch + zeroLiftAngle};
    }
    return {r, constants::pi * r * r, s.airDensity, last.theta};
}

// The momentum relation with the blade-element thrust, in m²/s²: v·√(V_ip² + (V_c + v)²) − v_h²·g(v),
// where g is the thrust over the stand's, linear in v.
struct Momentum {
    double climb;   // V_c, m/s
    double inPlane; // V_ip, m/s
    double vh2;     // v_h², m²/s²
    double g0;      // g at v = 0
    double gSlope;  // −dg/dv, s/m

    double g(double v) const { return g0 - gSlope * v; }
    // The relation and its first two derivatives at v, with one square root.
    void evaluate(double v, double& f, double& df, double& d2f) const
    {
        const double a = climb + v;
        const double q = std::sqrt(inPlane * inPlane + a * a);
        f = v * q - vh2 * g(v);
        df = (q > 0 ? q + v * a / q : 0) + vh2 * gSlope;
        d2f = q > 0 ? 2 * a / q + v * inPlane * inPlane / (q * q * q) : 0;
    }
};

// Halley's method kept inside a bracket [lo, hi] with f(lo) < 0 < f(hi), falling back to Newton's
// step and to bisection where a step would leave it: a root of the bracket, the one nearest the warm
// start as the flight moves on smoothly.
bool solveInBracket(const Momentum& m, double lo, double hi, double start, double& root)
{
    double v = std::clamp(start, lo, hi);
    for (int k = 0; k < solverSteps; ++k) {
        double fv, d, d2;
        m.evaluate(v, fv, d, d2);
        if (!std::isfinite(fv))
            return false;
        if (fv == 0) {
            root = v;
            return true;
        }
        (fv < 0 ? lo : hi) = v;
        const double halley = 2 * d * d - fv * d2;
        double next = halley > 0 ? v - 2 * fv * d / halley : d > 0 ? v - fv / d : lo - 1;
        // A step onto an end of the bracket stays: from a start at the root itself it cannot move.
        const bool bisected = !(next >= lo && next <= hi);
        if (bisected)
            next = 0.5 * (lo + hi);
        // Halley's error is of the order of the step's cube: after one this small it is far below the
        // tolerance, and a warm start from the last tick needs no second look. A bisection's step
        // says nothing of its error; only the bracket's width does.
        if ((!bisected && std::fabs(next - v) <= stepAccepted * next) || hi - lo <= relativeTolerance * hi) {
            root = next;
            return true;
        }
        v = next;
    }
    root = v;
    return false; // not converged: the caller keeps its warm start, and the guards count it
}

// m/s, where the solve starts. From a climb to a descent slower than v_h²·(−dg/dv) the relation
// rises over the whole bracket (its slope is at least v_h²·(−dg/dv) − |V_c|), so its one root does
// not depend on the start. With little air in the disc's plane the axial relation's root, a
// quadratic's, is then within (V_ip / v_h)²/4 or so of it, and one step from there meets the
// tolerance, where the last tick's root has moved with the thrust. Elsewhere the warm start, which
// keeps the flight on the root it was on.
double inflowStart(const Momentum& m, double warmStart)
{
    const double stiffness = m.vh2 * m.gSlope; // m/s
    if (!(m.climb > -stiffness && m.inPlane * m.inPlane < axialStartInPlane * m.vh2))
        return warmStart;
    // v² + (V_c + v_h²·(−dg/dv))·v − v_h²·g0 = 0, its positive root in the form without cancellation.
    const double p = m.climb + stiffness, c = m.vh2 * m.g0;
    return 2 * c / (p + std::sqrt(p * p + 4 * c));
}

// m/s, the axial induced velocity with the blade-element thrust: v = v_T·Y(V_c / v_T), v_T the hover
// induced velocity of the thrust at v, by bisection on [0, hi] (the thrust's zero), where the
// difference goes from below zero to 2ΩR·θ(1/3 + μ²/2) above it.
double axialInduced(const Momentum& m, double hi)
{
    const auto excess = [&m](double v) {
        const double vt = std::sqrt(m.vh2 * std::max(m.g(v), 0.0));
        // As the thrust vanishes, v_T·Y(V_c / v_T) tends to the descent rate (or to nothing in a climb).
        const double induced = vt > 0 ? vt * axialInducedRatio(m.climb / vt) : std::max(-m.climb, 0.0);
        return v - induced;
    };
    double lo = 0;
    for (int k = 0; k < bisectionSteps && hi - lo > relativeTolerance * hi; ++k) {
        const double mid = 0.5 * (lo + hi);
        (excess(mid) < 0 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

RotorAir solveRotor(const Propeller& p, double standThrustN, double standTorqueNm, double rotorSpeedRadS,
    const RotorInflow& inflow, double warmStart)
{
    RotorAir out;
    const double vh = std::sqrt(std::max(standThrustN, 0.0) / (2 * p.density * p.area));
    out.inducedVelocity = vh;
    const double tipSpeed = rotorSpeedRadS * p.radius;
    if (!(standThrustN > 0) || !(tipSpeed > 0) || !std::isfinite(vh))
        return out; // a rotor that does not thrust meets the air as it stands
    // Still air is the stand, bit for bit.
    if (inflow.axial == 0 && inflow.inPlane == 0)
        return out;

    // Blade-element thrust over the stand's at this speed: [θ(1/3 + μ²/2) − λ/2] / [θ/3 − λ_h/2]; the
    // lift slope × solidity that would scale both cancels, which is what fitting it at each duty means.
    const double stillAir = p.theta / 3 - vh / (2 * tipSpeed);
    const double shaftPower = standTorqueNm * rotorSpeedRadS;
    const double profilePower = shaftPower - standThrustN * vh; // W, the stand's power beyond ideal
    if (!(stillAir > 0) || !(profilePower >= 0)) {
        out.uncalibrated = true;
        return out;
    }
    const double mu = inflow.inPlane / tipSpeed;
    const double gSlope = 1 / (2 * tipSpeed * stillAir);
    const Momentum m {inflow.axial, inflow.inPlane, vh * vh,
        (p.theta * (1.0 / 3 + mu * mu / 2)) / stillAir - inflow.axial * gSlope, gSlope};

    double v = 0;
    if (m.g0 > 0) {
        // The thrust falls to nothing where the blades meet the air at zero lift: the bracket's top.
        const double hi = m.g0 / m.gSlope;
        const double start = warmStart > 0 && std::isfinite(warmStart) ? warmStart : vh;
        double root = 0;
        if (!solveInBracket(m, 0, hi, inflowStart(m, start), root)) {
            out.unsolved = true;
            root = std::clamp(start, 0.0, hi);
        }
        v = root;
        // Descending through its own wake the momentum relation has no physical root: the fit takes
        // over in axial descent, giving way to the relation at the band's ends and as the in-plane air
        // clears the wake.
        if (inflow.axial < -vortexRingFrom * vh) {
            const double x = inflow.axial / vh;
            const double clearing = inflow.inPlane / vh;
            const double w = wakeWeight(x) * std::max(0.0, 1 - clearing);
            if (w > 0)
                v = std::min(w * axialInduced(m, hi) + (1 - w) * root, hi);
            out.vortexRing = x > -vortexRingTo && clearing < wakeClearedInPlane;
        }
    }
    out.inducedVelocity = v;
    out.thrustRatio = std::max(m.g(v), 0.0);
    // Shaft power: the induced and climb power T·(V_c + v) and the profile power growing with μ².
    const double thrust = standThrustN * out.thrustRatio;
    const double power = thrust * (inflow.axial + v) + profilePower * (1 + profilePowerGrowth * mu * mu);
    out.powerRatio = power / shaftPower;
    return out;
}

} // namespace

double hoverInducedVelocity(const SimState& s, double standThrustN)
{
    const Propeller p = propellerOf(s);
    return std::sqrt(std::max(standThrustN, 0.0) / (2 * p.density * p.area));
}

RotorAir rotorInAir(const SimState& s, double standThrustN, double standTorqueNm, double rotorSpeedRadS,
    const RotorInflow& inflow, double warmStart)
{
    return solveRotor(propellerOf(s), standThrustN, standTorqueNm, rotorSpeedRadS, inflow, warmStart);
}

namespace {

// The rotors' drag summed, and its moment about the centre: N and N·m, world axes.
struct RotorDrag {
    Vec3 force = Vec3::Zero();
    Vec3 moment = Vec3::Zero();
};

// Each rotor in the air it meets: `visit(i, air, omega, inPlane)` with its solution, its speed
// (rad/s) and the in-plane air at its hub (m/s), world axes; for the tick and for a trim alike, which
// therefore get the same drag and moment.
template <class Visit> RotorDrag eachRotorInAir(const SimState& s, Visit&& visit)
{
    const double hz = s.physicsRate;
    const double hz2 = hz * hz;
    const Propeller p = propellerOf(s);
    const Vec3 wind = s.windEnabled ? Vec3(s.windX, s.windY, s.windZ) : Vec3::Zero();
    // The stored velocities point against the motion, per tick.
    const Vec3 air = Vec3(-s.velocityX * hz, -s.velocityY * hz, -s.velocityZ * hz) - wind;
    // The attitude's columns are the body axes (its inverse transpose, which the motion step
    // refreshes later, is the same matrix). The thrust axes: the fixed motors' along body Z, the
    // tilting motors' turned by the tilt angle towards the body's −X (where the motion step's
    // positive push goes).
    const std::array<double, 9>& M = s.attitude;
    const Vec3 axisX(M[0], M[3], M[6]), axisY(M[1], M[4], M[7]), up(M[2], M[5], M[8]);
    // Upright, as the tilting motors mostly are, the tilt's cosine and sine are those the library
    // gives for π/2, without the call.
    const bool upright = s.tiltAngle == constants::halfPi;
    const Vec3 tilted = !(s.motors[TK1].enabled || s.motors[TK2].enabled) ? up
        : upright                                                         ? Vec3(-cosHalfPi * axisX + up)
                  : Vec3(-std::cos(s.tiltAngle) * axisX + std::sin(s.tiltAngle) * up);
    // rad/s in world axes: each tick turns the body by −ω about each of its axes.
    const Vec3 spin = -hz * (s.angVelX * axisX + s.angVelY * axisY + s.angVelZ * up);
    // The mean wind's growth with height over the arms, linearised: (1 + α·Δz/z) on the horizontal
    // wind at the craft.
    const double shear = s.windEnabled && s.positionZ > 0.5 ? s.windShearExponent / s.positionZ : 0;
    // The hubs where the motion step's moments put them: more thrust on tk1 rolls the body towards
    // positive angVelX, on the ts1 pair towards positive angVelY. A coaxial pair shares its hub, and
    // each pair of hubs sits at ±Rc on one body axis, so the rotation's share ω × r is one product per
    // pair, with opposite signs.
    struct Hub {
        Vec3 inPlane; // m/s, the air in the disc's plane
        RotorInflow inflow;
    };
    const auto hubAt = [&](const Vec3& place, const Vec3& turning, const Vec3& axis) {
        Vec3 atHub = air + turning;
        if (shear != 0) {
            const double growth = shear * place.z();
            atHub.x() -= growth * wind.x();
            atHub.y() -= growth * wind.y();
        }
        const double axial = atHub.dot(axis);
        const Vec3 inPlane = atHub - axial * axis;
        return Hub {inPlane, {axial, inPlane.norm()}};
    };
    const double rc = s.armRadius;
    const Vec3 tk2Place = rc * axisY, ts1Place = rc * axisX;
    const Vec3 turnY = spin.cross(tk2Place), turnX = spin.cross(ts1Place);
    // In the order of the hubs' rotors' speeds below: tk1, tk2, ts1, ts2.
    const std::array<Hub, 4> hubs {hubAt(-tk2Place, -turnY, tilted), hubAt(tk2Place, turnY, tilted),
        hubAt(ts1Place, turnX, up), hubAt(-ts1Place, -turnX, up)};
    constexpr std::array<std::size_t, MOTOR_COUNT> hubOf {1, 0, 2, 2, 3, 3}; // TK2, TK1, TS11 … TS22
    std::array<double, 4> spinAtHub {}; // rad/s, the hub's rotors' speeds summed
    for (std::size_t i = 0; i < s.motors.size(); ++i) {
        const MotorRecord& motor = s.motors[i];
        const double omega = motor.rotorSpeed * hz;
        const Hub& hub = hubs[hubOf[i]];
        visit(i,
            solveRotor(
                p, motor.thrust * hz2, motor.torque * hz2, omega, hub.inflow, s.rotorInducedVelocity[i]),
            omega, hub.inPlane);
        spinAtHub[hubOf[i]] += std::fabs(omega);
    }
    // Rotor drag: against the in-plane air, in proportion to the rotor's speed (Bristeau et al.), at
    // the hub; a pair of hubs' moment is their place times the difference of their drags.
    std::array<Vec3, 4> drag;
    for (std::size_t h = 0; h < drag.size(); ++h)
        drag[h] = -(s.rotorDragCoefficient * spinAtHub[h]) * hubs[h].inPlane;
    return {(drag[0] + drag[1]) + (drag[2] + drag[3]),
        tk2Place.cross(drag[1] - drag[0]) + ts1Place.cross(drag[2] - drag[3])};
}

} // namespace

CraftAirLoads craftAirLoads(const SimState& s)
{
    CraftAirLoads loads;
    const double hz = s.physicsRate;
    const double hz2 = hz * hz;
    const RotorDrag drag
        = eachRotorInAir(s, [&](std::size_t i, const RotorAir& r, double omega, const Vec3& inPlane) {
              const MotorRecord& motor = s.motors[i];
              loads.rotors[i] = r;
              loads.thrustN[i] = motor.thrust * hz2 * r.thrustRatio;
              loads.torqueNm[i] = motor.torque * hz2 * r.powerRatio;
              loads.powerW[i] = motor.powerPerTick * hz * r.powerRatio;
              const Vec3 h = -(s.rotorDragCoefficient * std::fabs(omega)) * inPlane;
              loads.hForceN[i] = {h.x(), h.y(), h.z()};
          });
    for (int k = 0; k < 3; ++k) {
        loads.rotorDragN[std::size_t(k)] = drag.force[k];
        loads.rotorDragMomentNm[std::size_t(k)] = drag.moment[k];
    }
    if (s.bodyDragByAreas) {
        const Vec3 wind = s.windEnabled ? Vec3(s.windX, s.windY, s.windZ) : Vec3::Zero();
        const Vec3 air = Vec3(-s.velocityX * hz, -s.velocityY * hz, -s.velocityZ * hz) - wind;
        for (int k = 0; k < 3; ++k) {
            const double u = air[k];
            const double f = k < 2 ? sideDragByAreas(s) : (u > 0 ? topDragByAreas(s) : bottomDragByAreas(s));
            loads.bodyDragN[std::size_t(k)] = -f * u * std::fabs(u);
        }
    }
    return loads;
}

double sideDragByAreas(const SimState& s)
{
    return 0.5 * s.airDensity * s.bodyDragAreaSide;
}

double topDragByAreas(const SimState& s)
{
    return 0.5 * s.airDensity * s.bodyDragAreaTop;
}

double bottomDragByAreas(const SimState& s)
{
    return 0.5 * s.airDensity * s.bodyDragAreaBottom;
}

void stepRotorAir(SimState& s)
{
    bool vortexRing = false, uncalibrated = false;
    // Each motor is read before its visit and written in it.
    const RotorDrag drag = eachRotorInAir(s, [&](std::size_t i, const RotorAir& r, double, const Vec3&) {
        MotorRecord& m = s.motors[i];
        if (r.unsolved)
            guard::countKept(guard::Site::Motors, s.guardKept);
        guard::storeFinite(s.rotorInducedVelocity[i], r.inducedVelocity, guard::Site::Motors, s.guardKept);
        // The stand's outputs times the ratios, so a ratio of 1 leaves them as they were; one test
        // for the three (v·0 is 0 for a finite v and NaN otherwise).
        const double thrust = m.thrust * r.thrustRatio, torque = m.torque * r.powerRatio,
                     power = m.powerPerTick * r.powerRatio;
        if ((thrust + torque + power) * 0 == 0) {
            m.thrust = thrust;
            m.torque = torque;
            m.powerPerTick = power;
        } else {
            guard::storeFinite(m.thrust, thrust, guard::Site::Motors, s.guardKept);
            guard::storeFinite(m.torque, torque, guard::Site::Motors, s.guardKept);
            guard::storeFinite(m.powerPerTick, power, guard::Site::Motors, s.guardKept);
        }
        vortexRing = vortexRing || r.vortexRing;
        uncalibrated = uncalibrated || r.uncalibrated;
    });
    s.rotorVortexRing = vortexRing;
    s.rotorUncalibrated = uncalibrated;
    guard::storeFinite(s.rotorDragX, drag.force[0], guard::Site::Motors, s.guardKept);
    guard::storeFinite(s.rotorDragY, drag.force[1], guard::Site::Motors, s.guardKept);
    guard::storeFinite(s.rotorDragZ, drag.force[2], guard::Site::Motors, s.guardKept);
    guard::storeFinite(s.rotorDragMomentX, drag.moment[0], guard::Site::Motors, s.guardKept);
    guard::storeFinite(s.rotorDragMomentY, drag.moment[1], guard::Site::Motors, s.guardKept);
    guard::storeFinite(s.rotorDragMomentZ, drag.moment[2], guard::Site::Motors, s.guardKept);
}

std::array<double, 3> rotorDragAngularAcceleration(const SimState& s)
{
    // A positive angular velocity about a body axis turns the body the negative way about it.
    const std::array<double, 9>& M = s.attitude;
    const Vec3 moment(s.rotorDragMomentX, s.rotorDragMomentY, s.rotorDragMomentZ);
    const double hz2 = double(s.physicsRate) * s.physicsRate;
    return {guard::quotient(-moment.dot(Vec3(M[0], M[3], M[6])), s.inertiaX * hz2),
        guard::quotient(-moment.dot(Vec3(M[1], M[4], M[7])), s.inertiaY * hz2),
        guard::quotient(-moment.dot(Vec3(M[2], M[5], M[8])), s.inertiaZ * hz2)};
}
