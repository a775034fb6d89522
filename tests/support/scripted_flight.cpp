/*
 * Flies a fresh record by applying the script's due changes before each tick, through the same
 * input conversions the panel uses. Nothing is random or timed by a clock, so the tick count alone
 * sets the script's course.
 */
#include "scripted_flight.h"

#include "inputs.h"
#include "steps.h"

#include <QString>

namespace testkit {
namespace {

void setPanel(SimState& s, const char* name, double panelValue)
{
    findInput(QLatin1String(name))->apply(s, panelValue);
}

// The script: at which tick which panel input takes which value (panel units).
struct Change {
    int tick;
    const char* name;
    double value;
};

// Must stay sorted by tick: the flight walks it once, and an entry behind a later one would wait
// for it.
const Change script[] = {
    {0, "motors[0].enabled", 1},
    {0, "motors[1].enabled", 1},
    {0, "motors[2].enabled", 1},
    {0, "motors[3].enabled", 1},
    {0, "motors[4].enabled", 1},
    {0, "motors[5].enabled", 1},
    {0, "stabilizationEnabled", 1},
    {0, "targetHeight", 8},
    {1500, "targetCourseDeg", 45},
    {1500, "targetSpeed", 2},
    {3000, "tiltSteps", 60}, // tilt the front motors forward
    {5000, "cableConnected", 1},
    {7000, "tiltSteps", 0}, // and back up
    {7000, "targetHeight", 12},
    {8500, "targetSpeed", 0},
};

} // namespace

SimState scriptedFlight(int ticks, const std::function<void(const SimState&, int)>& afterTick)
{
    SimState s;
    std::size_t next = 0;
    for (int t = 0; t < ticks; ++t) {
        // Tick 0 applies eight entries before the first step; a flight of 1500 ticks ends at t =
        // 1499, before the course changes.
        for (; next < std::size(script) && script[next].tick <= t; ++next)
            setPanel(s, script[next].name, script[next].value);
        tick(s);
        if (afterTick)
            afterTick(s, t);
    }
    return s;
}

} // namespace testkit
