#pragma once

#include "SimState.h"
#include "inputs.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstddef>
#include <vector>

// The corners of a model's inputs: every combination of each named input at the lowest or the
// highest value a flight accepts for it. An end at infinity (a line edit) is taken as ±1e6, a large
// finite number the models must survive as well.
namespace testkit {

constexpr double farEnd = 1e6;

inline double acceptedEnd(const Input& row, bool highest)
{
    const AcceptedRange range = acceptedRange(row);
    const double end = highest ? range.highest : range.lowest;
    return std::isinf(end) ? (end > 0 ? farEnd : -farEnd) : end;
}

// Whether every named input has a finite accepted range.
inline bool allBounded(const QStringList& names)
{
    for (const QString& name : names) {
        const AcceptedRange range = acceptedRange(*findInput(name));
        if (std::isinf(range.lowest) || std::isinf(range.highest))
            return false;
    }
    return true;
}

// Calls visit(corner, description) for each of the 2^n corners, each a copy of `base` with the
// inputs entered in the order named, as the panel enters them; the description ("windSpeed=100
// windShearExponent=-1e+06") names the corner in a message. A name not in the catalogue is a fault
// of the test, and stops it.
template <class Visit> void forEachCorner(const SimState& base, const QStringList& names, Visit visit)
{
    std::vector<const Input*> rows;
    for (const QString& name : names) {
        rows.push_back(findInput(name));
        if (!rows.back())
            qFatal("no input %s", qPrintable(name));
    }
    for (unsigned long corner = 0; corner < (1ul << rows.size()); ++corner) {
        SimState s = base;
        QString description;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const double v = acceptedEnd(*rows[k], (corner >> k) & 1);
            rows[k]->apply(s, v);
            description += QStringLiteral("%1=%2 ").arg(QLatin1String(rows[k]->name)).arg(v);
        }
        visit(s, description.trimmed());
    }
}

} // namespace testkit
