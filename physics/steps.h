#pragma once

#include "SimState.h"

#include <algorithm>

// The four steps of one physics tick, each a plain function of the record.
void stepMotors(SimState& s);     // mass, inertia, tilt stepper, ESC slew, motor outputs
void stepMotion(SimState& s);     // forces, attitude, velocities, position, bookkeeping
void stepController(SimState& s); // the motion controller (only while stabilization is on)
void stepCable(SimState& s);      // the tether catenary (only while the cable is connected)

// m, the height of the craft's centre when it rests on the ground: its largest pod or a fifth of
// the body radius. The motion step holds it there.
inline double restingHeight(const SimState& s)
{
    return std::max({s.fixedMotorRadius, s.tiltMotorRadius, s.bodyRadius / 5});
}

// One tick in order: motors, motion, controller, the cable while connected, and the battery pack
// while it is on (physics/battery.h).
void tick(SimState& s);
