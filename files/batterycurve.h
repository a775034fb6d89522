#pragma once

#include "SimState.h"
#include "safefile.h"

#include <QByteArray>
#include <QString>

#include <vector>

// One cell's open-circuit curve as a user writes it: a CSV file of "state of charge in %, volts" per
// line, comma or semicolon between them; '#' starts a comment, blank lines are skipped, and a first
// line that holds no number at all is the header. Rising or falling in the charge; stored rising.
struct CellTable {
    std::vector<double> soc;   // %, 0 … 100, strictly rising
    std::vector<double> volts; // V, one cell, above 0, never falling as the charge rises
};

// Why a curve file was refused, kept apart from its wording: the runner says it in English
// (text(), or the conversion to QString), the window in Russian.
struct CurveProblem {
    enum Kind {
        None,
        Unreadable,         // `file` says why
        NotAPoint,          // `line` holds no two numbers: `cell` is the line as read
        ChargeOutside,      // `value`: a state of charge outside 0 … 100 %
        VoltageNotPositive, // `value`: V
        TooManyPoints,      // `value`: the most a curve holds
        ChargeNotMonotonic, // `value`: the state of charge that breaks the order
        VoltageFalls,       // `value`: the voltage that falls as the charge rises
        TooFewPoints,       // `value`: the points found
    };
    Kind kind = None;
    QString path; // as given, cut short for quoting
    int line = 0; // 1-based; 0 for a problem of the whole file
    double value = 0;
    QString cell;
    fileio::Problem file;

    bool isEmpty() const { return kind == None; }
    // "FILE:LINE: what"; the whole-file problems (unreadable, too few points) name the file only.
    QString text() const;
    operator QString() const { return text(); }
};

// Empty on success, when `out` holds the table; otherwise `out` is left as it was.
CurveProblem parseBatteryCurve(const QByteArray& text, const QString& path, CellTable& out);
CurveProblem readBatteryCurve(const QString& path, CellTable& out);

// The name a parameter set and the runner give the file: "batteryCurve = FILE".
extern const QString batteryCurveName;

// A curve file as a parameter set at `setPath` names it: a relative name is found from the set's
// folder (from the current one for a set read from standard input, "-"), so a set handed over with
// its curve loads wherever the two are.
QString curvePathFromSet(const QString& setPath, const QString& named);
// The name a set written to `setPath` gives the curve file the current folder finds at `path`:
// relative to the set's folder, so that the set reads it back from there.
QString curvePathForSet(const QString& setPath, const QString& path);

// Stores the table as the user's curve and chooses it (batteryChemistry).
// The table holds at most the record's points (readBatteryCurve refuses more).
void storeBatteryCurve(SimState& s, const CellTable& table);
