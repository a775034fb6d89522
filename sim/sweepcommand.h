#pragma once

#include "sweep.h"

#include <QString>
#include <QStringList>

#include <cstdio>

// Draws a sweep's curves into the file; an empty string or the problem, naming the file.
using SweepPlotter = QString (*)(const QString& path, const SweepCurves& curves);

// `vintorel-sim sweep …`: many independent flights, one CSV row each, on every core; also the
// merging of shard outputs. `arguments`: the program, then the command's own.
// Writes the rows to `out`, messages to standard error; returns the exit status. Without a
// plotter, --plot is refused.
int runSweep(const QStringList& arguments, std::FILE* out = stdout, SweepPlotter plotter = nullptr);
