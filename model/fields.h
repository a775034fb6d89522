#pragma once

#include "SimState.h"

#include <QString>

#include <functional>
#include <vector>

// How a member of SimState is stored.
// Time is a time of day (wraps at midnight); Clock counts milliseconds without wrapping.
enum class FieldKind { Double, Float, Int, Bool, Time, Clock };

// Per-tick members hold the SI value divided by the physics rate (PerTick) or by its square
// (PerTickSquared); the read-outs multiply back.
enum class FieldScale { None, PerTick, PerTickSquared };

// The part of the record a member belongs to (SimState.h). View members are the view's own state,
// held outside the record; the table keeps their names and start values.
enum class FieldPart { Parameters, Flight, Camera, View };

// One scalar member of SimState, array elements and motor fields expanded, so that tools can read
// and write the record by name without knowing its layout.
struct Field {
    QString name; // as written in code: "positionX", "attitude[4]", "motors[2].duty"
    FieldKind kind;
    FieldScale scale;
    // Unit of the value in SI (siValue, the CSV with --units si), for every member: "1" for a pure
    // number, "duty" for a duty fraction, "switch" for a panel switch and "flag" for a true/false the
    // flight sets; counts name what they count ("ticks", "steps").
    const char* siUnit;
    FieldPart part;
    // Stored value as a double; the two time members give milliseconds since 00:00:00.000, the clock
    // its milliseconds. A view member gives its start value.
    std::function<double(const SimState&)> get;
    // Stores a value as is: int members take the integral part, bools are true when nonzero, time
    // members take milliseconds since 00:00:00.000. Range checks belong to the caller. A view member
    // takes nothing.
    std::function<void(SimState&, double)> set;
};

// The largest clock a double holds to the millisecond, ms; far beyond any flight.
inline constexpr double clockLimitMs = 9007199254740992.0; // 2^53

// Every member of the record, and of the view's own state, in the order the record has always
// documented them (the order of `--columns all`).
const std::vector<Field>& stateFields();

// By exact name; nullptr if there is no such member.
const Field* findField(const QString& name);

// What a stored value is multiplied by to give SI: the rate, the rate² (integer product, as the
// read-outs take it), 1/1000 for the time and clock members (ms → s), otherwise 1.
double siFactor(const Field& field, const SimState& s);

// The unit of the stored value (get, --units raw): "ms" for the time and clock members, the SI unit
// over the rate ("m/s ÷ rate") or its square for a per-tick member, otherwise the SI unit.
QString storedUnit(const Field& field);

// The stored value in SI: get(s) × siFactor(field, s).
inline double siValue(const Field& field, const SimState& s)
{
    return field.get(s) * siFactor(field, s);
}
