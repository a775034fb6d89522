#pragma once

#include "SimState.h"

#include <QString>

// Battery capacity in Wh: 1000 × batteryMass / batteryGramsPerWh.
double capacityWh(const SimState& s);

// The battery step of the refresh. Returns the new charge percentage (truncated), or
// -1 when it is negative or undefined: the bar is then left as it is. When the
// percentage fell below the bar's current value, s.flightTimeEstimate becomes the
// time a full battery lasts at the consumption so far (invalid past 24 hours).
int updateBattery(SimState& s, int barValue);

// The bar's format text: "АКБ: %p% (" capacity "Втч) | " estimate " время | " km " км".
QString batteryFormat(const SimState& s);
