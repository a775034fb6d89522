#pragma once

#include "SimState.h"
#include "guards.h"

#include <QString>

#include <cmath>

// Battery capacity in Wh: 1000 × batteryMass / batteryGramsPerWh; 0 when that divisor is 0 or not
// finite. Inline: the runner's battery column asks for it in every tick.
inline double capacityWh(const SimState& s)
{
    // A zero or non-finite divisor, which only --raw can store, holds no capacity at all.
    return std::isfinite(s.batteryGramsPerWh) ? guard::quotient(1000 * s.batteryMass, s.batteryGramsPerWh)
                                              : 0;
}

// The battery step of the refresh, for the window's bar, the runner's column and a recording alike.
// With batteryPack on the charge is the pack's state of charge, otherwise the energy counter's.
// Returns the bar's new value: the charge percentage truncated, and 100 at most, the end of the bar's
// range (energy given back by a negative power cubic shows a full battery); or -1 when the charge is
// negative or undefined: the bar, its text and the estimate are then left as they are (a capacity of 0
// or an infinite one, which only --raw stores, counts a kept value, as the tick's guards do). When the
// percentage fell below the bar's current value, s.flightTimeEstimate becomes the time a full
// battery lasts at the consumption so far (invalid past 24 hours).
int updateBattery(SimState& s, int barValue);

// The bar's format text: "АКБ: %p% (" capacity "Втч) | " estimate " время | " km " км"; a distance
// that rounds to zero shows without a minus sign. The capacity is the pack's open-circuit energy
// while batteryPack is on.
QString batteryFormat(const SimState& s);
