#pragma once

#include "plan.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// The options that say what a flight is: its rate, length, end conditions and settings. One
// definition serves a single flight and every case of a sweep; the commands that only start a
// record from the settings (envelope, wind) take the settings' part of it.
class FlightOptions {
public:
    enum Parts {
        Settings = 1,    // --params, --set, --raw
        WholeFlight = 3, // and --rate, --ticks, --seconds, --until, --at, --stats-from
    };
    // Adds the options to the parser.
    explicit FlightOptions(QCommandLineParser& parser, Parts parts = WholeFlight);

    // Reads the parsed options into `plan`: an empty string or the first problem. Parameter files
    // are read here, so every input problem is known before the flight starts.
    QString read(const QCommandLineParser& parser, RunPlan& plan) const;
    QString readTiming(const QCommandLineParser& parser, RunPlan& plan) const; // rate, ticks, seconds
    QString readSettings(
        const QCommandLineParser& parser, RunPlan& plan) const; // until, params, set, raw, at

private:
    Parts parts;
    QCommandLineOption rate, ticks, seconds, until, params, set, raw, at, statsFrom;
};

// What the command line of a single flight asks for.
struct ParseOutcome {
    enum { Run, Help, Version, List, ListColumns, Error } action;
    QString message; // the problem, or the help or version text
};
// `arguments` as QCoreApplication::arguments(): the program first.
ParseOutcome parseCommandLine(const QStringList& arguments, RunPlan& plan);
