#pragma once

#include <QStringList>

#include <cstdio>

// `vintorel-sim sweep …`: many independent flights, one CSV row each, on every core; also the
// merging of shard outputs. `arguments` as QCoreApplication::arguments(), "sweep" second.
// Writes the rows to `out`, messages to standard error; returns the exit status.
int runSweep(const QStringList& arguments, std::FILE* out = stdout);
