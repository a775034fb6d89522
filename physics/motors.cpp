// Mass, inertia, tilt stepper, ESC slew and motor outputs.
#include "battery.h"
#include "constants.h"
#include "guards.h"
#include "motor_model.h"
#include "steps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr double kLiftToNewtons = 9.8; // N per kg of lift, independent of the gravity setting

double totalMass(const SimState& s)
{
    return s.fixedMotorMass + s.tiltMotorMass + s.bodyMass + s.payloadMass + batteryMassInUse(s);
}

// V at the motors in the last tick: the pack's while it feeds them (or would, off the cable); the
// motor curves' own voltage otherwise, the tether's bus included (a tethered craft's converter holds
// its motors' voltage), and before any tick computed one.
double supplyVoltage(const SimState& s)
{
    const double volts
        = s.batteryPack && (s.batteryFeeding || !s.cableConnected) ? s.batteryVoltage : s.motorNominalVoltage;
    return volts > 0 ? volts : s.motorNominalVoltage;
}

// The duty the motor curves see: an ESC passes duty × U on, and the curves were measured at U_nom.
double effectiveDuty(const SimState& s, double duty, double voltageRatio)
{
    return std::clamp(duty * voltageRatio, s.escDutyMin, s.escDutyMax);
}

void moveTiltStepper(SimState& s)
{
    // A stepper time of 0 ms makes the step infinite: the target is reached at once.
    const double ticksPer90 = s.tiltTravelMs * s.physicsRate / 1000;
    const double step
        = ticksPer90 != 0 ? constants::halfPi / ticksPer90 : std::numeric_limits<double>::infinity();
    // Steps per 90° of 0 or beyond every number (only --raw stores them) give no target: the
    // tilting motors stay where they are.
    if (s.tiltStepsPer90 == 0 || !std::isfinite(s.tiltStepsPer90)) {
        guard::countKept(guard::Site::Motors, s.guardKept);
        return;
    }
    const double target = constants::halfPi - constants::halfPi / s.tiltStepsPer90 * s.tiltSteps;
    const double old = s.tiltAngle;
    double angle;
    if (step >= std::fabs(old - target))
        angle = target;
    else
        angle = old < target ? old + step : old - step;
    if (angle >= constants::pi)
        angle = constants::pi;
    else if (angle <= 0)
        angle = 0;
    s.tiltAngle = angle;
    s.tiltDeflection += old - angle;
}

// The motor curves' outputs at one duty, per tick, as the motor step stores them.
struct CurveOutputs {
    double rotorSpeed = 0;   // rad per tick
    double thrust = 0;       // N per tick²
    double torque = 0;       // N·m per tick²
    double powerPerTick = 0; // J per tick
};

CurveOutputs evaluateCurves(const SimState& s, double x)
{
    const int hz = s.physicsRate;
    const int hz2 = hz * hz;
    return {motorCubic(s.propSpeedPoly, x) / hz, motorCubic(s.liftPoly, x) * kLiftToNewtons / hz2,
        motorCubic(s.torquePoly, x) / hz2, motorCubic(s.powerPoly, x) / hz};
}

bool allFinite(const CurveOutputs& o)
{
    return std::isfinite(o.rotorSpeed) && std::isfinite(o.thrust) && std::isfinite(o.torque)
        && std::isfinite(o.powerPerTick);
}

// The curves' finite outputs at the duties met lately. The controller moves the duties in whole
// steps, so a flight meets a few dozen of them again and again. Keyed on the duty's bits, the curves
// and the rate, so it never changes a value; per thread, so flights on many threads share nothing.
class CurveMemo {
public:
    // Forgets every entry unless the curves and the rate are those the entries were made with.
    void keepFor(const SimState& s)
    {
        const bool same = hz == s.physicsRate && sameBits(speed, s.propSpeedPoly)
            && sameBits(lift, s.liftPoly) && sameBits(torque, s.torquePoly) && sameBits(power, s.powerPoly);
        if (same)
            return;
        hz = s.physicsRate;
        speed = s.propSpeedPoly;
        lift = s.liftPoly;
        torque = s.torquePoly;
        power = s.powerPoly;
        used.fill(false);
    }
    const CurveOutputs* find(double x) const
    {
        const std::uint64_t key = bitsOf(x);
        const std::size_t i = slot(key);
        return used[i] && keys[i] == key ? &values[i] : nullptr;
    }
    void store(double x, const CurveOutputs& o)
    {
        const std::uint64_t key = bitsOf(x);
        const std::size_t i = slot(key);
        keys[i] = key;
        values[i] = o;
        used[i] = true;
    }

private:
    static constexpr std::size_t entries = 64;
    static std::uint64_t bitsOf(double x)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        return bits;
    }
    static std::size_t slot(std::uint64_t key) { return std::size_t((key * 0x9E3779B97F4A7C15u) >> 58); }
    static bool sameBits(const std::array<double, 4>& a, const std::array<double, 4>& b)
    {
        return std::memcmp(a.data(), b.data(), sizeof a) == 0;
    }

    int hz = 0;
    std::array<double, 4> speed {}, lift {}, torque {}, power {};
    std::array<std::uint64_t, entries> keys {};
    std::array<CurveOutputs, entries> values {};
    std::array<bool, entries> used {};
};
thread_local CurveMemo curveMemo;

