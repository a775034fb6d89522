#pragma once

#include "SampleRing.h"
#include "SimState.h"

#include <QString>

#include <vector>

// What the plots window can draw: one channel per quantity, in SI units (per-tick members
// converted as the read-outs convert them), all sampled from the read-outs' snapshot.
struct PlotChannel {
    const char* title; // axis title with the unit, as the window shows it
    double (*value)(const SimState&);
    bool shownAtStart;
    // A set-point names the channel it commands, by title: it has no plot of its own and is drawn
    // over that channel's.
    const char* drawnOver = nullptr;
};

const std::vector<PlotChannel>& plotChannels();

// The set-point drawn over `channel`, or -1.
int setPointOf(int channel);

// The time axis of the plots, s: the flight time, continued across a battery change (which sets
// the flight time back to 0) so the history keeps one rising axis.
class PlotClock {
public:
    double at(const SimState& s);

private:
    double base = 0; // s, flight time lost to battery changes
    double last = 0; // s, the flight time seen last
};

// The plots' history: every channel of every read-out snapshot, kept whether or not the plots
// window is open, ten minutes of it at the highest rate.
class PlotHistory {
public:
    PlotHistory();
    void record(const SimState& s);
    const SampleRing& ring() const { return samples; }

private:
    SampleRing samples;
    PlotClock clock;
    std::vector<double> row; // one value per channel, reused
};
