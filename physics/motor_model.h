#pragma once

#include "SimState.h"

// The motor model as the motor step evaluates it, for tools that trim the craft without ticking it.
double motorLift(const SimState& s, double duty);  // N, one motor's thrust at an actual duty
double motorPower(const SimState& s, double duty); // W, one motor's electrical power at that duty
double craftMass(const SimState& s);               // kg, the total mass the motor step sums