void slewAndEvaluateMotors(SimState& s)
{
    const int hz = s.physicsRate;
    const double slew = s.escSlewRate / hz; // duty per tick
    const bool follow = s.thrustFollowsVoltage && s.motorNominalVoltage > 0;
    const double voltageRatio = follow ? supplyVoltage(s) / s.motorNominalVoltage : 1.0;
    // A pack that has cut off feeds nothing, and off the cable nothing else does.
    const bool unpowered = s.batteryPack && s.batteryCutOff && !s.cableConnected;
    curveMemo.keepFor(s);
    for (MotorRecord& m : s.motors) {
        // Written as "not below" so that a slew rate of 0/0 (0 ms response with equal duty limits)
        // counts as an instant slew instead of moving the duty by NaN.
        if (!(slew < std::fabs(m.duty - m.dutyTarget)))
            m.duty = m.dutyTarget;
        else if (m.duty > m.dutyTarget)
            m.duty -= slew;
        else
            m.duty += slew;

        if (m.enabled && !unpowered) {
            const double x = follow ? effectiveDuty(s, m.duty, voltageRatio) : m.duty;
            const CurveOutputs* known = curveMemo.find(x);
            const CurveOutputs o = known ? *known : evaluateCurves(s, x);
            if (known || allFinite(o)) {
                if (!known)
                    curveMemo.store(x, o);
                m.rotorSpeed = o.rotorSpeed;
                m.thrust = o.thrust;
                m.torque = o.torque;
                m.powerPerTick = o.powerPerTick;
            } else {
                // Coefficients near the largest double overflow the cubic: keep the last sound output.
                guard::storeFinite(m.rotorSpeed, o.rotorSpeed, guard::Site::Motors, s.guardKept);
                guard::storeFinite(m.thrust, o.thrust, guard::Site::Motors, s.guardKept);
                guard::storeFinite(m.torque, o.torque, guard::Site::Motors, s.guardKept);
                guard::storeFinite(m.powerPerTick, o.powerPerTick, guard::Site::Motors, s.guardKept);
            }
        } else {
            m.rotorSpeed = 0;
            m.thrust = 0;
            m.torque = 0;
            m.powerPerTick = 0;
        }
    }
}

} // namespace

void updateMassAndInertia(SimState& s)
{
    const double battery = batteryMassInUse(s);
    s.massTotal = s.fixedMotorMass + s.tiltMotorMass + s.bodyMass + s.payloadMass + battery;
    if (s.batteryPack)
        s.batteryPackMass = battery;
    const double body = 0.4 * s.bodyMass * s.bodyRadius * s.bodyRadius; // the body as a solid sphere
    const double arm2 = s.armRadius * s.armRadius;
    s.inertiaX = 2 * s.tiltMotorMass * arm2 + body;
    s.inertiaY = 2 * s.fixedMotorMass * arm2 + body;
    s.inertiaZ = 4 * (s.fixedMotorMass + s.tiltMotorMass) * arm2 + body;
}

void stepMotors(SimState& s)
{
    updateMassAndInertia(s);
    moveTiltStepper(s);
    slewAndEvaluateMotors(s);
}

double motorLift(const SimState& s, double duty)
{
    return motorCubic(s.liftPoly, duty) * kLiftToNewtons;
}

double motorPower(const SimState& s, double duty)
{
    return motorCubic(s.powerPoly, duty);
}

double craftMass(const SimState& s)
{
    return totalMass(s);
}
