#pragma once

#include <QStringList>

// `vintorel-sim envelope --span FROM:TO:STEP --height FROM:TO:STEP [--set NAME=VALUE …]
// [--image FILE.png --field power|tension|voltage --size WxH] [--verify N [--jobs N]]`: where the
// tethered craft can hold station, as CSV on standard output, and optionally as a heat map, which
// needs the widgets application; or N stations of the grid flown beside their static trims. `arguments`: the
// program, then the command's own. Returns the exit status.
int runEnvelope(const QStringList& arguments);
