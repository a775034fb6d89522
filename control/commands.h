#pragma once

#include "SimState.h"

#include <array>

// What the panel shows or holds at the moment of a rate change, in panel units (SI),
// as the boxes hold them (read-outs rounded to their 4 decimals).
struct RateChangeInputs {
    double bodyVelocity[3]; // "ϑX:", "ϑY:", "ϑZ:", m/s
    double accelAdd[3];     // "aX+:", "aY+:", "aZ+:", m/s²
    double angVel[3];       // "ωX:", "ωY:", "ωZ:", rad/s
    double angAccelAdd[3];  // "εX+:", "εY+:", "εZ+:", rad/s²
    double gravity;         // "g:", m/s²
    double targetSpeed;     // "ϑ, м/с:", m/s
    double tiltDeflection;  // "ϑК°:" as shown (rad/s)
};

// Every command works on the record only; the caller holds the record's lock.

// Rescales every per-tick quantity to newRate in one go: world velocities keep their
// SI value, body and angular velocities, user accelerations, gravity, target speed and
// tilt deflection are rebuilt from the panel. The same rate, or one below 1 tick/s,
// changes nothing.
void changePhysicsRate(SimState& s, int newRate, const RateChangeInputs& in);

void resetLinearVelocity(SimState& s);  // world velocity to 0
void resetAngularVelocity(SimState& s); // angular velocity to 0

// A fresh battery: motor energies, flight time, its estimate and the distance to 0; a full pack.
// The total energy follows at the next tick, which sums the motors again.
void replaceBattery(SimState& s);

// The position page's boxes in their order: dX dY dZ Ax Ay Az Bx By Bz Cx Cy Cz. The
// letter groups are the attitude's columns with their X and Y components negated.
using PositionBoxes = std::array<double, 12>;

// "Задать": stores the boxes as entered (no normalisation); velocities untouched.
void setPositionAndAttitude(SimState& s, const PositionBoxes& boxes);
// "Получить" and the live read-out: the reverse mapping.
PositionBoxes positionAndAttitudeBoxes(const SimState& s);

// The camera page's fields ∠X ∠Y ∠Z X Y Z; X and Z are shown negated.
void setViewPreset(SimState& s, const std::array<float, 6>& fields);
