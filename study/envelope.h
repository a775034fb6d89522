#pragma once

#include "plan.h"
#include "station_envelope.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

// Where the tethered craft can hold station, with the record a flight of `plan` starts from (the
// panel's conversions and ranges): the plan's settings, then every position of the grid. An empty
// string or the input problem, which leaves `out` unchanged. `withMaxWind`: each point's largest
// wind too.
QString envelopeOf(const RunPlan& plan, const std::vector<double>& spans, const std::vector<double>& heights,
    tether::Envelope& out, bool withMaxWind = false);

// A grid axis, FROM:TO:STEP as rangeValues reads it, upwards and at most tether::maxRangeValues
// long: an empty string or the problem.
QString envelopeAxis(const QString& text, std::vector<double>& values);

// The names of the envelope's quantities, as its CSV's header names them.
QStringList envelopeColumns();
// The quantities at one position, in envelopeColumns() order, none where one does not exist there:
// the cable's forces beyond its reach, the cable on the ground with the free catenary (which
// knows no ground, `groundContact` false), the duty and power without a trim. feasible is 1 or 0.
std::vector<std::optional<double>> envelopeValues(const tether::StationPoint& p, bool groundContact);

// The envelope as CSV: the header, then a line per position, spans varying fastest, numbers as the
// flight's CSV writes them; a quantity that does not exist at a position is an empty cell.
std::string envelopeCsv(const tether::Envelope& envelope);
