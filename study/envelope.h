#pragma once

#include "plan.h"
#include "station_envelope.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// How envelopeOf() works through the grid and hands its positions over as they are done.
struct EnvelopeStream {
    int jobs = 0; // positions computed at a time; 0: the cores this process may use
    // Asked on the calling thread at least every 50 ms while positions are computed; true, and no
    // position starts any more (those under way are finished and handed over).
    std::function<bool()> stop;
    // Each position in grid order, on the calling thread, as soon as it and all before it are done;
    // `more`: the next one is done too, so a writer may gather rows. False ends the work there.
    std::function<bool(const tether::StationPoint& point, bool more)> point;
    bool keepPoints = true; // the positions handed over also go into the envelope's points
};

// Where the tethered craft can hold station, with the record a flight of `plan` starts from (the
// panel's conversions and ranges): the plan's settings, then every position of the grid, each one
// exactly as tether::computeEnvelope() computes it. An empty string or the input problem, which
// leaves `out` unchanged. `withMaxWind`: each point's largest wind too.
QString envelopeOf(const RunPlan& plan, const std::vector<double>& spans, const std::vector<double>& heights,
    tether::Envelope& out, bool withMaxWind = false, const EnvelopeStream& stream = {});

// A grid axis, FROM:TO:STEP as rangeValues reads it, upwards and at most tether::maxRangeValues
// long: an empty string or the problem.
QString envelopeAxis(const QString& text, std::vector<double>& values);

// The names of the envelope's quantities, as its CSV's header names them.
QStringList envelopeColumns();
// The quantities at one position, in envelopeColumns() order, none where one does not exist there:
// the cable's forces beyond its reach, the cable on the ground with the free catenary (which
// knows no ground, `groundContact` false), the duties and power without a trim. feasible is 1 or 0;
// maxWind (m/s at 10 m) only where the largest wind was searched for (--field maxWind).
std::vector<std::optional<double>> envelopeValues(const tether::StationPoint& p, bool groundContact);

// The envelope as CSV: the header, then a line per position (envelopeColumns(), then infeasibleBy:
// tether::infeasibleBy's word), spans varying fastest, numbers as the
// flight's CSV writes them; a quantity that does not exist at a position is an empty cell.
std::string envelopeCsv(const tether::Envelope& envelope);
// The same a line at a time: the header, and the row of one position.
std::string envelopeHeader();
void appendEnvelopeRow(std::string& out, const tether::StationPoint& p, bool groundContact);
