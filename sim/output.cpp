/*
 * Turns a flight's state into CSV text. The requested names are resolved once into a list of
 * columns, and the header and each row then walk that same list, so their order and number of
 * fields agree. A column says where its value comes from: the run's counters, a field of the
 * record, or a small function that derives it. The plot resolves and reads its columns through the
 * same functions, so a change to a value here shows in both.
 */
#include "output.h"

#include "fields.h"
#include "steps.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Each name must be one findField knows: the result is dereferenced without a check when the
// default columns are built.
const char* const defaultMembers[] = {
    "positionX",
    "positionY",
    "positionZ",
    "velocityX",
    "velocityY",
    "velocityZ",
    "bodyVelocityX",
    "bodyVelocityY",
    "bodyVelocityZ",
    "pitchDeg",
    "rollDeg",
    "uprightDeg",
    "headingDeg",
    "tiltAngle",
    "powerAverage",
    "energyTotalWh",
};

// m/s from a stored velocity: 0 − v·rate, so that a craft at rest shows 0 rather than −0.
double motion(double stored, int rate)
{
    // A plain negation would turn a stored 0 into −0. A stored 0.004 at 250 ticks a second gives
    // −1 m/s.
    return 0 - stored * rate;
}

// The stored world velocity points against the motion (each tick subtracts it from the position);
// these give the rate of change of the position instead, and the height above the ground.
const Column derivedColumns[] = {
    {QStringLiteral("worldVelocityX"), Column::Derived, nullptr, false,
        [](const SimState& s) { return motion(s.velocityX, s.physicsRate); }},
    {QStringLiteral("worldVelocityY"), Column::Derived, nullptr, false,
        [](const SimState& s) { return motion(s.velocityY, s.physicsRate); }},
    {QStringLiteral("worldVelocityZ"), Column::Derived, nullptr, false,
        [](const SimState& s) { return motion(s.velocityZ, s.physicsRate); }},
    {QStringLiteral("height"), Column::Derived, nullptr, false,
        [](const SimState& s) { return s.positionZ - restingHeight(s); }},
};

// Keeps the address of the field, so pass an entry that outlives the column, not a temporary copy.
Column memberColumn(const Field& f, bool blankWhileDisconnected = false)
{
    return {f.name, Column::Member, &f, blankWhileDisconnected};
}

} // namespace

QString resolveColumns(const RunPlan& plan, const Flight& flight, std::vector<Column>& out)
{
    const Column tick {QStringLiteral("tick"), Column::Tick, nullptr, false};
    const Column time {QStringLiteral("time"), Column::Time, nullptr, false};
    const Column battery {QStringLiteral("battery"), Column::Battery, nullptr, false};
    out.clear();
    if (plan.columns.isEmpty()) {
        out = {tick, time};
        for (const char* name : defaultMembers)
            out.push_back(memberColumn(*findField(QLatin1String(name))));
        out.push_back(battery);
        if (flight.cableInRun())
            out.push_back(memberColumn(*findField(QStringLiteral("cableTension")), true));
        return {};
    }
    // Only a list of exactly this one name means everything; beside other names, "all" is looked
    // up like them.
    if (plan.columns == QStringList {QStringLiteral("all")}) {
        out = {tick, time};
        for (const Field& f : stateFields())
            out.push_back(memberColumn(f));
        out.push_back(battery);
        out.insert(out.end(), std::begin(derivedColumns), std::end(derivedColumns));
        return {};
    }
    // Columns come out in the order asked for, and a name given twice gives two columns. Counters
    // are matched first, then fields, then derived values, so a field would hide a derived column
    // of the same name.
    for (const QString& name : plan.columns) {
        if (name == tick.header || name == time.header || name == battery.header) {
            out.push_back(name == tick.header ? tick : name == time.header ? time : battery);
        } else if (const Field* f = findField(name)) {
            out.push_back(memberColumn(*f));
        } else if (const auto d = std::find_if(std::begin(derivedColumns), std::end(derivedColumns),
                       [&](const Column& c) { return c.header == name; });
                   d != std::end(derivedColumns)) {
            out.push_back(*d);
        } else {
            // The columns before the unknown name are already in the output list, so use the list
            // only when the returned message is empty.
            return QStringLiteral("--columns: unknown name \"%1\"").arg(name);
        }
    }
    return {};
}

void appendNumber(std::string& out, double value)
{
    char buffer[64];
    // Plain decimals read better in a table; exponents only for very large or very small magnitudes.
    const double magnitude = std::abs(value);
    // Zero is named apart because it fails the lower bound. So 0.00001 is written out plainly and
    // 1e17 gets an exponent. A NaN fails both comparisons and takes the general form, which can
    // write it as text.
    const bool plain = value == 0 || (magnitude >= 1e-5 && magnitude < 1e17);
    const std::to_chars_result r = plain
        ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
        : std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, r.ptr);
}

void appendHeader(std::string& out, const std::vector<Column>& columns)
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i)
            out += ',';
        out += columns[i].header.toStdString();
    }
    out += '\n';
}

double columnValue(const Column& c, const Flight& flight, const SimState& s, Units units)
{
    switch (c.source) {
    case Column::Tick:
        return double(flight.ticks());
    case Column::Time:
        return double(flight.elapsedMs()) / 1000;
    case Column::Battery:
        return flight.batteryPercent();
    case Column::Derived:
        return c.derive(s);
    case Column::Member:
        break;
    }
    // Only fields of the record heed the chosen units; the counters and derived values have
    // returned above.
    return units == Units::SI ? siValue(*c.field, s) : c.field->get(s);
}

void appendRow(std::string& out, const std::vector<Column>& columns, const Flight& flight, Units units)
{
    const SimState& s = flight.state();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i)
            out += ',';
        const Column& c = columns[i];
        // The comma is already written, so skipping the number leaves an empty field and the later
        // columns stay under their headers.
        if (c.blankWhileDisconnected && !s.cableConnected)
            continue;
        appendNumber(out, columnValue(c, flight, s, units));
    }
    out += '\n';
}
