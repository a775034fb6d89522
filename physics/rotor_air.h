#pragma once

#include "SimState.h"

#include <array>

// Rotors and body in moving air. Each rotor meets the air at its hub: the part of that air's velocity
// along its axis changes its inflow, the part in its plane gives it translational lift and rotor
// drag. The thrust stand's cubics stay the truth in still air: the blade-element/momentum model only
// gives the ratio of thrust and power at the rotor's present speed to their still-air values.

// m/s, the rotor's velocity through the air, split at its disc.
struct RotorInflow {
    double axial = 0;   // m/s along the thrust axis (positive: climbing into the air ahead of it)
    double inPlane = 0; // m/s, the size of the part in the disc's plane
};

// What one rotor gives in that air, as multiples of its still-air (stand) values at the same speed.
struct RotorAir {
    double thrustRatio = 1;     // thrust over the stand's thrust
    double powerRatio = 1;      // shaft power (and torque, and electrical power) over the stand's
    double inducedVelocity = 0; // m/s through the disc
    bool vortexRing = false;    // descending through its own wake (axial 0.2 … 1.8 × hover induced)
    bool uncalibrated = false;  // pitch or stand torque admit no calibration: the stand's values kept
    bool unsolved = false;      // the momentum relation gave no finite root: the warm start kept
};

// m/s, the rotor's hover induced velocity at the stand's thrust: √(T / (2ρA)).
double hoverInducedVelocity(const SimState& s, double standThrustN);

// The rotor's inflow ratio, thrust and power in `inflow`, at the stand's thrust, torque and speed,
// Glauert's momentum relation solved from `warmStart` (m/s, the last induced velocity; 0: none).
// Zero airspeed gives ratios of exactly 1.
RotorAir rotorInAir(const SimState& s, double standThrustN, double standTorqueNm, double rotorSpeedRadS,
    const RotorInflow& inflow, double warmStart);

// N, the air loads of the whole craft in world axes, and each rotor's, from the record's motors
// (their stand outputs of this tick), attitude, velocity, rotation and wind (the hubs' own air):
// what the tick applies, and what a steady trim evaluates from a state it has set up (duties set,
// then stepMotors for the stand outputs; the induced velocities warm-start the solves).
struct CraftAirLoads {
    std::array<RotorAir, MOTOR_COUNT> rotors {};
    std::array<double, MOTOR_COUNT> thrustN {}; // N along each rotor's axis
    std::array<double, MOTOR_COUNT> torqueNm {};
    std::array<double, MOTOR_COUNT> powerW {};                 // W electrical
    std::array<std::array<double, 3>, MOTOR_COUNT> hForceN {}; // N, each rotor's drag, world axes
    std::array<double, 3> rotorDragN {};                       // N, the rotors' H-forces summed, world axes
    std::array<double, 3> rotorDragMomentNm {}; // N·m, their moment about the centre, world axes
    std::array<double, 3> bodyDragN {};         // N, the body's drag by areas, world axes
};
CraftAirLoads craftAirLoads(const SimState& s);

// kg/m, ½ρ·C·A of the body's side, top and bottom: the drag factors the motion step takes while the
// drag by areas is on, in place of the ones from the panel's coefficients.
double sideDragByAreas(const SimState& s);
double topDragByAreas(const SimState& s);
double bottomDragByAreas(const SimState& s);

// One tick of the rotors in the air (after the wind, before the motion): scales each motor's
// thrust, torque and power, stores the induced velocities, the rotors' drag and its moment and the
// vortex-ring flag.
void stepRotorAir(SimState& s);

// rad per tick², the rotors' drag moment (world axes, N·m) as angular accelerations about the body
// axes in the motion step's sense, at the record's attitude and inertia.
std::array<double, 3> rotorDragAngularAcceleration(const SimState& s);
