/*
 * Takes a stand CSV to one cubic per measured quantity, passing on the first problem met as a
 * message instead.
 */
#include "motorfit.h"

#include <cmath>

namespace motordata {

QString fitStand(const StandData& data, const QString& name, std::vector<QuantityFit>& out, Language language)
{
    // Fits gather in a local list, so a failure at a later series discards the earlier ones and
    // leaves the caller's list alone.
    std::vector<QuantityFit> fits;
    for (const Series& s : data.series) {
        QuantityFit f {s, fitCubic(s.duty, s.value)};
        // Finite cells don't guarantee a finite fit: a residual beyond about 1.4e154 overflows
        // when squared and makes the RMS infinite.
        bool finite = std::isfinite(f.fit.rmsResidual) && std::isfinite(f.fit.rSquared);
        for (double k : f.fit.coefficients)
            finite = finite && std::isfinite(k);
        if (!finite)
            return language == Language::Russian
                ? QStringLiteral("%1: %2 из %3 не даёт конечной кубической: значения слишком велики")
                      .arg(name, QString::fromUtf8(russianQuantityName(s.quantity)), s.source)
                : QStringLiteral("%1: the %2 from %3 gives no finite cubic: its values are too large")
                      .arg(name, QLatin1String(quantityName(s.quantity)), s.source);
        fits.push_back(std::move(f));
    }
    out = std::move(fits);
    return {};
}

QString fitStandFile(
    const QString& path, std::vector<QuantityFit>& out, QStringList* ignoredColumns, Language language)
{
    StandData data;
    QString problem = readStandFile(path, data, language);
    if (problem.isEmpty())
        problem = fitStand(data, path, out, language);
    // The caller's list is written only after both reading and fitting succeed.
    if (problem.isEmpty() && ignoredColumns)
        *ignoredColumns = data.ignoredColumns;
    return problem;
}

QString coefficientName(Quantity q, int element)
{
    return QStringLiteral("%1[%2]").arg(QLatin1String(polyName(q))).arg(element);
}

} // namespace motordata
