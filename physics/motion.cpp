// Rigid-body motion: forces, attitude, velocities, position, and the bookkeeping the read-outs show.
#include "constants.h"
#include "exact_memo.h"
#include "guards.h"
#include "rotor_air.h"
#include "steps.h"

#include <algorithm>
#include <cmath>

namespace {

using guard::quotient;

constexpr int msPerDay = 24 * 60 * 60 * 1000;

// Sines and cosines of the tilt angle and of the roll and pitch rates, which recur; the yaw rate
// hardly does. Per thread, so flights on many threads share nothing; a memo never changes a value.
thread_local SinCosMemo tiltTrig, rollRateTrig, pitchRateTrig;

// v·0 is 0 for a finite v and NaN otherwise, so the sum is 0 exactly when all nine are finite: one
// test instead of nine.
bool allFinite(const std::array<double, 9>& m)
{
    double zero = 0;
    for (double v : m)
        zero += v * 0;
    return zero == 0;
}

// Thrust T and reaction torque τ of one motor, per tick².
double T(const SimState& s, MotorIndex i)
{
    return s.motors[i].thrust;
}
double tau(const SimState& s, MotorIndex i)
{
    return s.motors[i].torque;
}

void advanceRotorsEnergyAndClock(SimState& s)
{
    for (MotorRecord& m : s.motors) {
        double a = m.rotorAngle + m.rotorSpeed;
        if (!(a > constants::twoPi))
            a += constants::twoPi;
        guard::storeFinite(m.rotorAngle, a, guard::Site::Motion, s.guardKept);
    }
    // Sums of finite powers can still overflow; such a sum keeps its last sound value.
    double total = 0;
    for (MotorRecord& m : s.motors) {
        guard::storeFinite(m.energyWh, m.energyWh + m.powerPerTick / 3600, guard::Site::Motion, s.guardKept);
        total += m.energyWh;
    }
    guard::storeFinite(s.energyTotalWh, total, guard::Site::Motion, s.guardKept);
    // QTime::addMSecs for a tick shorter than a day, in whole milliseconds: the time of day wraps at
    // midnight (either way), and an invalid time becomes the null one.
    const int now = s.flightTime.msecsSinceStartOfDay(); // 0 for the null time
    if (!s.flightTime.isNull() && now >= 0 && now < msPerDay) {
        int ms = (now + 1000 / s.physicsRate) % msPerDay;
        if (ms < 0)
            ms += msPerDay;
        s.flightTime = QTime::fromMSecsSinceStartOfDay(ms);
    } else {
        s.flightTime = QTime();
    }
    s.flightClockMs += 1000 / s.physicsRate;
}

// Body-frame linear and angular accelerations of this tick, and the angular velocities.
void applyForces(SimState& s)
{
    const double m = s.massTotal;
    const auto tilt = tiltTrig(s.tiltAngle);
    const double S = tilt.sin;
    const double K = tilt.cos;
    const double rc = s.armRadius;
    const double dv = s.torqueArm;

    const double aX = quotient(K * T(s, TK1) + K * T(s, TK2), m) + s.accelAddX;
    const double aY = -(s.accelAddY);
    const double aZ
        = -(quotient((T(s, TS11) + T(s, TS12)) + (T(s, TS21) + T(s, TS22)) + S * T(s, TK1) + S * T(s, TK2), m)
            + s.accelAddZ);
    guard::storeFinite(s.accelBodyX, aX, guard::Site::Motion, s.guardKept);
    guard::storeFinite(s.accelBodyY, aY, guard::Site::Motion, s.guardKept);
    guard::storeFinite(s.accelBodyZ, aZ, guard::Site::Motion, s.guardKept);

    // The rotors' drag moment of this tick, while the rotors meet the air.
    const std::array<double, 3> rotorDrag
        = s.rotorAirflow ? rotorDragAngularAcceleration(s) : std::array<double, 3> {};
    double epsY
        = s.angAccelAddY + quotient(((T(s, TS11) + T(s, TS12)) - (T(s, TS21) + T(s, TS22))) * rc, s.inertiaY);
    double epsX = s.angAccelAddX + quotient(S * (T(s, TK1) - T(s, TK2)) * rc, s.inertiaX)
        + quotient(K * (tau(s, TK1) - tau(s, TK2)) * rc, s.inertiaX * dv);
    if (s.rotorAirflow) {
        epsX += rotorDrag[0];
        epsY += rotorDrag[1];
    }
    guard::storeFinite(s.angAccelX, epsX, guard::Site::Motion, s.guardKept);
    guard::storeFinite(s.angAccelY, epsY, guard::Site::Motion, s.guardKept);
    guard::storeFinite(s.angVelX, s.angVelX + epsX, guard::Site::Motion, s.guardKept);
    guard::storeFinite(s.angVelY, s.angVelY + epsY, guard::Site::Motion, s.guardKept);
    const double reaction = quotient(
        (tau(s, TS11) - tau(s, TS12)) - (tau(s, TS21) - tau(s, TS22)) + S * (tau(s, TK1) - tau(s, TK2)), dv);
    double epsZ = s.angAccelAddZ + quotient(rc, s.inertiaZ) * (reaction + K * (T(s, TK1) - T(s, TK2)));
    if (s.rotorAirflow)
        epsZ += rotorDrag[2];
    guard::storeFinite(s.angAccelZ, epsZ, guard::Site::Motion, s.guardKept);
    guard::storeFinite(s.angVelZ, s.angVelZ + epsZ, guard::Site::Motion, s.guardKept);
}

// An arm that dips below its pod radius above the ground is turned back up within the tick.
void groundContact(SimState& s)
{
    const double z = s.positionZ;
    const double rc = s.armRadius;
    const double alpha = s.pitchDeg / constants::degPerRad;
    const double beta = s.rollDeg / constants::degPerRad;
    const bool upright = s.uprightDeg >= 0;

    // |sin a| ≤ |a| (the library's sine too, far inside the margin taken), so where even |a|·rc
    // stays below the pod's clearance the arm cannot reach the ground: no sine is needed there.
    const auto mayTouch = [&](double angle, double clearance) {
        const double a = std::fabs(angle);
        const bool clear = a <= 1 && rc >= 0 && a * rc * (1 + 1e-9) < clearance;
        return !clear && std::fabs(std::sin(angle)) * rc >= clearance;
    };
    if (mayTouch(beta, z - s.tiltMotorRadius)) {
        const double x
            = std::fabs(beta) - std::asin(guard::unitRatio(z - s.tiltMotorRadius, rc)) + s.angAccelX + 0.001;
        if (upright)
            s.angVelX = s.rollDeg >= 0 ? -x : x;
        else
            s.angVelX = s.rollDeg < 0 ? -x : x;
        s.groundTipX = true;
    }
    if (mayTouch(alpha, z - s.fixedMotorRadius)) {
        const double y = std::fabs(alpha) - std::asin(guard::unitRatio(z - s.fixedMotorRadius, rc))
            + s.angAccelY + 0.001;
        if (upright)
            s.angVelY = s.pitchDeg < 0 ? -y : y;
        else
            s.angVelY = s.pitchDeg >= 0 ? -y : y;
        s.groundTipY = true;
    }
}

// M ← M·Rx(ω)ᵀ·Ry(ω)ᵀ·Rz(ω)ᵀ, one axis at a time, skipping an axis that does not turn.
void rotateAttitude(SimState& s)
{
    std::array<double, 9> M = s.attitude;
    if (s.angVelX != 0) {
        const auto [sn, c] = rollRateTrig(s.angVelX);
        for (int r = 0; r < 3; ++r) {
            const double b = M[3 * r + 1], d = M[3 * r + 2];
            M[3 * r + 1] = c * b - sn * d;
            M[3 * r + 2] = sn * b + c * d;
        }
    }
    if (s.angVelY != 0) {
        const auto [sn, c] = pitchRateTrig(s.angVelY);
        for (int r = 0; r < 3; ++r) {
            const double a = M[3 * r], d = M[3 * r + 2];
            M[3 * r] = c * a + sn * d;
            M[3 * r + 2] = -sn * a + c * d;
        }
    }
    if (s.angVelZ != 0) {
        const double c = std::cos(s.angVelZ), sn = std::sin(s.angVelZ);
        for (int r = 0; r < 3; ++r) {
            const double a = M[3 * r], b = M[3 * r + 1];
            M[3 * r] = c * a - sn * b;
            M[3 * r + 1] = sn * a + c * b;
        }
    }
    if (allFinite(M))
        s.attitude = M;
}

void updateHeading(SimState& s)
{
    double k = s.headingDeg;
    if (k < -179)
        k = 180;
    else if (k > 180)
        k = -179;
    guard::storeFinite(s.headingDeg, k + s.angVelZ * 180 / constants::pi, guard::Site::Motion, s.guardKept);
}

void endGroundOverride(SimState& s)
{
    if (s.groundTipX) {
        s.angVelX = 0;
        s.groundTipX = false;
    }
    if (s.groundTipY) {
        s.angVelY = 0;
        s.groundTipY = false;
    }
}

// N = (M⁻¹)ᵀ by cofactors. A singular M (axes set linearly dependent) keeps the last inverse.
void invertAttitude(SimState& s)
{
    const std::array<double, 9>& M = s.attitude;
    const std::array<double, 9> cof {
        M[4] * M[8] - M[5] * M[7],
        -(M[3] * M[8] - M[5] * M[6]),
        M[3] * M[7] - M[4] * M[6],
        -(M[1] * M[8] - M[2] * M[7]),
        M[0] * M[8] - M[2] * M[6],
        -(M[0] * M[7] - M[1] * M[6]),
        M[1] * M[5] - M[2] * M[4],
        -(M[0] * M[5] - M[2] * M[3]),
        M[0] * M[4] - M[1] * M[3],
    };
    const double det = M[0] * cof[0] + M[1] * cof[1] + M[2] * cof[2];
    if (det == 0)
        return;
    std::array<double, 9> N;
    for (int i = 0; i < 9; ++i)
        N[i] = cof[i] / det;
    if (allFinite(N))
        s.attitudeInvT = N;
}

// Quadratic drag on a stored velocity v (positive = moving toward −axis): a climb (v ≤ 0) is slowed by
// k_up, then, tested afresh, a descent (v > 0) by k_down. Drag at most stops the motion: past |v| = m/k
// (some 1600 m per tick at the start values) the explicit step would carry v beyond 0, and then each
// tick squares it until it overflows; there it stops the craft instead.
inline double drag(double v, double kUp, double kDown, double m)
{
    if (v <= 0)
        v = std::min(0.0, v + quotient(v * v * kUp, m));
    if (v > 0)
        v = std::max(0.0, v - quotient(v * v * kDown, m));
    return v;
}

// The same drag on the velocity relative to the air, `air` the air's velocity in the stored form
// (opposite to its motion, per tick). Still air is the plain drag, bit for bit.
inline double airDrag(double v, double air, double kUp, double kDown, double m)
{
    if (air == 0)
        return drag(v, kUp, kDown, m);
    return drag(v - air, kUp, kDown, m) + air;
}

void updateVelocitiesAndAngles(SimState& s)
{
    const std::array<double, 9>& N = s.attitudeInvT;
    const double aX = s.accelBodyX, aY = s.accelBodyY, aZ = s.accelBodyZ;
    const double m = s.massTotal;
    const int hz2 = s.physicsRate * s.physicsRate;
    // The air's velocity at the craft in the stored form; zero in still air.
    const double hz = s.physicsRate;
    const double airX = s.windEnabled ? -s.windX / hz : 0.0;
    const double airY = s.windEnabled ? -s.windY / hz : 0.0;
    const double airZ = s.windEnabled ? -s.windZ / hz : 0.0;
    // The body's drag factors: from its drag areas while that model is on, else the panel's.
    const bool byAreas = s.bodyDragByAreas;
    const double dragTop = byAreas ? topDragByAreas(s) : s.dragTop;
    const double dragBottom = byAreas ? bottomDragByAreas(s) : s.dragBottom;
    const double dragSide = byAreas ? sideDragByAreas(s) : s.dragSide;
    // The rotors' drag of this tick (N, world axes) pushes as the cable's pull does.
    const bool rotorsInAir = s.rotorAirflow;

    double vz = s.velocityZ;
    vz += N[6] * aX - N[7] * aY + N[8] * aZ;
    if (s.gravityEnabled)
        vz += s.gravity;
    if (s.airDragEnabled)
        vz = airDrag(vz, airZ, dragTop, dragBottom, m);
    if (rotorsInAir)
        vz += quotient(-s.rotorDragZ, m) / hz2;
    // The cable's pull on the craft as the last tick's cable step left it (in still air −H·dir and
    // −V); the stored velocities point against the motion.
    if (s.cableConnected)
        vz += quotient(-s.cableForceZ, m) / hz2;
    guard::storeFinite(s.velocityZ, vz, guard::Site::Motion, s.guardKept);

    // acos arguments are clamped: even the start attitude (determinant 1 − 1e-10) gives N22 slightly
    // above 1.
    s.pitchDeg = -(constants::halfPi - std::acos(guard::unitRange(N[6]))) * constants::degPerRad;
    s.rollDeg = -(constants::halfPi - std::acos(guard::unitRange(N[7]))) * constants::degPerRad;
    s.uprightDeg = (constants::halfPi - std::acos(guard::unitRange(N[8]))) * constants::degPerRad;

    double vx = s.velocityX;
    vx += N[0] * aX - N[1] * aY + N[2] * aZ;
    if (s.airDragEnabled)
        vx = airDrag(vx, airX, dragSide, dragSide, m);
    if (rotorsInAir)
        vx += quotient(-s.rotorDragX, m) / hz2;
    if (s.cableConnected)
        vx += quotient(-s.cableForceX, m) / hz2;
    guard::storeFinite(s.velocityX, vx, guard::Site::Motion, s.guardKept);

    double vy = s.velocityY;
    vy += N[3] * aX - N[4] * aY + N[5] * aZ;
    if (s.airDragEnabled)
        vy = airDrag(vy, airY, dragSide, dragSide, m);
    if (rotorsInAir)
        vy += quotient(-s.rotorDragY, m) / hz2;
    guard::storeFinite(s.velocityY, vy, guard::Site::Motion, s.guardKept);
}

double distanceToCableTop(const SimState& s)
{
    const double dx = s.positionX - s.mastBaseX;
    const double dy = s.positionY - s.mastBaseY;
    const double dz = s.positionZ - s.mastHeight;
    // sqrt is the correctly rounded power of 0.5, at a fraction of pow's cost.
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void movePosition(SimState& s)
{
    if (!s.cableConnected) {
        guard::storeFinite(s.positionX, s.positionX - s.velocityX, guard::Site::Motion, s.guardKept);
        guard::storeFinite(s.positionY, s.positionY - s.velocityY, guard::Site::Motion, s.guardKept);
        guard::storeFinite(s.positionZ, s.positionZ - s.velocityZ, guard::Site::Motion, s.guardKept);
        return;
    }
    // Each axis is moved and, if that takes the craft beyond the cable's length, moved back on its own,
    // so the craft still slides along the sphere in the axes that keep it inside.
    const int hz2 = s.physicsRate * s.physicsRate;
    const double L = s.cableLength;
    // An undone move restores the coordinate it started from: adding the velocity back would leave
    // the rounding of (p − v) + v, which for a fast craft is far from p and can put it outside.
    // A move that overflows is dropped the same way.
    const auto moveAxis = [&](double& p, double v) {
        const double before = p;
        p -= v;
        if (!std::isfinite(p) || distanceToCableTop(s) > L)
            p = before;
    };
    moveAxis(s.positionX, s.velocityX);
    guard::storeFinite(s.velocityY, s.velocityY + quotient(-s.cableForceY, s.massTotal) / hz2,
        guard::Site::Motion, s.guardKept);
    moveAxis(s.positionY, s.velocityY);
    moveAxis(s.positionZ, s.velocityZ);
}

void updateBodyVelocities(SimState& s)
{
    const std::array<double, 9>& N = s.attitudeInvT;
    const double vx = s.velocityX, vy = s.velocityY, vz = s.velocityZ;
    guard::storeFinite(s.bodyVelocityX, N[0] * vx - N[1] * vy - N[2] * vz, guard::Site::Motion, s.guardKept);
    guard::storeFinite(s.travelX, s.travelX + s.bodyVelocityX, guard::Site::Motion, s.guardKept);
    guard::storeFinite(s.bodyVelocityY, N[3] * vx - N[4] * vy - N[5] * vz, guard::Site::Motion, s.guardKept);
    guard::storeFinite(s.bodyVelocityZ, N[6] * vx - N[7] * vy - N[8] * vz, guard::Site::Motion, s.guardKept);
}

void groundFloor(SimState& s)
{
    const double floor = restingHeight(s);
    if (s.positionZ <= floor) {
        s.velocityZ = 0;
        s.positionZ = floor;
    }
}

void cameraFollow(SimState& s)
{
    if (!s.cameraBound)
        return;
    guard::storeFinite(s.viewShiftX, s.cameraOffsetX - float(s.attitude[0] * 0.001 + s.positionX),
        guard::Site::Motion, s.guardKept);
    guard::storeFinite(s.viewShiftY, s.cameraOffsetY - float(s.attitude[3] * 0.001 + s.positionY),
        guard::Site::Motion, s.guardKept);
    guard::storeFinite(s.viewShiftZ, s.cameraOffsetZ - float(s.attitude[6] * 0.001 + s.positionZ),
        guard::Site::Motion, s.guardKept);
}

void averagePower(SimState& s)
{
    s.powerTickCount += 1;
    double sum = 0;
    for (const MotorRecord& m : s.motors)
        sum += m.powerPerTick;
    guard::storeFinite(s.powerAccum, s.powerAccum + sum, guard::Site::Motion, s.guardKept);
    // "Reached or passed": after the rate is lowered below the running count, the average is still
    // refreshed on the next tick instead of never again.
    if (s.powerTickCount >= s.physicsRate) {
        s.powerAverage = s.powerAccum;
        s.powerAccum = 0;
        s.powerTickCount = 0;
    }
}

} // namespace

void stepMotion(SimState& s)
{
    advanceRotorsEnergyAndClock(s);
    applyForces(s);
    groundContact(s);
    rotateAttitude(s);
    updateHeading(s);
    endGroundOverride(s);
    invertAttitude(s);
    updateVelocitiesAndAngles(s);
    movePosition(s);
    updateBodyVelocities(s);
    groundFloor(s);
    cameraFollow(s);
    averagePower(s);
}
