/*
 * Collects the cases of a sweep, checks them before they are stored, and gives back the values of
 * a case by its number. The names go into varied; the values go either into axes, one list per
 * name to be multiplied out, or into rows, one list per case. Filled rows are what tells the two
 * forms apart, so the list must never hold both. Each way of filling it gathers into locals,
 * returns at the first problem and touches the members only in its last lines. addVary may be
 * called again to add a name, while the other two need an empty list.
 */
#include "cases.h"

#include "batterycurve.h"
#include "fields.h"
#include "flight.h"
#include "inputs.h"
#include "output.h"
#include "range.h"
#include "safefile.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

// Far more than any machine flies, small enough that counting cases never overflows.
constexpr long long mostCases = mostSweepCases;

// Turns a computed range value back into text, so that it passes the same check and is stored the
// same way as a value typed by hand.
QString shortest(double value)
{
    std::string text;
    appendNumber(text, value);
    return QString::fromStdString(text);
}

QString unquoted(const QString& cell)
{
    const QString t = cell.trimmed();
    // A lone quote mark is shorter than two characters and stays as it is. A pair with nothing
    // between becomes an empty cell, which the caller refuses as a missing name or value.
    if (t.size() >= 2 && t.startsWith('"') && t.endsWith('"'))
        return t.mid(1, t.size() - 2).trimmed();
    return t;
}

} // namespace

bool CaseList::isSettable(const QString& name)
{
    return name == QLatin1String("physicsRate") || name == batteryCurveName || findField(name)
        || findInput(name);
}

QString CaseList::addVary(const QString& text)
{
    const QString where = QStringLiteral("--vary %1: ").arg(fileio::excerpt(text));
    if (!rows.empty())
        return where + QStringLiteral("--vary and --cases exclude each other");
    // Only the first '=' separates, so a value may contain further ones. Without any, the name
    // stays empty and the test below refuses the text.
    const int eq = text.indexOf('=');
    const QString name = eq < 0 ? QString() : text.left(eq).trimmed();
    const QString valueList = text.mid(eq + 1).trimmed();
    if (name.isEmpty() || valueList.isEmpty())
        return where + QStringLiteral("expected NAME=FROM:TO:STEP or NAME=V1,V2,…");
    if (!isSettable(name))
        return where + QStringLiteral("unknown name \"%1\"").arg(fileio::excerpt(name));
    if (varied.contains(name))
        return where + QStringLiteral("%1 is varied twice").arg(fileio::excerpt(name));

    // A list of values and ranges: "1,2,5" or "0:12:2" or "0.0001,1:12:1".
    QStringList values;
    for (const QString& item : valueList.split(',')) {
        if (item.trimmed().isEmpty())
            return where + QStringLiteral("an empty value in the list");
        if (!item.contains(':')) {
            values << item.trimmed();
            const QString refused = checkValueAlone(QStringLiteral("--vary"), name, values.last());
            if (!refused.isEmpty())
                return refused;
            continue;
        }
        std::vector<double> range;
        const QString problem = rangeValues(item, std::size_t(mostCases), range);
        if (!problem.isEmpty())
            return where + problem;
        // Tested before the range is turned into text, so a list that is too long is refused
        // without building its strings.
        if (values.size() + double(range.size()) > double(mostCases))
            return where + QStringLiteral("more than %1 cases").arg(mostCases);
        for (double v : range) {
            values << shortest(v);
            const QString refused = checkValueAlone(QStringLiteral("--vary"), name, values.last());
            if (!refused.isEmpty())
                return refused;
        }
    }
    // Each case reads its curve file; one that cannot be read is refused before the first case.
    if (name == batteryCurveName)
        for (const QString& path : values) {
            CellTable table;
            const QString problem = readBatteryCurve(path, table);
            if (!problem.isEmpty())
                return where + problem;
        }
    // With 20,000 cases so far, a list of 6,000 values would make 120,000,000 and is refused.
    if (count() * double(values.size()) > double(mostCases))
        return where + QStringLiteral("more than %1 cases").arg(mostCases);
    // Names and axes grow together, after the last possible refusal: values() relies on axes[i]
    // belonging to varied[i].
    varied << name;
    axes.push_back(values);
    return {};
}

