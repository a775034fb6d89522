#pragma once

#include "flightcsv.h"
#include "report.h"

#include <QString>
#include <QStringList>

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
    QStringList inputFiles;               // the --params files, which no output may overwrite
    std::vector<ScriptedChange> scripted; // sorted by time, equal times in command-line order
    long long every = 0;                  // ticks between rows; 0: one row per simulated second
    QStringList columns;                  // empty: the default columns
    Units units = Units::SI;
    bool summary = false;
    std::vector<Warning> until; // stop at the first tick where one of these has happened
    QString reportPath;         // JSON report; empty: none
    bool progress = false;      // a progress line on standard error even when it is no terminal
    QString plotPath;           // plot file, .png or .svg; empty: none
    QStringList plotColumns;    // the columns to plot; empty: the CSV's, without tick and time
    QString writeParamsPath;    // the panel's inputs as flown, as the window saves them; empty: none
};

// The events --until takes: battery-empty, touched-down, inverted, battery-reserve, battery-cutoff.
bool isStopCondition(Warning w);

// The eight rates the rate box offers.
bool isOfferedRate(int rate);

// Reads a parameter file: "NAME = VALUE" per line, '#' starts a comment. Appends to `out`.
// Returns an empty string or the problem, with the file and line.
QString readParameterFile(const QString& path, std::vector<Assignment>& out);
