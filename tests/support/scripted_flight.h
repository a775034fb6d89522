#pragma once

#include "SimState.h"

#include <functional>

namespace testkit {

// A fixed 50 Hz flight through the panel's conversions: all motors on under stabilization, a
// climb, a course and speed, a tilt transition there and back, then the cable. `afterTick`, when
// given, sees the record after every tick.
SimState scriptedFlight(int ticks, const std::function<void(const SimState&, int)>& afterTick = {});

} // namespace testkit
