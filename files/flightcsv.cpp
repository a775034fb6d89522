/*
 * Describes the columns of a flight table and appends its CSV text to a string the caller owns. A
 * Column says where its value comes from, and columnValue follows that tag to a counter in the
 * RowSource, a field of the record or a derive function. The caller picks one list and passes it
 * to appendHeader, optionally appendUnitRow, and then appendRow for each tick; the cells line up
 * because the same list, in the same order, goes to all of them.
 */
#include "flightcsv.h"

#include "fields.h"
#include "steps.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The order here is the order in the file. defaultColumns dereferences what findField returns for
// these names, so each must stay the name of a known field.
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

const Column tickColumn {QStringLiteral("tick"), Column::Tick, nullptr, false, nullptr, "ticks"};
const Column timeColumn {QStringLiteral("time"), Column::Time, nullptr, false, nullptr, "s"};
const Column batteryColumn {QStringLiteral("battery"), Column::Battery, nullptr, false, nullptr, "%"};

// m/s from a stored velocity: 0 − v·rate, so that a craft at rest shows 0 rather than −0.
double motion(double stored, int rate)
{
    // The stored value is a distance per tick, so multiplying by ticks per second gives m/s: 0.02
    // at a rate of 50 becomes -1.
    return 0 - stored * rate;
}

// The stored world velocity points against the motion (each tick subtracts it from the position);
// these give the rate of change of the position instead, and the height above the ground.
const Column derivedColumns[] = {
    {QStringLiteral("worldVelocityX"), Column::Derived, nullptr, false,
        [](const SimState& s) { return motion(s.velocityX, s.physicsRate); }, "m/s"},
    {QStringLiteral("worldVelocityY"), Column::Derived, nullptr, false,
        [](const SimState& s) { return motion(s.velocityY, s.physicsRate); }, "m/s"},
    {QStringLiteral("worldVelocityZ"), Column::Derived, nullptr, false,
        [](const SimState& s) { return motion(s.velocityZ, s.physicsRate); }, "m/s"},
    {QStringLiteral("height"), Column::Derived, nullptr, false,
        [](const SimState& s) { return s.positionZ - restingHeight(s); }, "m"},
};

Column memberColumn(const Field& f, bool blankWhileDisconnected = false)
{
    // Keeps the address of the field, which must therefore outlive the column. The unit stays
    // empty, since columnUnit asks the field for it.
    return {f.name, Column::Member, &f, blankWhileDisconnected};
}

} // namespace

std::vector<Column> defaultColumns(bool withCableTension)
{
    std::vector<Column> out {tickColumn, timeColumn};
    for (const char* name : defaultMembers)
        out.push_back(memberColumn(*findField(QLatin1String(name))));
    out.push_back(batteryColumn);
    // Added last, so the columns before it keep their positions with or without the cable.
    if (withCableTension)
        out.push_back(memberColumn(*findField(QStringLiteral("cableTension")), true));
    return out;
}

std::vector<Column> allColumns()
{
    std::vector<Column> out {tickColumn, timeColumn};
    // No member gets the blanking flag here, so a row from this list has a value in every cell,
    // whatever the cable's state.
    for (const Field& f : stateFields())
        out.push_back(memberColumn(f));
    out.push_back(batteryColumn);
    out.insert(out.end(), std::begin(derivedColumns), std::end(derivedColumns));
    return out;
}

QString namedColumns(const QStringList& names, std::vector<Column>& out)
{
    // After an unknown name, out holds the columns found before it, so use it only when the result
    // is empty. Repeated names give repeated columns, and a member is found before a derived
    // column of the same name.
    out.clear();
    for (const QString& name : names) {
        if (name == tickColumn.header || name == timeColumn.header || name == batteryColumn.header) {
            out.push_back(name == tickColumn.header ? tickColumn
                    : name == timeColumn.header     ? timeColumn
                                                    : batteryColumn);
        } else if (const Field* f = findField(name)) {
            out.push_back(memberColumn(*f));
        } else if (const auto d = std::find_if(std::begin(derivedColumns), std::end(derivedColumns),
                       [&](const Column& c) { return c.header == name; });
                   d != std::end(derivedColumns)) {
            out.push_back(*d);
        } else {
            return name;
        }
    }
    return {};
}

void appendNumber(std::string& out, double value)
{
    char buffer[64];
    // Plain decimals read better in a table; exponents only for very large or very small magnitudes.
    const double magnitude = std::abs(value);
    // The bounds also keep the text inside the buffer: fixed notation would need 301 digits for
    // 1e300, but stays under 30 characters in this range. So 0.00001 is written plainly and
    // 0.000001 as "1e-06". to_chars ignores the locale, so the decimal sign is a point and cannot
    // split a cell.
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

QString columnUnit(const Column& c, Units units)
{
    // Must agree with columnValue, which likewise applies units to members alone; otherwise the
    // unit row would mislabel the numbers.
    if (c.source != Column::Member)
        return QString::fromUtf8(c.unit);
    return units == Units::SI ? QString::fromUtf8(c.field->siUnit) : storedUnit(*c.field);
}

void appendUnitRow(std::string& out, const std::vector<Column>& columns, Units units)
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i)
            out += ',';
        const QString unit = columnUnit(columns[i], units);
        // "0 NMC, 1 LiPo, 2 file" names its choices: quoted, so that the row keeps its cells.
        out += unit.contains(',') ? '"' + unit.toStdString() + '"' : unit.toStdString();
    }
    out += '\n';
}

double columnValue(const Column& c, const RowSource& row, Units units)
{
    switch (c.source) {
    case Column::Tick:
        return double(row.tick);
    case Column::Time:
        // Converted before dividing, which keeps the fraction: 1500 ms gives 1.5.
        return double(row.elapsedMs) / 1000;
    case Column::Battery:
        return row.batteryPercent;
    case Column::Derived:
        return c.derive(row.state);
    case Column::Member:
        break;
    }
    return units == Units::SI ? siValue(*c.field, row.state) : c.field->get(row.state);
}

void appendRow(std::string& out, const std::vector<Column>& columns, const RowSource& row, Units units)
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i)
            out += ',';
        const Column& c = columns[i];
        // The comma is already out, so skipping the number leaves an empty cell and the later
        // cells stay in their columns.
        if (c.blankWhileDisconnected && !row.state.cableConnected)
            continue;
        appendNumber(out, columnValue(c, row, units));
    }
    // The row's single line end. FlightRecorder::keepWholeRows looks for it to cut a partly
    // written file back to a whole row.
    out += '\n';
}
