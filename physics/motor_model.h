#pragma once

#include "SimState.h"

#include <array>

// One motor characteristic f(x) = k3·x³ + k2·x² + k1·x + k0 at a duty x, with the coefficients stored
// k3 first as the record keeps them. The one evaluation of the motor cubics: the motor step, the lift
// margin and the fitted curves all round the same way, so a curve drawn or assessed is the one flown.
inline double motorCubic(const std::array<double, 4>& k, double x)
{
    return k[0] * (x * x * x) + k[1] * (x * x) + k[2] * x + k[3];
}

// The motor model as the motor step evaluates it, for tools that trim the craft without ticking it.
double motorLift(const SimState& s, double duty);  // N, one motor's thrust at an actual duty
double motorPower(const SimState& s, double duty); // W, one motor's electrical power at that duty
double craftMass(const SimState& s);               // kg, the total mass the motor step sums
