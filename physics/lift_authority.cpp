#include "lift_authority.h"

#include "motor_model.h"

#include <algorithm>
#include <cmath>

LiftAuthority liftAuthority(const SimState& s)
{
    // As the controller adds them up, so the sums round alike.
    const double lowest = 0.5 * s.courseDutyLimit + 0.5 * s.pitchDutyLimit + s.escDutyMin;
    const double highest = 0.5 * s.courseDutyLimit + 0.5 * s.pitchDutyLimit + s.escDutyMin + s.liftDutyLimit;
    const double tilt = s.escDutyMax - 0.5 * s.rollDutyLimit - s.tiltDutyCut;
    const auto passed = [&](double d) { return std::clamp(d, s.escDutyMin, s.escDutyMax); };
    return {passed(lowest), passed(highest), passed(tilt)};
}

namespace {

// N upwards of the tilting pair while they balance `horizontal` N sideways.
double tiltingLift(double pairThrust, double horizontal)
{
    if (!(horizontal > 0))
        return pairThrust;
    return pairThrust > horizontal ? std::sqrt(pairThrust * pairThrust - horizontal * horizontal) : 0.0;
}

} // namespace

ControlledLiftParts controlledLiftParts(const SimState& s)
{
    const LiftAuthority a = liftAuthority(s);
    return {4 * motorLift(s, a.fixedHighest), 2 * motorLift(s, a.tiltDuty)};
}

double ControlledLiftParts::lift(double horizontal) const
{
    return fixed + tiltingLift(pair, horizontal);
}

double controlledLift(const SimState& s, double horizontal)
{
    return controlledLiftParts(s).lift(horizontal);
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
    const LiftAuthority a = liftAuthority(s);
    ControlledTrim t;
    t.tiltDuty = a.tiltDuty;
    const double pair = 2 * motorLift(s, a.tiltDuty);
    const double h = std::fabs(horizontal);
    if (!(pair >= h)) {
        t.limit = TrimLimit::Tilt;
        return t;
    }
    t.tiltFromVertical = pair > 0 ? std::asin(h / pair) : 0.0;
    const double rest = 0.25 * (load - tiltingLift(pair, h));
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
    return t;
}
