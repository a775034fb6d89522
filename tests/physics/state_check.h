/*
 * Two header-only helpers that read a simulation record without changing it. The first walks the
 * record's members in a fixed order and stops at the first that is not finite, so a failing test
 * can print a name instead of a bare false. The second works out a height from the craft's
 * dimensions alone, not from its position.
 */
#pragma once

#include "SimState.h"

#include <QString>

#include <cmath>

// The name of the first member the physics writes that holds a NaN or an infinity, or an empty string.
inline QString firstNonFinite(const SimState& s)
{
// Returns from the enclosing function, so nothing after a bad member is looked at. The expansion
// carries its own semicolon, which is why the uses have none. The name is the argument's source
// text: a bad motor duty gives "motors[i].duty", with the letter i and not the index.
#define VINTOREL_CHECK(expr)                                                                                 \
    if (!std::isfinite(double(s.expr)))                                                                      \
        return QStringLiteral(#expr);
    // Order decides the answer: if positionX and massTotal are both NaN, positionX is named.
    VINTOREL_CHECK(positionX)
    VINTOREL_CHECK(positionY)
    VINTOREL_CHECK(positionZ)
    VINTOREL_CHECK(accelBodyX) VINTOREL_CHECK(accelBodyY) VINTOREL_CHECK(accelBodyZ) VINTOREL_CHECK(angVelX)
        VINTOREL_CHECK(angVelY) VINTOREL_CHECK(angVelZ) VINTOREL_CHECK(headingDeg) VINTOREL_CHECK(angAccelX)
            VINTOREL_CHECK(angAccelY) VINTOREL_CHECK(angAccelZ) VINTOREL_CHECK(tiltSteps) VINTOREL_CHECK(
                tiltDeflection) VINTOREL_CHECK(tiltAngle) VINTOREL_CHECK(massTotal) VINTOREL_CHECK(inertiaX)
                VINTOREL_CHECK(inertiaY) VINTOREL_CHECK(inertiaZ) VINTOREL_CHECK(pitchDeg) VINTOREL_CHECK(
                    rollDeg) VINTOREL_CHECK(uprightDeg) VINTOREL_CHECK(velocityX) VINTOREL_CHECK(velocityY)
                    VINTOREL_CHECK(velocityZ) VINTOREL_CHECK(bodyVelocityX) VINTOREL_CHECK(bodyVelocityY)
                        VINTOREL_CHECK(bodyVelocityZ) VINTOREL_CHECK(energyTotalWh) VINTOREL_CHECK(
                            travelX) VINTOREL_CHECK(yawCorrection) VINTOREL_CHECK(pitchCorrection)
                            VINTOREL_CHECK(liftCorrection) VINTOREL_CHECK(rollCorrection) VINTOREL_CHECK(
                                cableSpan) VINTOREL_CHECK(cableVertexOffset) VINTOREL_CHECK(cableSag)
                                VINTOREL_CHECK(catenaryParam) VINTOREL_CHECK(cableHorizForce) VINTOREL_CHECK(
                                    cableWeightPerMetre) VINTOREL_CHECK(cableHeightDiff)
                                    VINTOREL_CHECK(cableTension) VINTOREL_CHECK(cableVertForce)
                                        VINTOREL_CHECK(cableAzimuth) VINTOREL_CHECK(cableDirX)
                                            VINTOREL_CHECK(cableDirY) VINTOREL_CHECK(powerAccum)
                                                VINTOREL_CHECK(powerTickCount) VINTOREL_CHECK(powerAverage)
                                                    VINTOREL_CHECK(viewShiftX) VINTOREL_CHECK(viewShiftY)
                                                        VINTOREL_CHECK(viewShiftZ) for (int i = 0; i < 9; ++i)
    {
        // The two matrices are checked in step, so a bad attitudeInvT[2] is reported ahead of a
        // bad attitude[3].
        VINTOREL_CHECK(attitude[i]) VINTOREL_CHECK(attitudeInvT[i])
    }
    // Motors are checked whether enabled or not.
    for (int i = 0; i < MOTOR_COUNT; ++i) {
        VINTOREL_CHECK(motors[i].duty)
        VINTOREL_CHECK(motors[i].dutyTarget)
        VINTOREL_CHECK(motors[i].rotorSpeed)
        VINTOREL_CHECK(motors[i].rotorAngle) VINTOREL_CHECK(motors[i].thrust) VINTOREL_CHECK(motors[i].torque)
            VINTOREL_CHECK(motors[i].powerPerTick) VINTOREL_CHECK(motors[i].energyWh)
    }
#undef VINTOREL_CHECK
    // No stringized name is empty, so an empty result can only mean that every check passed.
    return QString();
}

// The floor the motion step keeps the craft on.
inline double floorHeight(const SimState& s)
{
    // The largest of the three wins: motor radii of 0.2 and 0.25 with a body radius of 1.5 give
    // 0.3. fmax passes over a NaN operand, so the result is NaN only if all three are.
    return std::fmax(std::fmax(s.fixedMotorRadius, s.tiltMotorRadius), s.bodyRadius / 5);
}
