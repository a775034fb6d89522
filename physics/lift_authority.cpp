#include "lift_authority.h"

#include "constants.h"
#include "motor_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

LiftAuthority liftAuthority(const SimState& s)
{
    return liftAuthority(s, s.positionHold);
}

LiftAuthority liftAuthority(const SimState& s, bool held)
{
    // As the controller adds them up, so the sums round alike.
    const double lowest = 0.5 * s.courseDutyLimit + 0.5 * s.pitchDutyLimit + s.escDutyMin;
    const double highest = 0.5 * s.courseDutyLimit + 0.5 * s.pitchDutyLimit + s.escDutyMin + s.liftDutyLimit;
    const double tilt = s.escDutyMax - 0.5 * s.rollDutyLimit - s.tiltDutyCut;
    const auto passed = [&](double d) { return std::clamp(d, s.escDutyMin, s.escDutyMax); };
    const double most = held ? std::clamp(s.holdMaxTiltDeg / constants::degPerRad, 0.0, constants::halfPi)
                             : constants::halfPi;
    return {passed(lowest), passed(highest), passed(tilt), most};
}

namespace {

// N sideways: the most the tilting pair push turned no further than `most` rad.
double tiltingPush(double pairThrust, double most)
{
    return most < constants::halfPi ? pairThrust * std::sin(most) : pairThrust;
}

// N upwards of the tilting pair while they balance `horizontal` N sideways.
double tiltingLift(double pairThrust, double horizontal, double most)
{
    if (!(horizontal > 0))
        return pairThrust;
    return tiltingPush(pairThrust, most) > horizontal
        ? std::sqrt(pairThrust * pairThrust - horizontal * horizontal)
        : 0.0;
}

} // namespace

double controlledLift(const SimState& s, double horizontal)
{
    const LiftAuthority a = liftAuthority(s);
    return 4 * motorLift(s, a.fixedHighest)
        + tiltingLift(2 * motorLift(s, a.tiltDuty), horizontal, a.tiltMost);
}

double heightHuntTicks(const SimState& s, double correction)
{
    const double limit = s.liftDutyLimit;
    if (!(correction > 0.5 * limit))
        return std::numeric_limits<double>::infinity();
    return 4 * std::max(0.0, limit - correction) / s.dutyStep;
}

double tiltReturnTicks(const SimState& s, double tilt)
{
    const double share = tilt / constants::halfPi;
    return share * std::max(s.tiltStepsPer90, s.tiltTravelMs * s.physicsRate / 1000);
}

const char* trimLimitCode(TrimLimit limit)
{
    switch (limit) {
    case TrimLimit::None:
        break;
    case TrimLimit::Tilt:
        return "tilt";
    case TrimLimit::Lift:
        return "lift";
    case TrimLimit::Descend:
        return "descend";
    case TrimLimit::Hunt:
        return "hunt";
    }
    return "";
}

bool dutyForThrust(const SimState& s, double thrust, double& duty)
{
    double lo = 0, hi = 1;
    const double liftLo = motorLift(s, lo), liftHi = motorLift(s, hi);
    if (!(liftHi >= thrust) || !(liftLo <= thrust))
        return false;
    for (int i = 0; i < 64 && hi - lo > 1e-15; ++i) {
        const double mid = 0.5 * (lo + hi);
        (motorLift(s, mid) < thrust ? lo : hi) = mid;
    }
    duty = 0.5 * (lo + hi);
    return true;
}

ControlledTrim controlledTrim(const SimState& s, double load, double horizontal)
{
    // A station is kept by the hold, so its tilt is the hold's.
    const LiftAuthority a = liftAuthority(s, true);
    ControlledTrim t;
    t.tiltDuty = a.tiltDuty;
    const double pair = 2 * motorLift(s, a.tiltDuty);
    const double h = std::fabs(horizontal);
    if (!(tiltingPush(pair, a.tiltMost) >= h)) {
        t.limit = TrimLimit::Tilt;
        return t;
    }
    t.tiltFromVertical = pair > 0 ? std::asin(h / pair) : 0.0;
    const double rest = 0.25 * (load - tiltingLift(pair, h, a.tiltMost));
    if (!dutyForThrust(s, rest, t.fixedDuty)) {
        t.limit = motorLift(s, 1) < rest ? TrimLimit::Lift : TrimLimit::Descend;
        return t;
    }
    t.balanced = true;
    t.power = 4 * motorPower(s, t.fixedDuty) + 2 * motorPower(s, t.tiltDuty);
    if (t.fixedDuty > a.fixedHighest)
        t.limit = TrimLimit::Lift;
    else if (t.fixedDuty < a.fixedLowest)
        t.limit = TrimLimit::Descend;
    // The touch's own tick sets the steps to 0 and the next touch does so before the motors turn:
    // the trim's tilt is flown only if it is back a tick before that.
    else if (tiltReturnTicks(s, t.tiltFromVertical) + 1 > heightHuntTicks(s, t.fixedDuty - a.fixedLowest))
        t.limit = TrimLimit::Hunt;
    return t;
}
