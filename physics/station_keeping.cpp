#include "station_keeping.h"

#include "constants.h"
#include "guards.h"

#include <algorithm>
#include <cmath>

namespace {

// m/s: below a push of this much velocity per second the nose keeps its heading; its direction
// would be noise.
constexpr double steadyNose = 0.05;
// The share of the velocity flown taken off the wanted velocity for the correction's direction.
constexpr double damping = 3;
// s: the time in which the correction's push would be reached.
constexpr double responseS = 1;
// deg/s: the fastest the heading target turns.
constexpr double courseSlewDegPerS = 90;

// An angle in degrees as the heading's −180 … 180.
double dialDegrees(double deg)
{
    return std::remainder(deg, 360.0);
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

    // The nose points along the horizontal force the hold needs. The craft glides on the air with
    // little drag to stop it and pushes only along its nose: a push towards the hold point alone
    // would leave the velocity across it (a central force keeps the craft circling), so the
    // correction is a damped one, the wanted velocity less a share of the velocity flown, reached
    // in about a second. To it comes what holds the craft against the steady forces: the cable's
    // pull and the mean wind's drag on the body.
    const double m = s.massTotal;
    const double flownX = -s.velocityX * hz, flownY = -s.velocityY * hz;
    double pushX = m * (wantX - damping * flownX) / responseS;
    double pushY = m * (wantY - damping * flownY) / responseS;
    if (s.cableConnected) {
        pushX -= s.cableForceX;
        pushY -= s.cableForceY;
    }
    if (s.windEnabled && s.airDragEnabled) {
        const double heading = s.windHeadingDeg / constants::degPerRad;
        const double drag = s.dragSide * s.windMeanAtCraft * s.windMeanAtCraft;
        pushX -= drag * std::cos(heading);
        pushY -= drag * std::sin(heading);
    }
    // In calm air the craft pushes backwards rather than turn the target more than a quarter turn
    // (judged against the target, not the nose, which swings through it while turning); with a
    // steady force to hold against, the nose faces it. The target turns no faster than the heading
    // loop follows.
    if (std::hypot(pushX, pushY) > m * steadyNose / responseS) {
        // A heading ψ moves the craft along (cos ψ, −sin ψ).
        const double course = -std::atan2(pushY, pushX) * constants::degPerRad;
        const bool calm = !s.cableConnected && !(s.windEnabled && s.windMeanAtCraft > 0);
        double turn = dialDegrees(course - s.targetCourseDeg);
        if (calm && std::fabs(turn) > 90)
            turn = dialDegrees(turn + 180);
        const double most = courseSlewDegPerS / hz;
        turn = std::clamp(turn, -most, most);
        s.targetCourseDeg = dialDegrees(s.targetCourseDeg + turn);
    }
    guard::storeFinite(s.targetSpeed, (wantX * fx + wantY * fy) / hz, guard::Site::Motion, s.guardKept);
}
