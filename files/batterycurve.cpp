/*
 * Turns a user's charge and voltage text into a checked CellTable and copies it into the fixed
 * arrays of SimState. readBatteryCurve loads the bytes and hands them to parseBatteryCurve, which
 * stops at the first bad line and returns a CurveProblem. Storing is a separate call, for the
 * caller to make once that result is empty. The two path functions undo each other, so a parameter
 * set can name its curve relative to its own folder.
 */
#include "batterycurve.h"

#include "battery.h"
#include "safefile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

const QString batteryCurveName = QStringLiteral("batteryCurve");

namespace {

constexpr qint64 largestFile = 1 << 20; // bytes: a curve has at most a few dozen short lines
constexpr std::size_t mostPoints = std::tuple_size<decltype(SimState::batteryCurveSoc)>::value;

QStringList cellsOf(const QString& line)
{
    // Comma and semicolon both separate, even within one line, so a decimal comma cannot be used:
    // "50;3,7" splits into three cells and is refused.
    static const QRegularExpression separator(QStringLiteral("\\s*[,;]\\s*"));
    return line.split(separator);
}

bool twoNumbers(const QStringList& cells, double& soc, double& volts)
{
    if (cells.size() != 2)
        return false;
    bool okSoc = false, okVolts = false;
    soc = cells[0].trimmed().toDouble(&okSoc);
    volts = cells[1].trimmed().toDouble(&okVolts);
    return okSoc && okVolts && std::isfinite(soc) && std::isfinite(volts);
}

// A header names the columns: no cell of it reads as a number, "nan" and "inf" included.
bool noNumbers(const QStringList& cells)
{
    return std::none_of(cells.begin(), cells.end(), [](const QString& cell) {
        bool ok = false;
        cell.trimmed().toDouble(&ok);
        return ok;
    });
}

} // namespace

CurveProblem parseBatteryCurve(const QByteArray& text, const QString& path, CellTable& out)
{
    const QStringList lines = QString::fromUtf8(text).split('\n');
    CellTable table;
    // Cleared by the first line with content, header or point, so a second line of names is
    // refused as NotAPoint.
    bool headerAllowed = true;
    for (int i = 0; i < lines.size(); ++i) {
        const auto fail = [&](CurveProblem::Kind kind, double value = 0, const QString& cell = {}) {
            CurveProblem problem;
            problem.kind = kind;
            problem.path = fileio::excerpt(path);
            problem.line = i + 1;
            problem.value = value;
            problem.cell = fileio::excerpt(cell);
            return problem;
        };
        const QString line = fileio::withoutComment(lines[i]);
        if (line.isEmpty())
            continue;
        double soc = 0, volts = 0;
        const QStringList cells = cellsOf(line);
        if (!twoNumbers(cells, soc, volts)) {
            if (headerAllowed && noNumbers(cells)) {
                headerAllowed = false;
                continue;
            }
            return fail(CurveProblem::NotAPoint, 0, line);
        }
        headerAllowed = false;
        if (soc < 0 || soc > 100)
            return fail(CurveProblem::ChargeOutside, soc);
        if (!(volts > 0))
            return fail(CurveProblem::VoltageNotPositive, volts);
        if (table.soc.size() == mostPoints)
            return fail(CurveProblem::TooManyPoints, double(mostPoints));
        const std::size_t n = table.soc.size();
        if (n >= 1) {
            // The first step fixes the direction; every later one keeps it, and the voltage follows.
            const double step = soc - table.soc[n - 1];
            // With one point stored, the new step is its own reference; later the first two points
            // are. Charges 100, 80, 90 give rise -20 and step 10, so the third is refused, as is a
            // repeated charge (step 0).
            const double rise = n >= 2 ? table.soc[1] - table.soc[0] : step;
            if (step == 0 || (rise > 0) != (step > 0))
                return fail(CurveProblem::ChargeNotMonotonic, soc);
            const double dv = volts - table.volts[n - 1];
            // Equal voltages pass, so a flat stretch is allowed. In a falling file, 90 % at 4.1 V
            // followed by 80 % at 4.2 V is refused: step is -10 but dv is positive.
            if ((step > 0 && dv < 0) || (step < 0 && dv > 0))
                return fail(CurveProblem::VoltageFalls, volts);
        }
        table.soc.push_back(soc);
        table.volts.push_back(volts);
    }
    if (table.soc.size() < 2) {
        CurveProblem problem;
        problem.kind = CurveProblem::TooFewPoints;
        problem.path = fileio::excerpt(path);
        problem.value = double(table.soc.size());
        return problem;
    }
    // The order is strict by now, so the two ends tell the direction. Both columns are reversed to
    // keep each charge with its voltage.
    if (table.soc.front() > table.soc.back()) {
        std::reverse(table.soc.begin(), table.soc.end());
        std::reverse(table.volts.begin(), table.volts.end());
    }
    out = std::move(table);
    return {};
}

