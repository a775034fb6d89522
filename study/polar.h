#pragma once

#include "SimState.h"
#include "plan.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

// Power against airspeed: the craft trimmed in steady level flight at each airspeed, free (moving
// through still air) or on the tether at a station (held still in a steady wind), with the forces
// the tick applies: the motors' stand outputs, through the rotors in the air while that model is on,
// the rotors' drag, the body's drag, the cable's pull and the weight.

// Where the polar is flown.
struct PolarStation {
    bool tethered = false; // on the cable, held still at (span, 0, height) in a wind; else free
    double span = 0;       // m from the mast foot
    double height = 0;     // m above the ground
};

// One airspeed's trim. The controller holds the body level, and no air force here has a moment
// about the centre in level flight (the hubs and the body's drag act in its plane), so the body's
// pitch is 0; the tilting pair at their one duty, turned to balance the horizontal pull, the four
// fixed motors at the duty that lifts the rest, the craft's nose turned so the pair push against it.
struct PolarPoint {
    double speed = 0;       // m/s, the air's speed past the craft
    bool trimmed = false;   // the forces balance at some duties and tilt (the values below are that trim)
    bool feasible = false;  // trimmed, and within the controller's authority
    std::string reason;     // why not feasible: "tilt", "lift", "descend", "reach", "shape-lost",
                            // "electrics", "unsolved"; "" where it is
    double fixedDuty = 0;   // duty of the four fixed motors
    double tiltDuty = 0;    // duty of the tilting pair
    double tiltDeg = 0;     // deg, the tilting pair's thrust from vertical, forwards
    double pitchDeg = 0;    // deg, the body's pitch
    double yawDeg = 0;      // deg, the nose from the direction of flight (into the wind on the tether)
    double powerW = 0;      // W electrical, all six motors
    double thrustN = 0;     // N, the six rotors' thrust summed
    double rotorDragN = 0;  // N, the size of the rotors' drag (H-forces) summed
    double bodyDragN = 0;   // N, the size of the body's drag
    bool cableKnown = true; // the cable's pull is known: off the cable it is none (0), beyond its reach
                            // or without a shape in the wind unknown
    double cableHorizN = 0; // N, the cable's horizontal pull on the craft (0 off the cable)
    double cableVertN = 0;  // N, its downward pull
};

// The trim at `speed` m/s, the air coming from `headingDeg` (world, deg; the direction of flight,
// or the one the wind blows towards on the tether), from the record `s` as a flight starts it.
PolarPoint polarPoint(const SimState& s, const PolarStation& station, double speed, double headingDeg);

// The speeds the table marks: the least power (best endurance), the least power per speed (best
// range: the tangent from the origin) and the largest feasible speed; each the index of its row,
// none where no feasible row has one (best range needs a speed above 0).
struct PolarMarks {
    std::optional<std::size_t> bestEndurance, bestRange, largest;
};
PolarMarks polarMarks(const std::vector<PolarPoint>& points);

// The polar of a flight of `plan` as it starts (the panel's conversions and ranges): tethered when
// the record's cable is connected, at `span`/`height` or, without them, at the record's position.
// An empty string or the problem, which leaves `out` unchanged.
QString polarOf(const RunPlan& plan, const std::vector<double>& speeds, double headingDeg,
    std::optional<double> span, std::optional<double> height, std::vector<PolarPoint>& out);

// The speeds FROM:TO:STEP as rangeValues reads them, upwards from 0 and at most 10 000 of them: an
// empty string or the problem.
QString polarSpeeds(const QString& text, std::vector<double>& speeds);

// The polar as CSV: the header (polarColumns(), then the reason), a line per speed, numbers as the
// flight's CSV writes them; the trim's values are empty cells where there is no trim.
QStringList polarColumns();
std::string polarCsv(const std::vector<PolarPoint>& points);
// The marks as the '#' lines that follow the rows: each speed, its power (W, to 0.1) and for the best
// range the power per speed (J/m); "none" where no feasible row has it.
std::string polarSummary(const std::vector<PolarPoint>& points);
