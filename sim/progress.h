#pragma once

#include "flight.h"
#include "plan.h"

#include <QElapsedTimer>

#include <string>

// One line on standard error during a long run: simulated time, share of the plan done and the wall
// time left. Refreshed at most ten times a second, erased at the end; never on standard output.
class ProgressLine {
public:
    ProgressLine(const RunPlan& plan, bool shown);
    ~ProgressLine() { erase(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void update(const Flight& flight); // cheap enough for every tick
    void erase();

private:
    const RunPlan& plan;
    bool shown;
    QElapsedTimer wall;
    long long lastDrawnMs = -1000;
    std::size_t drawnLength = 0;
};
