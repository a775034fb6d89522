#include "plan.h"

#include "parameterset.h"
#include "safefile.h"

#include <algorithm>
#include <iterator>

bool isStopCondition(Warning w)
{
    return w == Warning::BatteryEmpty || w == Warning::TouchedDown || w == Warning::Inverted
        || w == Warning::BatteryReserve || w == Warning::BatteryCutoff;
}

bool isOfferedRate(int rate)
{
    static const int rates[] = {1, 2, 5, 10, 20, 25, 40, 50};
    return std::find(std::begin(rates), std::end(rates), rate) != std::end(rates);
}

QString readParameterFile(const QString& path, std::vector<Assignment>& out)
{
    std::vector<SetLine> lines;
    const SetFileProblem problem = readParameterSet(path, lines);
    switch (problem.kind) {
    case SetFileProblem::Unreadable:
        return QStringLiteral("cannot read parameter file %1: %2").arg(fileio::excerpt(path), problem.detail);
    case SetFileProblem::NotAnAssignment:
        return QStringLiteral("%1:%2: expected NAME = VALUE, got \"%3\"")
            .arg(fileio::excerpt(path), QString::number(problem.line), fileio::excerpt(problem.detail));
    case SetFileProblem::NotText:
        return QStringLiteral("%1:%2: %3")
            .arg(fileio::excerpt(path), QString::number(problem.line), problem.detail);
    case SetFileProblem::None:
        break;
    }
    for (const SetLine& l : lines)
        out.push_back({l.name, l.value, false,
            QStringLiteral("%1:%2").arg(fileio::excerpt(path), QString::number(l.line))});
    return {};
}
