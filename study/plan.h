#pragma once

#include "flightcsv.h"
#include "report.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One change to the record requested on the command line or in a parameter file.
struct Assignment {
    QString name;   // member name, or a panel input without a member ("escResponseMs")
    QString text;   // the value as written
    bool raw;       // store as is, without the panel's conversion
    QString origin; // where it was written, for messages: "--set", "FILE:LINE", "--at 10"
};

// A change applied before the first tick that starts at or after `atSeconds` of simulated time.
struct ScriptedChange {
    double atSeconds;
    Assignment change;
};

// Everything a flight needs, as the command line or a study gives it; values are checked later
// against the record (see Flight), before any output.
struct RunPlan {
    int rate = 50;           // ticks/s at the start
    bool countTicks = false; // run `ticks` ticks instead of `seconds`
    long long ticks = 0;
    double seconds = 10;                  // s of simulated time
    std::vector<Assignment> settings;     // parameter file first, then --set/--raw in command-line order
    QStringList inputFiles;               // --params, battery curve and --cases files: no output over them
    std::vector<ScriptedChange> scripted; // sorted by time, equal times in command-line order
    long long every = 0;                  // ticks between rows; 0: one row per simulated second
    QStringList columns;                  // empty: the default columns
    Units units = Units::SI;
    bool unitRow = false; // a second header row with each column's unit
    bool summary = false;
    std::vector<Warning> until; // stop at the first tick where one of these has happened
    QString reportPath;         // JSON report; empty: none
    bool progress = false;      // a progress line on standard error even when it is no terminal
    QString plotPath;           // plot file, .png or .svg; empty: none
    QStringList plotColumns;    // the columns to plot; empty: the CSV's, without tick and time
    QString writeParamsPath;    // the panel's inputs as flown, as the window saves them; empty: none
    // Where the report's hold and wind statistics begin, set into the record's inputs after the
    // settings; none: as the settings leave them (from the start by default).
    std::optional<StatisticsStart> statsFrom;
};

// The flight's clock counts milliseconds, at most 1000 a tick, and compares them with the flight's
// length as a double: up to 2^53 ms it counts exactly. Longer runs (some 285 000 simulated years)
// are refused, in ticks and in seconds alike.
constexpr long long longestRun = (1LL << 53) / 1000;

// Above this many cases a sweep is more likely a mistyped range than a study: it needs forcing.
constexpr long long casesWithoutForce = 1'000'000;

// The events --until takes: battery-empty, touched-down, inverted, battery-reserve, battery-cutoff.
bool isStopCondition(Warning w);

// The eight rates the rate box offers.
bool isOfferedRate(int rate);

// Reads a parameter file: "NAME = VALUE" per line, '#' starts a comment. Appends to `out`.
// Returns an empty string or the problem, with the file and line.
QString readParameterFile(const QString& path, std::vector<Assignment>& out);

// The checks of a flight's and a sweep's options, one definition for the command line and the
// Python module. Each reads a value as typed, fills `out` and returns an empty string, or returns
// the problem naming the value as `option` ("--seconds" on the command line, "seconds" in Python).
QString readRate(const QString& text, int& out);
QString readTicks(const QString& option, const QString& text, long long& out);
QString readSeconds(const QString& option, const QString& text, double& out);
QString readEvery(const QString& option, const QString& text, long long& out); // ticks between rows
QString readStopCondition(const QString& option, const QString& text, Warning& out);
QString readStatsFrom(
    const QString& option, const QString& text, std::optional<StatisticsStart>& out);  // SECONDS or an event
QString readScripted(const QString& option, const QString& text, ScriptedChange& out); // SECONDS:NAME=VALUE
// A comma-separated list of names; an empty item is refused rather than read as a column.
QString readNames(const QString& option, const QString& text, QStringList& out);
QString readJobs(const QString& option, const QString& text, int& out); // cases flown at a time
// A sweep needs a case, and more than casesWithoutForce only when forced. `optionPrefix` is what
// the option names start with: "--" on the command line.
QString checkCaseCount(long long count, bool forced, const QString& optionPrefix);

// "NAME=VALUE" with both sides trimmed; false when there is no '=' or no name.
bool splitAssignment(const QString& text, QString& name, QString& value);
