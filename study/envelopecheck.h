#pragma once

#include "plan.h"
#include "station_envelope.h"

#include <QString>
#include <QStringList>

#include <atomic>

#include <string>
#include <vector>

// The envelope checked by flying it: stations drawn from the grid, each flown with the hold to a
// steady state, the static trim beside what the flight came to.
struct EnvelopeCheckSettings {
    std::size_t stations = 0;    // drawn from the grid
    int jobs = 0;                // flights at a time; 0: the cores this process may use
    double seconds = 360;        // s flown per station: the climb, the settling and the steady part
    double steadyS = 60;         // s at the end over which the flight is judged and averaged
    double offsetToleranceM = 1; // m, the largest distance of the mean position from the station, and of
                                 // the mean height from the station's
    // Nonzero: no station starts any more (those in flight are finished). Read from every thread.
    const std::atomic<int>* stop = nullptr;
    // The largest excursion from the station in that part is the hold's own tolerance
    // (holdTolerance): beyond it the hold counts as lost.
};

// One station flown beside its static trim.
struct StationCheck {
    bool flown = false; // false: stopped before its flight
    tether::StationPoint statics;
    bool flownFeasible = false;
    // Means over the steady part.
    double fixedDuty = 0;      // the four fixed motors' duty
    double tiltDuty = 0;       // the tilting pair's duty
    double power = 0;          // W, all six motors
    double tension = 0;        // N, the cable's at the craft
    double offsetM = 0;        // m, the mean position's horizontal distance from the station
    double heightErrorM = 0;   // m, the mean height's distance from the station's
    double largestM = 0;       // m, the largest horizontal distance from the station
    double holdToleranceM = 0; // m, the hold's tolerance in the flight
    // The share of the steady part's ticks with the lift correction at its limit, where a climb
    // takes the tilting pair's tilt: a trim close to the limit flown with a swinging lift.
    double atLiftLimit = 0;
    // What makes the flight not feasible: the codes of its warnings that say a goal was not met;
    // "offset" or "height" where the steady part's mean position lies beyond offsetToleranceM, "hold"
    // where it strayed beyond the hold's tolerance.
    QStringList failures;
};

// The positions (in grid order, spans fastest) that a check of `count` stations flies on a grid of
// `spans` × `heights`: spread evenly over both axes by a fixed sequence, the same every time; all of
// them when count covers the grid.
std::vector<std::size_t> drawnStations(std::size_t spans, std::size_t heights, std::size_t count);

// The plan that flies one station: `base`'s settings, then the tether on, the craft set down below
// the station, its target height the station's, and the hold on at the station.
RunPlan stationPlan(const RunPlan& base, double span, double height, double seconds);

// Flies one station and judges it (the static trim is left to the caller).
StationCheck flyStation(const RunPlan& base, double span, double height, const EnvelopeCheckSettings& how);

// The drawn stations of the grid, static and flown, in grid order; flights run `how.jobs` at a
// time, and after a stop those not flown are left so (`flown`). An empty string or the input problem.
QString checkEnvelope(const RunPlan& plan, const std::vector<double>& spans,
    const std::vector<double>& heights, const EnvelopeCheckSettings& how, std::vector<StationCheck>& out);

// The heaviest payload (kg, to 0.01 kg) with which the station is feasible: statically, and flown.
// Flown, it is bisected within 3 kg of the static answer; a bound reached is returned as it is.
// After a stop (how.stop) no flight starts, and the flown answer means nothing.
struct PayloadCheck {
    double staticKg = 0;
    double flownKg = 0;
};
QString heaviestPayload(
    const RunPlan& plan, double span, double height, const EnvelopeCheckSettings& how, PayloadCheck& out);

// The farthest span (m) out along the row at `height` at which the station is feasible: statically,
// from `fromSpan` (a feasible span) outwards to the first span that is not, bisected to well within
// 0.1 m; flown, on a lattice of 0.1 m within 4 m of the static answer (rounded to 0.1 m), the outermost
// span flown feasible before the first that is not, its flights `how.jobs` at a time. A bound reached
// is returned as it is. After a stop (how.stop) no flight starts, and the flown answer means nothing.
struct FarthestCheck {
    double staticM = 0;
    double flownM = 0;
};
QString farthestStation(const RunPlan& plan, double fromSpan, double height, const EnvelopeCheckSettings& how,
    FarthestCheck& out);

// The check's CSV: a header, then a row per station.
std::string stationCheckHeader();
void appendStationCheckRow(std::string& out, const StationCheck& c);