QString CaseList::readCasesFile(const QString& path)
{
    // Either member being filled means an earlier --vary or cases file, so this also refuses a
    // second file.
    if (!varied.isEmpty() || !rows.empty())
        return QStringLiteral("--cases %1: --vary and --cases exclude each other, and --cases comes once")
            .arg(fileio::excerpt(path));
    QByteArray bytes;
    const QString unreadable = fileio::readInput(path, fileio::inputFileLimit, bytes);
    if (!unreadable.isEmpty())
        return QStringLiteral("cannot read cases file %1: %2").arg(fileio::excerpt(path), unreadable);
    // A NUL or a byte that is no character would reach the flights, and the CSV, as garbage.
    fileio::NotText notText = fileio::NotText::None;
    if (const int line = fileio::firstLineNotText(bytes, notText))
        return QStringLiteral("%1:%2: %3")
            .arg(fileio::excerpt(path), QString::number(line), fileio::notTextReason(notText));
    QTextStream in(bytes);
    // Must precede the first read, or Qt 5 would decode the bytes with the locale's codec.
    in.setCodec("UTF-8");
    QStringList header;
    std::vector<QStringList> readRows;
    std::vector<int> readLines;
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Counted before blank lines and comments are skipped, so messages and origin() give the
        // line as an editor shows it.
        ++lineNumber;
        const QString where
            = QStringLiteral("%1:%2: ").arg(fileio::excerpt(path), QString::number(lineNumber));
        if (line.trimmed().isEmpty() || line.trimmed().startsWith('#'))
            continue;
        QStringList cells;
        for (const QString& cell : line.split(','))
            cells << unquoted(cell);
        // An empty header means it is still to come. That works because a name line has at least
        // one cell and empty names are refused, so the header is filled once it has been read.
        if (header.isEmpty()) {
            for (const QString& name : cells) {
                if (name.isEmpty())
                    return where + QStringLiteral("an empty name in the header");
                if (!isSettable(name))
                    return where + QStringLiteral("unknown name \"%1\"").arg(fileio::excerpt(name));
                if (header.contains(name))
                    return where
                        + QStringLiteral("%1 appears twice in the header").arg(fileio::excerpt(name));
                header << name;
            }
            continue;
        }
        // A trailing comma counts as one more, empty cell: "1,2," under two names has three values
        // and is refused.
        if (cells.size() != header.size())
            return where
                + QStringLiteral("%1 values for the %2 names of the header")
                      .arg(cells.size())
                      .arg(header.size());
        for (int i = 0; i < cells.size(); ++i) {
            if (cells[i].isEmpty())
                return where + QStringLiteral("no value for %1").arg(header[i]);
            // Refused before the first case flies, as a bad --set is.
            const QString refused = checkValueAlone(
                QStringLiteral("%1:%2").arg(fileio::excerpt(path), QString::number(lineNumber)), header[i],
                cells[i]);
            if (!refused.isEmpty())
                return refused;
        }
        // A curve file is found from the cases file's folder, as a parameter set's is, and read now.
        if (const int curve = header.indexOf(batteryCurveName); curve >= 0) {
            // The resolved path replaces the written one before the row is stored, so values()
            // returns the path that was checked here.
            cells[curve] = curvePathFromSet(path, cells[curve]);
            CellTable table;
            const QString problem = readBatteryCurve(cells[curve], table);
            if (!problem.isEmpty())
                return where + problem;
        }
        if (readRows.size() >= std::size_t(mostCases))
            return where + QStringLiteral("more than %1 cases").arg(mostCases);
        readRows.push_back(cells);
        // Kept in step with readRows, since origin() looks up a case's line by the same index.
        readLines.push_back(lineNumber);
    }
    if (header.isEmpty())
        return QStringLiteral("%1: no header of member names").arg(fileio::excerpt(path));
    if (readRows.empty())
        return QStringLiteral("%1: a header and no cases").arg(fileio::excerpt(path));
    varied = header;
    rows = std::move(readRows);
    lines = std::move(readLines);
    casesPath = path;
    return {};
}

