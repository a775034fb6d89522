#include "output.h"

#include "fields.h"

#include <charconv>
#include <cmath>

namespace {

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
    if (plan.columns == QStringList {QStringLiteral("all")}) {
        out = {tick, time};
        for (const Field& f : stateFields())
            out.push_back(memberColumn(f));
        return {};
    }
    for (const QString& name : plan.columns) {
        if (name == tick.header || name == time.header || name == battery.header) {
            out.push_back(name == tick.header ? tick : name == time.header ? time : battery);
        } else if (const Field* f = findField(name)) {
            out.push_back(memberColumn(*f));
        } else {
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

void appendRow(std::string& out, const std::vector<Column>& columns, const Flight& flight, Units units)
{
    const SimState& s = flight.state();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i)
            out += ',';
        const Column& c = columns[i];
        switch (c.source) {
        case Column::Tick:
            appendNumber(out, double(flight.ticks()));
            break;
        case Column::Time:
            appendNumber(out, double(flight.elapsedMs()) / 1000);
            break;
        case Column::Battery:
            appendNumber(out, flight.batteryPercent());
            break;
        case Column::Member:
            if (c.blankWhileDisconnected && !s.cableConnected)
                break;
            appendNumber(out, units == Units::SI ? siValue(*c.field, s) : c.field->get(s));
            break;
        }
    }
    out += '\n';
}
