#pragma once

#include "flight.h"
#include "plan.h"

#include <QString>

#include <string>
#include <vector>

struct Field;

// One CSV column: a member of the record, one of the run's own counters, or a value derived from
// the record (always in SI).
struct Column {
    enum Source { Tick, Time, Battery, Member, Derived };
    QString header;
    Source source;
    const Field* field;                            // for Member
    bool blankWhileDisconnected;                   // the default cable tension column
    double (*derive)(const SimState& s) = nullptr; // for Derived
};

// The columns the plan asks for; an empty string or the problem (an unknown name).
QString resolveColumns(const RunPlan& plan, const Flight& flight, std::vector<Column>& out);

// Shortest text that reads back to the same double; plain decimals from 1e-5 up to 1e17.
void appendNumber(std::string& out, double value);

void appendHeader(std::string& out, const std::vector<Column>& columns);
// The column's value at this moment; `s` the flight's record.
double columnValue(const Column& c, const Flight& flight, const SimState& s, Units units);
void appendRow(std::string& out, const std::vector<Column>& columns, const Flight& flight, Units units);
