// Rotors and body in moving air: Glauert's momentum relation per rotor, a blade-element change of
// thrust and power calibrated to the stand, rotor drag and the body's drag by areas.
#include "rotor_air.h"

#include "constants.h"
#include "guards.h"

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>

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
// ring's band, none outside, linear across the 0.2 v_h at each end so that nothing jumps.
double wakeWeight(double x)
{
    const double ramp = vortexRingFrom;
    if (!(x < 0 && x > -2))
        return 0;
    return std::min({1.0, -x / ramp, (x + 2) / ramp});
}

constexpr int newtonSteps = 40;
constexpr int bisectionSteps = 80;
constexpr double relativeTolerance = 1e-12;

double discArea(const SimState& s)
{
    const double r = s.propellerDiameter / 2;
    return constants::pi * r * r;
}

// rad, the blade's pitch angle at three quarters of its radius, from the geometric pitch.
double pitchAngle(const SimState& s)
{
    return std::atan(s.propellerPitch / (constants::twoPi * 0.75 * (s.propellerDiameter / 2)));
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
    double f(double v) const
    {
        const double a = climb + v;
        return v * std::sqrt(inPlane * inPlane + a * a) - vh2 * g(v);
    }
    double df(double v) const
    {
        const double a = climb + v;
        const double q = std::sqrt(inPlane * inPlane + a * a);
        return (q > 0 ? q + v * a / q : 0) + vh2 * gSlope;
    }
};

// Newton's method kept inside a bracket [lo, hi] with f(lo) < 0 < f(hi), bisecting where a step would
// leave it: a root of the bracket, the one nearest the warm start as the flight moves on smoothly.
bool solveInBracket(const Momentum& m, double lo, double hi, double start, double& root)
{
    double v = std::clamp(start, lo, hi);
    const double tolerance = relativeTolerance * std::max(hi, 1e-300);
    for (int k = 0; k < newtonSteps; ++k) {
        const double fv = m.f(v);
        if (!std::isfinite(fv))
            return false;
        if (fv == 0) {
            root = v;
            return true;
        }
        if (fv < 0)
            lo = v;
        else
            hi = v;
        const double d = m.df(v);
        double next = d > 0 ? v - fv / d : lo - 1;
        if (!(next > lo && next < hi))
            next = 0.5 * (lo + hi);
        if (std::fabs(next - v) <= tolerance || hi - lo <= tolerance) {
            root = next;
            return true;
        }
        v = next;
    }
    root = v;
    return std::isfinite(v);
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

// The rotor's thrust axis in world axes: the fixed motors' along body Z, the tilting motors' turned
// by the tilt angle towards the body's X (as the motion step sums them). The attitude's columns are
// the body axes (its inverse transpose, which the motion step refreshes later, is the same matrix).
Vec3 thrustAxis(const SimState& s, int motor)
{
    const std::array<double, 9>& N = s.attitude;
    const Vec3 up(N[2], N[5], N[8]);
    if (motor != TK1 && motor != TK2)
        return up;
    const Vec3 forward(-N[0], -N[3], -N[6]);
    return std::cos(s.tiltAngle) * forward + std::sin(s.tiltAngle) * up;
}

// m, the hub's place relative to the centre in world axes: the tilting motors on body Y, the fixed
// pairs on body X, each at Rc (their sides as the motion step's moments take them).
Vec3 hubOffset(const SimState& s, int motor)
{
    const std::array<double, 9>& N = s.attitude;
    const Vec3 forward(-N[0], -N[3], -N[6]);
    const Vec3 side(N[1], N[4], N[7]);
    switch (motor) {
    case TK1:
        return s.armRadius * side;
    case TK2:
        return -s.armRadius * side;
    case TS11:
    case TS12:
        return s.armRadius * forward;
    default:
        return -s.armRadius * forward;
    }
}

} // namespace

double hoverInducedVelocity(const SimState& s, double standThrustN)
{
    return std::sqrt(std::max(standThrustN, 0.0) / (2 * s.airDensity * discArea(s)));
}

RotorAir rotorInAir(const SimState& s, double standThrustN, double standTorqueNm, double rotorSpeedRadS,
    const RotorInflow& inflow, double warmStart)
{
    RotorAir out;
    const double vh = hoverInducedVelocity(s, standThrustN);
    out.inducedVelocity = vh;
    const double tipSpeed = rotorSpeedRadS * (s.propellerDiameter / 2);
    if (!(standThrustN > 0) || !(tipSpeed > 0) || !std::isfinite(vh))
        return out; // a rotor that does not thrust meets the air as it stands
    // Still air is the stand, bit for bit.
    if (inflow.axial == 0 && inflow.inPlane == 0)
        return out;

    // Blade-element thrust over the stand's at this speed: [θ(1/3 + μ²/2) − λ/2] / [θ/3 − λ_h/2]; the
    // lift slope × solidity that would scale both cancels, which is what fitting it at each duty means.
    const double theta = pitchAngle(s);
    const double stillAir = theta / 3 - vh / (2 * tipSpeed);
    const double shaftPower = standTorqueNm * rotorSpeedRadS;
    const double profilePower = shaftPower - standThrustN * vh; // W, the stand's power beyond ideal
    if (!(stillAir > 0) || !(profilePower >= 0)) {
        out.uncalibrated = true;
        return out;
    }
    const double mu = inflow.inPlane / tipSpeed;
    Momentum m {inflow.axial, inflow.inPlane, vh * vh,
        (theta * (1.0 / 3 + mu * mu / 2) - inflow.axial / (2 * tipSpeed)) / stillAir,
        1 / (2 * tipSpeed * stillAir)};

    double v = 0;
    if (m.g0 > 0) {
        // The thrust falls to nothing where the blades meet the air at zero lift: the bracket's top.
        const double hi = m.g0 / m.gSlope;
        const double start = warmStart > 0 && std::isfinite(warmStart) ? warmStart : vh;
        double root = 0;
        if (!solveInBracket(m, 0, hi, start, root)) {
            out.unsolved = true;
            root = std::clamp(start, 0.0, hi);
        }
        v = root;
        // Descending through its own wake the momentum relation has no physical root: the fit takes
        // over in axial descent, giving way to the relation at the band's ends and as the in-plane air
        // clears the wake.
        const double x = inflow.axial / vh;
        const double clearing = inflow.inPlane / vh;
        const double w = wakeWeight(x) * std::max(0.0, 1 - clearing);
        if (w > 0)
            v = std::min(w * axialInduced(m, hi) + (1 - w) * root, hi);
        out.vortexRing = x < -vortexRingFrom && x > -vortexRingTo && clearing < wakeClearedInPlane;
    }
    out.inducedVelocity = v;
    out.thrustRatio = std::max(m.g(v), 0.0);
    // Shaft power: the induced and climb power T·(V_c + v) and the profile power growing with μ².
    const double thrust = standThrustN * out.thrustRatio;
    const double power = thrust * (inflow.axial + v) + profilePower * (1 + profilePowerGrowth * mu * mu);
    out.powerRatio = power / shaftPower;
    return out;
}