CurveProblem readBatteryCurve(const QString& path, CellTable& out)
{
    QByteArray text;
    const fileio::Problem problem = fileio::readInput(path, largestFile, text);
    if (!problem.isEmpty()) {
        CurveProblem unreadable;
        unreadable.kind = CurveProblem::Unreadable;
        unreadable.path = fileio::excerpt(path);
        unreadable.file = problem;
        return unreadable;
    }
    return parseBatteryCurve(text, path, out);
}

QString CurveProblem::text() const
{
    const auto atLine = [this](const QString& what) {
        // One arg() call fills the three places in a single pass, so a "%2" inside the path or the
        // quoted cell is not taken for a place marker.
        return QStringLiteral("%1:%2: %3").arg(path, QString::number(line), what);
    };
    switch (kind) {
    case None:
        return {};
    case Unreadable:
        return QStringLiteral("cannot read curve file %1: %2").arg(path, QString(file));
    case NotAPoint:
        return atLine(QStringLiteral("expected a state of charge in % and a voltage, got \"%1\"").arg(cell));
    case ChargeOutside:
        return atLine(QStringLiteral("state of charge %1 % outside 0 … 100").arg(value));
    case VoltageNotPositive:
        return atLine(QStringLiteral("voltage %1 V: expected above 0").arg(value));
    case TooManyPoints:
        return atLine(QStringLiteral("more than %1 points").arg(value));
    case ChargeNotMonotonic:
        return atLine(QStringLiteral("state of charge %1 %: not monotonic").arg(value));
    case VoltageFalls:
        return atLine(QStringLiteral("voltage %1 V falls as the charge rises: not monotonic").arg(value));
    case TooFewPoints:
        return QStringLiteral("%1: a curve needs at least 2 points, found %2").arg(path).arg(value);
    }
    return {};
}

void storeBatteryCurve(SimState& s, const CellTable& table)
{
    // Both columns must be equally long, as the parser leaves them, because n comes from soc
    // alone. The arrays are cleared first so that a shorter curve leaves no points of a longer one
    // behind.
    const std::size_t n = std::min(table.soc.size(), mostPoints);
    s.batteryCurveSoc.fill(0);
    s.batteryCurveVolts.fill(0);
    std::copy_n(table.soc.begin(), n, s.batteryCurveSoc.begin());
    std::copy_n(table.volts.begin(), n, s.batteryCurveVolts.begin());
    s.batteryCurvePoints = int(n);
    s.batteryChemistry = userChemistry;
}

QString curvePathFromSet(const QString& setPath, const QString& named)
{
    if (named.isEmpty() || QFileInfo(named).isAbsolute() || setPath == QLatin1String("-"))
        return named;
    // Set "sets/a.txt" naming "../curves/x.csv" gives "curves/x.csv", which the current folder can
    // open.
    return QDir::cleanPath(QFileInfo(setPath).path() + QLatin1Char('/') + named);
}

QString curvePathForSet(const QString& setPath, const QString& path)
{
    const QFileInfo target(setPath);
    // A set written to a device or a FIFO has no folder of its own to be read from.
    if (path.isEmpty() || (target.exists() && !target.isFile()))
        return path;
    // The reverse step: "curves/x.csv" for set "sets/a.txt" becomes "../curves/x.csv". Both sides
    // are made absolute first, so the set file need not exist yet.
    return QDir(target.absolutePath()).relativeFilePath(QFileInfo(path).absoluteFilePath());
}
