#pragma once

#include "plan.h"
#include "station_envelope.h"

#include <QString>

#include <string>
#include <vector>

// Where the tethered craft can hold station, with the record a flight of `plan` starts from (the
// panel's conversions and ranges): the plan's settings, then every position of the grid. An empty
// string or the input problem, which leaves `out` unchanged.
QString envelopeOf(const RunPlan& plan, const std::vector<double>& spans, const std::vector<double>& heights,
    tether::Envelope& out);

// The envelope as CSV: the header, then a line per position, spans varying fastest.
std::string envelopeCsv(const tether::Envelope& envelope);
