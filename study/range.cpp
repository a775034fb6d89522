#include "range.h"

#include "safefile.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Digits after the decimal point of a number as written, less its exponent: "0.25" 2, "5" 0,
// "1.5e-3" 4.
int decimalsWritten(const QString& text)
{
    QString mantissa = text.trimmed().toLower();
    int exponent = 0;
    const int e = mantissa.indexOf('e');
    if (e >= 0) {
        exponent = mantissa.mid(e + 1).toInt();
        mantissa.truncate(e);
    }
    const int point = mantissa.indexOf('.');
    const int digits = point < 0 ? 0 : mantissa.size() - point - 1;
    return std::clamp(digits - exponent, 0, 17);
}

} // namespace

QString rangeValues(const QString& text, std::size_t mostValues, std::vector<double>& values)
{
    const QStringList parts = text.split(':');
    double v[3] = {0, 0, 0};
    bool ok = parts.size() == 3;
    for (int i = 0; ok && i < 3; ++i) {
        v[i] = parts[i].trimmed().toDouble(&ok);
        ok = ok && std::isfinite(v[i]);
    }
    if (!ok)
        return QStringLiteral("expected FROM:TO:STEP of three finite numbers, got \"%1\"")
            .arg(fileio::excerpt(text.trimmed()));
    const double from = v[0], to = v[1], step = v[2];
    if (step == 0)
        return QStringLiteral("STEP must not be 0");
    // Ends near the largest doubles overflow TO − FROM though the count is small; TO/STEP − FROM/STEP
    // cannot both overflow then, as the ends lie on either side of 0.
    double steps = (to - from) / step;
    if (std::isinf(to - from))
        steps = to / step - from / step;
    if (steps < -1e-9)
        return QStringLiteral("STEP does not lead from FROM to TO");
    if (steps >= double(mostValues))
        return QStringLiteral("more than %1 values").arg(mostValues);
    const std::size_t n = std::size_t(std::floor(steps + 1e-9)) + 1;
    if (n > mostValues)
        return QStringLiteral("more than %1 values").arg(mostValues);
    const int decimals = std::max(decimalsWritten(parts[0]), decimalsWritten(parts[2]));
    std::vector<double> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        double exact = from + double(i) * step;
        if (!std::isfinite(exact)) // i·STEP overflows on its own where the span is near the largest doubles
            exact = std::fma(double(i), step, from);
        const double value = QString::number(exact, 'f', decimals).toDouble();
        out.push_back(value == 0 ? 0.0 : value); // no -0
    }
    values = std::move(out);
    return {};
}
