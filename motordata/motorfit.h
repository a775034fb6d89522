#pragma once

#include "cubicfit.h"
#include "standfile.h"

#include <QString>

#include <vector>

namespace motordata {

// One quantity of a stand file with its cubic.
struct QuantityFit {
    Series series;
    CubicFit fit;
};

// Fits each series of `data` (checked by the reader: at least four distinct duties).
// Returns an empty string, or the problem when a fit gives numbers that are not finite
// (values near the limits of a double); `out` is left as it was on a problem.
QString fitStand(const StandData& data, const QString& name, std::vector<QuantityFit>& out,
    Language language = Language::English);

// Reads and fits a stand file in one go, for the runner and the window alike.
QString fitStandFile(const QString& path, std::vector<QuantityFit>& out,
    QStringList* ignoredColumns = nullptr, Language language = Language::English);

// Record member names of the four coefficients, k3 first: "liftPoly[0]" … "liftPoly[3]".
QString coefficientName(Quantity q, int element);

} // namespace motordata
