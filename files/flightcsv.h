#pragma once

#include "SimState.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

struct Field;

// Per-tick members in SI, as the read-outs show them, or as stored.
enum class Units { SI, Raw };

// One CSV column: a member of the record, one of the flight's own counters, or a value derived
// from the record (always in SI).
struct Column {
    enum Source { Tick, Time, Battery, Member, Derived };
    QString header;
    Source source;
    const Field* field;                            // for Member
    bool blankWhileDisconnected;                   // the default cable tension column
    double (*derive)(const SimState& s) = nullptr; // for Derived
    const char* unit = "";                         // for all but Member, whose field gives it
};

// What a row shows besides the record.
struct RowSource {
    long long tick;      // ticks flown
    long long elapsedMs; // ms of simulated time
    int batteryPercent;  // as the battery bar shows it
    const SimState& state;
};

// tick, time, the default members and battery; then the cable tension, blank while the cable is
// disconnected, when the cable takes part in the flight.
std::vector<Column> defaultColumns(bool withCableTension);

// tick, time, every member of the record, battery and the derived columns.
std::vector<Column> allColumns();

// Columns by name: "tick", "time", "battery", a member or a derived column. An empty string, or the first
// unknown name.
QString namedColumns(const QStringList& names, std::vector<Column>& out);

// Shortest text that reads back to the same double; plain decimals from 1e-5 up to 1e17.
void appendNumber(std::string& out, double value);

void appendHeader(std::string& out, const std::vector<Column>& columns);
// The column's unit: a member's in SI or as stored, the others' always the same.
QString columnUnit(const Column& c, Units units);
// The optional second header row: each column's unit, quoted where it holds a comma.
void appendUnitRow(std::string& out, const std::vector<Column>& columns, Units units);
// The column's value in the row (a blank cell aside).
double columnValue(const Column& c, const RowSource& row, Units units);
void appendRow(std::string& out, const std::vector<Column>& columns, const RowSource& row, Units units);
