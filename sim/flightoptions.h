#pragma once

#include "plan.h"

#include <QString>
#include <QStringList>

// What the command line asks for. Parameter files are read here too, so every input problem is
// known before the run starts.
struct ParseOutcome {
    enum { Run, Help, Version, List, Error } action;
    QString message; // the problem, or the help or version text
};
// `arguments` as QCoreApplication::arguments(): the program first.
ParseOutcome parseCommandLine(const QStringList& arguments, RunPlan& plan);
