#pragma once

#include <QStringList>

// `vintorel-sim sweep …`: many independent flights, one CSV row each, on every core; also the
// merging of shard outputs. `arguments` as QCoreApplication::arguments(), "sweep" second.
// Returns the exit status.
int runSweep(const QStringList& arguments);