CraftAirLoads craftAirLoads(const SimState& s)
{
    CraftAirLoads loads;
    const double hz = s.physicsRate;
    const double hz2 = hz * hz;
    const Vec3 wind = s.windEnabled ? Vec3(s.windX, s.windY, s.windZ) : Vec3::Zero();
    // The stored velocities point against the motion, per tick; the rotation rates are about the body
    // axes, per tick.
    const Vec3 craft(-s.velocityX * hz, -s.velocityY * hz, -s.velocityZ * hz);
    const Vec3 airAtCentre = craft - wind;
    Vec3 drag = Vec3::Zero(), moment = Vec3::Zero();
    for (int i = 0; i < MOTOR_COUNT; ++i) {
        const MotorRecord& motor = s.motors[std::size_t(i)];
        const double omega = motor.rotorSpeed * hz;
        const double thrust = motor.thrust * hz2;
        const double torque = motor.torque * hz2;
        const double power = motor.powerPerTick * hz;
        const Vec3 axis = thrustAxis(s, i);
        const Vec3 air = airAtCentre;
        const double axial = air.dot(axis);
        const Vec3 inPlane = air - axial * axis;
        const double inPlaneSpeed = inPlane.norm();
        const RotorAir r = rotorInAir(
            s, thrust, torque, omega, {axial, inPlaneSpeed}, s.rotorInducedVelocity[std::size_t(i)]);
        loads.rotors[std::size_t(i)] = r;
        loads.thrustN[std::size_t(i)] = r.thrustRatio == 1 ? thrust : thrust * r.thrustRatio;
        loads.torqueNm[std::size_t(i)] = r.powerRatio == 1 ? torque : torque * r.powerRatio;
        loads.powerW[std::size_t(i)] = r.powerRatio == 1 ? power : power * r.powerRatio;
        // Rotor drag: against the in-plane air, in proportion to the rotor's speed (Bristeau et al.).
        const Vec3 h = -s.rotorDragCoefficient * std::fabs(omega) * inPlane;
        drag += h;
        moment += hubOffset(s, i).cross(h);
    }
    for (int k = 0; k < 3; ++k) {
        loads.rotorDragN[std::size_t(k)] = drag[k];
        loads.rotorDragMomentNm[std::size_t(k)] = moment[k];
    }
    if (s.bodyDragByAreas) {
        const double factor[3] = {sideDragByAreas(s), sideDragByAreas(s), 0};
        for (int k = 0; k < 3; ++k) {
            const double u = airAtCentre[k];
            const double f = k < 2 ? factor[k] : (u > 0 ? topDragByAreas(s) : bottomDragByAreas(s));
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
    const CraftAirLoads loads = craftAirLoads(s);
    bool vortexRing = false, uncalibrated = false;
    for (std::size_t i = 0; i < s.motors.size(); ++i) {
        MotorRecord& m = s.motors[i];
        const RotorAir& r = loads.rotors[i];
        if (r.unsolved)
            guard::countKept(guard::Site::Motors, s.guardKept);
        guard::storeFinite(s.rotorInducedVelocity[i], r.inducedVelocity, guard::Site::Motors, s.guardKept);
        // The stand's outputs times the ratios, so a ratio of 1 leaves them as they were.
        guard::storeFinite(m.thrust, m.thrust * r.thrustRatio, guard::Site::Motors, s.guardKept);
        guard::storeFinite(m.torque, m.torque * r.powerRatio, guard::Site::Motors, s.guardKept);
        guard::storeFinite(m.powerPerTick, m.powerPerTick * r.powerRatio, guard::Site::Motors, s.guardKept);
        vortexRing = vortexRing || r.vortexRing;
        uncalibrated = uncalibrated || r.uncalibrated;
    }
    s.rotorVortexRing = vortexRing;
    s.rotorUncalibrated = uncalibrated;
    guard::storeFinite(s.rotorDragX, loads.rotorDragN[0], guard::Site::Motors, s.guardKept);
    guard::storeFinite(s.rotorDragY, loads.rotorDragN[1], guard::Site::Motors, s.guardKept);
    guard::storeFinite(s.rotorDragZ, loads.rotorDragN[2], guard::Site::Motors, s.guardKept);
}
