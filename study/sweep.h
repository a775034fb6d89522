#pragma once

#include <QStringList>

#include <cstdio>

#include <utility>
#include <vector>

// What a sweep's --plot draws: a report figure against the last varied member, one curve per
// combination of the others. Plain data: the program that links the plotting code draws it.
struct SweepCurves {
    QString path;
    QString xName;                                          // the last varied member
    QString yName;                                          // the report's key
    QStringList labels;                                     // one per curve: "batteryMass=9"
    std::vector<std::vector<std::pair<double, double>>> xy; // per curve, in case order
};
// Draws the curves; an empty string or the problem, naming the file.
using SweepPlotter = QString (*)(const SweepCurves& curves);

// `vintorel-sim sweep …`: many independent flights, one CSV row each, on every core; also the
// merging of shard outputs. `arguments` as QCoreApplication::arguments(), "sweep" second.
// Writes the rows to `out`, messages to standard error; returns the exit status. Without a
// plotter, --plot is refused.
int runSweep(const QStringList& arguments, std::FILE* out = stdout, SweepPlotter plotter = nullptr);
