#pragma once

#include "SimState.h"
#include "cable_shape.h"
#include "lift_authority.h"
#include "tether_power.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tether {

// The craft held still and level at one position beside the mast, with the record's parameters and
// cable model, trimmed as the controller flies it (physics/lift_authority.h): the tilting pair at
// their duty, turned θ from the vertical just enough to balance the cable's horizontal pull H, the
// four fixed motors at the duty d that lifts the rest:
//   4·T(d) + 2·T(d_tilt)·cos θ = m·g + V,   2·T(d_tilt)·sin θ = H,
// with T the lift cubic; the motors then draw 4·P(d) + 2·P(d_tilt). The station is feasible where d
// lies within the controller's lift authority. With the wind on, V and H are those of the cable in
// that steady wind (physics/cable_drag.h) and H takes the wind's drag on the body too.
struct StationPoint {
    double span = 0;                   // m, horizontal distance from the mast foot
    double height = 0;                 // m, above the ground
    CableShape cable;                  // regime OutOfDomain: beyond the cable's reach (or no shape there)
    bool trimmed = false;              // a fixed duty within 0 … 1 balances the craft
    double duty = 0;                   // the four fixed motors' duty
    double tiltDuty = 0;               // the tilting pair's duty
    double tiltFromVertical = 0;       // rad, θ
    double power = 0;                  // W, all six motors
    TetherPower electrics;             // at that power, through the whole cable
    TrimLimit limit = TrimLimit::None; // what keeps the trim outside the controller's authority
    bool feasible = false;             // in reach, trimmed within the controller's authority and, with the
                                       // tether's electrics on, delivered
    // With the wind on: the cable in wind had no shape here, so nothing was trimmed against it and the
    // station is not feasible (the still-air pull would be no answer).
    bool cableShapeLost = false;
    double maxWind = -1;           // m/s, see maxWindAt; -1 where it was not asked for
    bool maxWindShapeLost = false; // maxWind ends where the cable in wind has no shape, not at the trim
};

StationPoint stationAt(const SimState& s, double span, double height);

// Why a station is not feasible: "reach" (beyond the cable), "shape-lost" (no cable shape in the
// wind), "tilt", "lift", "descend" or "hunt" (trimLimitCode), "electrics" (the tether does not deliver);
// "" where it is feasible.
const char* infeasibleBy(const StationPoint& p);

// m/s at 10 m: the strongest wind maxWindAt tries; a station feasible in it reads this.
constexpr double strongestWind = 60;

// m/s at 10 m: the largest steady wind, along the worst of eight headings, in which the station
// stays feasible (bisection to 0.01 m/s, at most strongestWind); 0 where it is not feasible in still
// air. A wind in which the cable has no shape is one the station does not hold; `shapeLost`, if
// given, says whether the answer ends at such a wind.
double maxWindAt(const SimState& s, double span, double height, bool* shapeLost = nullptr);

// Grid limits: so a mistyped step cannot ask for more memory than the machine has.
constexpr std::size_t maxRangeValues = 100000;
constexpr std::size_t maxGridPoints = 10000000;

struct Envelope {
    std::vector<double> spans;        // m
    std::vector<double> heights;      // m
    std::vector<StationPoint> points; // height-major: points[i·spans.size() + j] at heights[i], spans[j]
    bool groundContact = false;       // the physical cable, which knows the ground; else the free catenary
    const StationPoint& at(std::size_t heightIndex, std::size_t spanIndex) const
    {
        return points[heightIndex * spans.size() + spanIndex];
    }
};

// `withMaxWind`: each point's maxWind as well (some hundred trims a point).
Envelope computeEnvelope(const SimState& s, const std::vector<double>& spans,
    const std::vector<double>& heights, bool withMaxWind = false);

// What a heat map of the envelope shows.
enum class EnvelopeField { Power, Tension, Voltage, MaxWind };

// "power", "tension", "voltage" or "maxWind"; false for anything else.
bool parseEnvelopeField(const QString& text, EnvelopeField& field);

// The colour bar's title, with the unit.
QString fieldTitle(EnvelopeField field);

// The field at a point (motor power, cable tension at the craft, the craft's voltage); false where it
// does not exist there (no cable shape, no trim).
bool fieldValue(const StationPoint& p, EnvelopeField field, double& value);

} // namespace tether
