#pragma once

#include <QStringList>

// `vintorel-sim polar --speeds FROM:TO:STEP [--heading DEG] [--span M --height M] [--set NAME=VALUE …]
// [--params FILE] [--image FILE.png]`: the craft trimmed in steady level flight at each airspeed, as
// CSV on standard output with the best-endurance, best-range and largest speeds in '#' lines, and
// optionally the power against the speed drawn, which needs the widgets application. `arguments`:
// the program, then the command's own. Returns the exit status.
int runPolar(const QStringList& arguments);
