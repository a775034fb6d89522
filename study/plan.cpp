/*
 * Turns the text of options and parameter files into the typed pieces of a run plan, and refuses
 * what is malformed or out of bounds. The readers share no state and can be called in any order;
 * an empty string means success, otherwise the result is the message to show. Some write `out`
 * before they refuse, so the message has to be tested before the value is used. Whether an
 * assignment's name exists and its value fits is left to Flight, which uses the origin recorded
 * here in its own messages.
 */
#include "plan.h"

#include "parameterset.h"
#include "safefile.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Text too large for a long long fails the conversion, so it is refused like any non-number; `out`
// then keeps its value.
bool parseNonNegativeInteger(const QString& text, long long& out)
{
    bool ok = false;
    const long long v = text.trimmed().toLongLong(&ok);
    if (!ok || v < 0)
        return false;
    out = v;
    return true;
}

} // namespace

bool isStopCondition(Warning w)
{
    return w == Warning::BatteryEmpty || w == Warning::TouchedDown || w == Warning::Inverted
        || w == Warning::BatteryReserve || w == Warning::BatteryCutoff;
}

bool isOfferedRate(int rate)
{
    // Each rate divides 1000, which Flight's clock relies on when it adds 1000 / rate whole ms per
    // tick: 40 gives 25 ms, whereas 30 would give 33 and lose 10 ms every second.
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
    // Reached only when the whole file was read, so a refused file adds nothing. Lines are
    // appended in file order behind what `out` already holds, and Flight::start applies settings
    // in that order.
    for (const SetLine& l : lines)
        out.push_back({l.name, l.value, false,
            QStringLiteral("%1:%2").arg(fileio::excerpt(path), QString::number(l.line))});
    return {};
}

QString readRate(const QString& text, int& out)
{
    bool ok = false;
    const int rate = text.trimmed().toInt(&ok);
    if (!ok || !isOfferedRate(rate))
        return QStringLiteral("unknown rate \"%1\": the rate box offers 1, 2, 5, 10, 20, 25, 40 and 50")
            .arg(fileio::excerpt(text));
    out = rate;
    return {};
}

QString readTicks(const QString& option, const QString& text, long long& out)
{
    if (!parseNonNegativeInteger(text, out))
        return QStringLiteral("%1 \"%2\": expected a whole number of 0 or more")
            .arg(option, fileio::excerpt(text));
    // The same bound serves ticks and seconds, since at the slowest rate, 1, a tick lasts one
    // second.
    if (out > longestRun)
        return QStringLiteral("%1 %2: at most %3, what the flight's clock counts exactly")
            .arg(option, fileio::excerpt(text))
            .arg(longestRun);
    return {};
}

QString readSeconds(const QString& option, const QString& text, double& out)
{
    bool ok = false;
    out = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(out) || out < 0)
        return QStringLiteral("%1 \"%2\": expected a time of 0 or more").arg(option, fileio::excerpt(text));
    if (out > double(longestRun))
        return QStringLiteral("%1 %2: at most %3 s, what the flight's clock counts exactly")
            .arg(option, fileio::excerpt(text))
            .arg(longestRun);
    return {};
}

QString readEvery(const QString& option, const QString& text, long long& out)
{
    if (!parseNonNegativeInteger(text, out) || out == 0)
        return QStringLiteral("%1 \"%2\": expected a whole number of 1 or more")
            .arg(option, fileio::excerpt(text));
    return {};
}

QString readStopCondition(const QString& option, const QString& text, Warning& out)
{
    // warningFromCode has to succeed first, as isStopCondition reads the warning it stores.
    if (!warningFromCode(text.trimmed(), out) || !isStopCondition(out))
        return QStringLiteral("%1 \"%2\": expected battery-empty, touched-down, inverted, "
                              "battery-reserve or battery-cutoff")
            .arg(option, fileio::excerpt(text));
    return {};
}

QString readStatsFrom(const QString& option, const QString& text, std::optional<StatisticsStart>& out)
{
    // Parsed into a local, so a refused text leaves an earlier choice in `out` standing.
    StatisticsStart start;
    if (!readStatisticsStart(text, start))
        return QStringLiteral("%1 \"%2\": expected seconds of simulated time (0 or more), hold-arrived or "
                              "height-reached")
            .arg(option, fileio::excerpt(text));
    out = start;
    return {};
}

bool splitAssignment(const QString& text, QString& name, QString& value)
{
    // Splits at the first '=', so the value may contain more: "batteryCurve=a=b.csv" names the
    // file a=b.csv. An empty value passes, an empty name does not.
    const int eq = text.indexOf('=');
    if (eq < 0)
        return false;
    name = text.left(eq).trimmed();
    value = text.mid(eq + 1).trimmed();
    return !name.isEmpty();
}

QString readScripted(const QString& option, const QString& text, ScriptedChange& out)
{
    const int colon = text.indexOf(':');
    bool ok = false;
    // Without a colon `ok` stays false, so the check below refuses the text. With
    // "12.5:targetSpeed=3" the time is 12.5 and the rest is split as an assignment; later colons
    // stay in the value.
    const double at = colon < 0 ? 0 : text.left(colon).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(at) || at < 0)
        return QStringLiteral("%1 %2: expected SECONDS:NAME=VALUE with SECONDS a time of 0 or more")
            .arg(option, fileio::excerpt(text));
    // Flight looks only at the next change in its list, so the plan's changes must be in time
    // order before it flies; this reader handles one change and does not sort.
    out.atSeconds = at;
    out.change.raw = false;
    out.change.origin = QStringLiteral("%1 %2").arg(option, fileio::excerpt(text.left(colon).trimmed()));
    if (!splitAssignment(text.mid(colon + 1), out.change.name, out.change.text))
        return QStringLiteral("%1 %2: expected SECONDS:NAME=VALUE").arg(option, fileio::excerpt(text));
    return {};
}

QString readNames(const QString& option, const QString& text, QStringList& out)
{
    const QStringList items = text.split(',');
    for (int i = 0; i < items.size(); ++i) {
        // Empty text splits into one empty item and is refused as item 1. For "a,,b" item 2 is
        // refused with "a" already appended.
        if (items[i].trimmed().isEmpty())
            return QStringLiteral("%1 \"%2\": item %3 is empty; expected names separated by commas")
                .arg(option, fileio::excerpt(text))
                .arg(i + 1);
        out << items[i].trimmed();
    }
    return {};
}

QString readJobs(const QString& option, const QString& text, int& out)
{
    bool ok = false;
    const int jobs = text.trimmed().toInt(&ok);
    if (!ok || jobs < 1)
        return QStringLiteral("%1 \"%2\": expected a whole number of 1 or more")
            .arg(option, fileio::excerpt(text));
    out = jobs;
    return {};
}

QString checkCaseCount(long long count, bool forced, const QString& optionPrefix)
{
    if (count == 0)
        return QStringLiteral("give the cases with %1vary or %1cases").arg(optionPrefix);
    // A count equal to the limit still passes without force, and force does not excuse a count of
    // zero.
    if (count > casesWithoutForce && !forced)
        return QStringLiteral("%1 cases: more than %2 need %3force")
            .arg(count)
            .arg(casesWithoutForce)
            .arg(optionPrefix);
    return {};
}
