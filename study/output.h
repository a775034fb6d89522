#pragma once

#include "flight.h"
#include "flightcsv.h"
#include "plan.h"

#include <QString>

#include <string>
#include <vector>

// The columns the plan asks for; an empty string or the problem (an unknown name).
QString resolveColumns(const RunPlan& plan, const Flight& flight, std::vector<Column>& out);

// The column's value at this moment; `s` the flight's record.
double columnValue(const Column& c, const Flight& flight, const SimState& s, Units units);

// The row of the flight as it stands.
void appendRow(std::string& out, const std::vector<Column>& columns, const Flight& flight, Units units);
// The same with `s` the flight's record, as a batch of ticks hands it over under the lock.
void appendRow(std::string& out, const std::vector<Column>& columns, const Flight& flight, const SimState& s,
    Units units);
