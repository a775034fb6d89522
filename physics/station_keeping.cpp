#include "station_keeping.h"

#include "constants.h"
#include "guards.h"

#include <algorithm>
#include <cmath>

namespace {

// m/s²: below a wanted force of this much per kg the thrust axis keeps its heading; its direction
// would be noise.
constexpr double steadyAccel = 0.03;
// deg/s: the fastest the heading target turns.
constexpr double courseSlewDegPerS = 90;

// An angle in degrees as the heading's −180 … 180.
double dialDegrees(double deg)
{
    return std::remainder(deg, 360.0);
}

// N, the mean wind's drag on the body along one world axis: the body's drag is per axis, on the
// air's velocity along it.
double meanDrag(double dragSide, double wind)
{
    return dragSide * wind * std::fabs(wind);
}

} // namespace

void holdStation(SimState& s)
{
    const int hz = s.physicsRate;
    const double ex = s.holdX - s.positionX;
    const double ey = s.holdY - s.positionY;
    const double distance = std::hypot(ex, ey);
    guard::storeFinite(s.holdError, distance, guard::Site::Motion, s.guardKept);

    // The ground velocity wanted, m/s: proportional to the error and to its sum over time (which
    // takes away the offset a steady pull would leave), no faster than the limit. The sum grows only
    // while the craft is within the hold's tolerance and the limit does not hold the velocity: a
    // long way back would wind it up into an overshoot.
    double wantX = s.holdGain * ex + s.holdIntegralGain * s.holdIntegralX;
    double wantY = s.holdGain * ey + s.holdIntegralGain * s.holdIntegralY;
    if (distance < s.holdTolerance && std::hypot(wantX, wantY) < s.holdMaxSpeed) {
        guard::storeFinite(s.holdIntegralX, s.holdIntegralX + ex / hz, guard::Site::Motion, s.guardKept);
        guard::storeFinite(s.holdIntegralY, s.holdIntegralY + ey / hz, guard::Site::Motion, s.guardKept);
    }
    const double want = std::hypot(wantX, wantY);
    if (want > s.holdMaxSpeed && want > 0) {
        wantX *= s.holdMaxSpeed / want;
        wantY *= s.holdMaxSpeed / want;
    }
    // The nose's world direction now: the motion along body X is against the attitude's first column.
    const double noseX = -s.attitude[0], noseY = -s.attitude[3];
    const double nose = std::hypot(noseX, noseY);
    if (!(nose > 0))
        return;
    const double fx = noseX / nose, fy = noseY / nose;

    // The horizontal force the hold needs, N: what takes the velocity flown to the wanted one within
    // the response time, plus what holds the craft against the steady forces, the cable's pull and
    // the mean wind's drag on the body.
    const double m = s.massTotal;
    const double flownX = -s.velocityX * hz, flownY = -s.velocityY * hz;
    double pushX = m * s.holdVelocityGain * (wantX - flownX);
    double pushY = m * s.holdVelocityGain * (wantY - flownY);
    if (s.cableConnected) {
        pushX -= s.cableForceX;
        pushY -= s.cableForceY;
    }
    if (s.windEnabled && s.airDragEnabled) {
        const double heading = s.windHeadingDeg / constants::degPerRad;
        pushX -= meanDrag(s.dragSide, s.windMeanAtCraft * std::cos(heading));
        pushY -= meanDrag(s.dragSide, s.windMeanAtCraft * std::sin(heading));
    }

    // The tilting motors push along the nose, forwards or backwards alike, so the thrust axis turns
    // to lie along the force by the shorter of its two ends: never more than a quarter turn (judged
    // against the target, not the nose, which swings through it while turning). The target turns no
    // faster than the heading loop follows.
    if (std::hypot(pushX, pushY) > m * steadyAccel) {
        // A heading ψ moves the craft along (cos ψ, −sin ψ).
        const double course = -std::atan2(pushY, pushX) * constants::degPerRad;
        double turn = dialDegrees(course - s.targetCourseDeg);
        if (std::fabs(turn) > 90)
            turn = dialDegrees(turn + 180);
        const double most = courseSlewDegPerS / hz;
        turn = std::clamp(turn, -most, most);
        s.targetCourseDeg = dialDegrees(s.targetCourseDeg + turn);
    }

    // The push along the nose is the tilting motors' thrust times the sine of their deflection from
    // vertical, so the deflection wanted is the arcsine of the force's share of that thrust, no
    // further than the hold's largest tilt. The speed loop steps the tilt towards a deflection that
    // grows with the square root of the speed error, so the speed target is set where that
    // deflection is the one wanted: the loop becomes the tilt's servo.
    const double thrust = (s.motors[TK1].thrust + s.motors[TK2].thrust) * hz * hz; // N
    const double most = std::sin(s.holdMaxTiltDeg / constants::degPerRad);
    const double along = pushX * fx + pushY * fy;
    const double share = thrust > 0 ? std::clamp(along / thrust, -most, most) : 0.0;
    // The loop's deflection is a running sum; the tilt's own offset from vertical is carried into it.
    const double deflection = std::asin(share) + (s.tiltDeflection - (constants::halfPi - s.tiltAngle));
    const double gain = s.speedIntensityMotion;
    if (!(gain > 0))
        return;
    const double root = deflection * hz / gain; // √(m per tick)
    const double speedError = deflection >= 0 ? root * root : -root * root;
    guard::storeFinite(s.targetSpeed, s.bodyVelocityX + speedError, guard::Site::Motion, s.guardKept);
}
