#pragma once

#include "SimState.h"

// Power through the tether: a DC supply of voltage U₀ at the ground feeds the craft through the cable's
// resistance R (both conductors). The craft draws P = U·I at its end, U = U₀ − I·R, so
// R·I² − U₀·I + P = 0, whose smaller root is the operating point. Past 4·R·P = U₀² no current delivers P.
struct TetherPower {
    double current = 0;      // A
    double craftVoltage = 0; // V, at the craft's end
    double loss = 0;         // W, I²·R in the cable
    double groundPower = 0;  // W, U₀·I drawn from the supply
    double efficiency = 0;   // P / (U₀·I), 0 when nothing flows
    bool delivers = false;   // P reaches the craft at no less than its minimum voltage
};

// `resistance` in Ω (per metre × cable length), `craftPower` in W (negative: fed back). When the cable
// cannot deliver P, the figures are those of the most it can deliver (I = U₀ / 2R, U = U₀ / 2).
TetherPower tetherPower(double supplyVoltage, double resistance, double craftPower, double minCraftVoltage);

// The tether step's electrics, while the cable is connected and `tetherElectric` is on: the motors'
// electrical power this tick through the cable's resistance (per metre × `cableLength`). A brown-out
// changes nothing in the flight; it is shown and reported.
void stepTetherPower(SimState& s);