QString CaseList::addRows(
    const QStringList& names, const std::vector<QStringList>& given, const QStringList& origins)
{
    if (!varied.isEmpty() || !rows.empty())
        return QStringLiteral("cases: --vary and --cases exclude each other, and --cases comes once");
    if (!origins.isEmpty() && std::size_t(origins.size()) != given.size())
        return QStringLiteral("cases: %1 origins for %2 rows").arg(origins.size()).arg(given.size());
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].isEmpty())
            return QStringLiteral("cases: an empty name");
        if (!isSettable(names[i]))
            return QStringLiteral("cases: unknown name \"%1\"").arg(fileio::excerpt(names[i]));
        // indexOf finds the first occurrence: for a, b, a it gives 0 at i = 2, which betrays the
        // repeat.
        if (names.indexOf(names[i]) != i)
            return QStringLiteral("cases: %1 appears twice").arg(fileio::excerpt(names[i]));
    }
    if (names.isEmpty())
        return QStringLiteral("cases: no names");
    if (given.empty())
        return QStringLiteral("cases: names and no cases");
    // This bound also keeps the row numbers below within an int, which indexing the QStringList
    // needs.
    if (given.size() > std::size_t(mostCases))
        return QStringLiteral("cases: more than %1 cases").arg(mostCases);
    QStringList where = origins;
    // Runs only when no origins were given; otherwise there is already one for each row.
    for (std::size_t r = 0; origins.isEmpty() && r < given.size(); ++r)
        where << QStringLiteral("cases[%1]").arg(r);
    for (std::size_t r = 0; r < given.size(); ++r) {
        const QStringList& cells = given[r];
        const QString& at = where[int(r)];
        if (cells.size() != names.size())
            return QStringLiteral("%1: %2 values for the %3 names")
                .arg(at)
                .arg(cells.size())
                .arg(names.size());
        for (int i = 0; i < cells.size(); ++i) {
            if (cells[i].isEmpty())
                return QStringLiteral("%1: no value for %2").arg(at, names[i]);
            const QString refused = checkValueAlone(at, names[i], cells[i]);
            if (!refused.isEmpty())
                return refused;
        }
        // Unlike in readCasesFile, the path is used as given, because there is no cases file whose
        // folder it could be relative to.
        if (const int curve = names.indexOf(batteryCurveName); curve >= 0) {
            CellTable table;
            const QString problem = readBatteryCurve(cells[curve], table);
            if (!problem.isEmpty())
                return at + QStringLiteral(": ") + problem;
        }
    }
    varied = names;
    rows = given;
    rowOrigins = where;
    return {};
}

long long CaseList::count() const
{
    if (!rows.empty())
        return (long long)rows.size();
    // Without this the empty product would report one case for an empty list.
    if (axes.empty())
        return 0;
    long long n = 1;
    for (const QStringList& axis : axes)
        n *= axis.size();
    return n;
}

// The number must lie in 1 … count(); it is not checked here. With axes of 2 and 3 values, case 5
// has index 4: the last axis takes 4 % 3 = 1 and leaves 4 / 3 = 1, the first takes 1 % 2 = 1, so
// both names get their second value.
QStringList CaseList::values(long long caseNumber) const
{
    const long long index = caseNumber - 1;
    if (!rows.empty())
        return rows[std::size_t(index)];
    // Mixed radix, the last name the fastest digit.
    QStringList out;
    // The digits are found from the last name to the first, so every place must exist before it is
    // assigned.
    for (int i = 0; i < varied.size(); ++i)
        out << QString();
    long long rest = index;
    for (int i = int(axes.size()) - 1; i >= 0; --i) {
        const long long size = axes[std::size_t(i)].size();
        out[i] = axes[std::size_t(i)][int(rest % size)];
        rest /= size;
    }
    return out;
}

QString CaseList::origin(long long caseNumber) const
{
    // Rows given as data always have origins and a cases file always sets its path, so what
    // remains is a cross product, whose cases have no line of their own.
    if (!rowOrigins.isEmpty())
        return rowOrigins[int(caseNumber - 1)];
    if (!casesPath.isEmpty())
        return QStringLiteral("%1:%2").arg(
            fileio::excerpt(casesPath), QString::number(lines[std::size_t(caseNumber - 1)]));
    return QStringLiteral("--vary");
}
