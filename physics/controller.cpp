// The motion controller: speed, pitch, roll, heading and height loops, and the commanded duties.
#include "station_keeping.h"
#include "steps.h"

#include <cmath>

namespace {

// The limit of a step regulator: half the loop's authority while its angle lies outside the dead band
// (strictly), one duty step inside it.
double regulatorLimit(double angleDeg, double deadbandDeg, double authority, double dutyStep)
{
    const bool outside = angleDeg > deadbandDeg || angleDeg < -deadbandDeg;
    return outside ? 0.5 * authority : dutyStep;
}

// Moves correction c by one duty step toward making the measured rate w meet the target rate r.
// A correction left above a shrunken limit is only ever reduced.
void stepRegulator(double& c, double r, double w, double limit, double dutyStep)
{
    if (w < r && c < limit)
        c += dutyStep;
    else if (w > r && c > -limit)
        c -= dutyStep;
}

// Target rates grow with the square root of the error: gain / hz · √|error|.
double targetRate(double gain, int hz, double error)
{
    return gain / hz * std::sqrt(std::fabs(error));
}

void speedLoop(SimState& s)
{
    const double n = s.tiltStepsPer90;
    const double g = targetRate(s.speedIntensityMotion, s.physicsRate, s.targetSpeed - s.bodyVelocityX);
    const double r = s.bodyVelocityX <= s.targetSpeed ? g : -g;
    if (s.tiltDeflection > r) {
        if (s.tiltSteps > -n)
            s.tiltSteps -= 1;
    } else if (s.tiltDeflection < r) {
        if (s.tiltSteps < n)
            s.tiltSteps += 1;
    }
}

void pitchLoop(SimState& s)
{
    const double alpha = s.pitchDeg;
    const double h = targetRate(s.stabIntensityX, s.physicsRate, alpha);
    const double r = alpha >= 0 ? h : -h;
    const double limit = regulatorLimit(alpha, s.stabDeadbandDeg, s.pitchDutyLimit, s.dutyStep);
    stepRegulator(s.pitchCorrection, r, s.angVelY, limit, s.dutyStep);
}

void rollLoop(SimState& s)
{
    const double beta = s.rollDeg;
    const double h = targetRate(s.stabIntensityY, s.physicsRate, beta);
    const double r = beta <= 0 ? h : -h;
    if (beta > s.stabDeadbandDeg || beta < -s.stabDeadbandDeg)
        s.tiltSteps = 0; // bring the tilting motors back toward vertical thrust while rolled
    const double limit = regulatorLimit(beta, s.stabDeadbandDeg, s.rollDutyLimit, s.dutyStep);
    stepRegulator(s.rollCorrection, r, s.angVelX, limit, s.dutyStep);
}

void headingLoop(SimState& s)
{
    const double psiTarget = s.targetCourseDeg;
    const double psi = s.headingDeg;
    const double e = std::fabs(psiTarget - psi);
    // Turn the shorter way: past 180 degrees of error the other way round is shorter.
    const double r0 = e > 360 - e ? -(s.speedIntensityCourse / s.physicsRate * std::sqrt(360 - e))
                                  : s.speedIntensityCourse / s.physicsRate * std::sqrt(e);
    const double r = psi <= psiTarget ? r0 : -r0;
    const double limit = regulatorLimit(psi, s.stabDeadbandDeg, s.courseDutyLimit, s.dutyStep);
    stepRegulator(s.yawCorrection, r, s.angVelZ, limit, s.dutyStep);
}

void heightLoop(SimState& s)
{
    const double z = s.positionZ;
    const double p = targetRate(s.speedIntensityHeight, s.physicsRate, s.targetHeight - z);
    const double r = z <= s.targetHeight ? p : -p;
    const double w = s.bodyVelocityZ;
    if (w < r) {
        if (s.liftCorrection < s.liftDutyLimit)
            s.liftCorrection += s.dutyStep;
        else
            s.tiltSteps = 0; // a climb beyond the lift authority takes the tilting motors' thrust
    } else if (w > r && s.liftCorrection > 0) {
        s.liftCorrection -= s.dutyStep;
    }
}

void commandDuties(SimState& s)
{
    const double base = 0.5 * s.courseDutyLimit + 0.5 * s.pitchDutyLimit + s.escDutyMin + s.liftCorrection;
    const double top = s.escDutyMax - 0.5 * s.rollDutyLimit;
    s.motors[TS11].dutyTarget = base + s.yawCorrection + s.pitchCorrection;
    s.motors[TS12].dutyTarget = base - s.yawCorrection + s.pitchCorrection;
    s.motors[TS21].dutyTarget = base - s.yawCorrection - s.pitchCorrection;
    s.motors[TS22].dutyTarget = base + s.yawCorrection - s.pitchCorrection;
    s.motors[TK1].dutyTarget = top + s.rollCorrection - s.tiltDutyCut;
    s.motors[TK2].dutyTarget = top - s.rollCorrection - s.tiltDutyCut;
}

} // namespace

void stepController(SimState& s)
{
    if (!s.stabilizationEnabled)
        return;
    for (MotorRecord& m : s.motors)
        m.enabled = true;
    if (s.positionHold)
        holdStation(s);
    speedLoop(s);
    pitchLoop(s);
    rollLoop(s);
    headingLoop(s);
    heightLoop(s);
    commandDuties(s);
}
