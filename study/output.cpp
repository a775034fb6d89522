/*
 * Picks the columns of a flight's table and writes its rows, pairing the record with the flight's
 * own tick count, clock and battery percentage.
 */
#include "output.h"

#include "safefile.h"

QString resolveColumns(const RunPlan& plan, const Flight& flight, std::vector<Column>& out)
{
    if (plan.columns.isEmpty()) {
        // cableInRun can read the plan through the flight, so Flight::start has to come first.
        out = defaultColumns(flight.cableInRun());
        return {};
    }
    // Only "all" on its own means every column; in a longer list it is looked up like other names.
    if (plan.columns == QStringList {QStringLiteral("all")}) {
        out = allColumns();
        return {};
    }
    const QString unknown = namedColumns(plan.columns, out);
    if (!unknown.isEmpty())
        return QStringLiteral("--columns: unknown name \"%1\"").arg(fileio::excerpt(unknown));
    return {};
}

double columnValue(const Column& c, const Flight& flight, const SimState& s, Units units)
{
    return columnValue(c, RowSource {flight.ticks(), flight.elapsedMs(), flight.batteryPercent(), s}, units);
}

void appendRow(std::string& out, const std::vector<Column>& columns, const Flight& flight, Units units)
{
    // state() takes the record's lock, so code running inside a batch of ticks needs the overload
    // with `s`.
    appendRow(out, columns, flight, flight.state(), units);
}

void appendRow(std::string& out, const std::vector<Column>& columns, const Flight& flight, const SimState& s,
    Units units)
{
    appendRow(
        out, columns, RowSource {flight.ticks(), flight.elapsedMs(), flight.batteryPercent(), s}, units);
}
