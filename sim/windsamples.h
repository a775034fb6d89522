#pragma once

#include <QStringList>

#include <cstdio>

// "vintorel-sim wind --height H --seconds S [--set NAME=VALUE]…": the wind field as a probe standing
// still at height H meets it, one row per tick, "time,u,v,w" in s and m/s along the world axes, so
// that it can be checked against the spectra. The inputs are the record's, with the wind switched on.
// `arguments`: the program, then the command's own. Returns the exit status; a refused command line
// writes one line on standard error and no CSV.
int runWindSamples(const QStringList& arguments, std::FILE* out);
