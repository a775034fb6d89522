#pragma once

#include "SimState.h"

#include <algorithm>

// Four of the eight steps of one physics tick, each a plain function of the record; the wind
// (physics/wind.h), the rotors in the air (physics/rotor_air.h), the tether's power
// (physics/tether_power.h) and the battery pack (physics/battery.h) are the other four.
void stepMotors(SimState& s);     // mass, inertia, tilt stepper, ESC slew, motor outputs
void stepMotion(SimState& s);     // forces, attitude, velocities, position, bookkeeping
void stepController(SimState& s); // the motion controller and station hold (while stabilization is on)
void stepCable(SimState& s);      // the tether's shape and pulls, in wind too (while it is connected)

// The masses and inertia the inputs make: the first thing stepMotors does, and a pure function of
// the inputs, so a record can show them before its first tick.
void updateMassAndInertia(SimState& s);

// m, the height of the craft's centre when it rests on the ground: its largest pod or a fifth of
// the body radius. The motion step holds it there.
inline double restingHeight(const SimState& s)
{
    return std::max({s.fixedMotorRadius, s.tiltMotorRadius, s.bodyRadius / 5});
}

// One tick in order: motors, the wind while it is on, the rotors in the air while they meet it,
// motion, controller, the cable while connected and then its power while the tether is electric,
// and the battery pack while it is on.
void tick(SimState& s);
