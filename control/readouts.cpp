/*
 * Supplies the numbers the panel displays: a fixed list of record names, signs and widgets is
 * joined once with the field descriptors from findField, and a value is then read through the
 * descriptor. A caller takes a row from the whole table or by name and hands it with a record to
 * readoutValue. The table is built on first use and stays unchanged, so row pointers remain valid.
 */
#include "readouts.h"

#include "fields.h"

#include <QHash>

namespace {

// The hand-written part of a Readout. The field pointer is absent because it comes from a lookup
// at run time.
struct Row {
    const char* name;
    // +1 shows the value as recorded, -1 shows it negated.
    int sign;
    bool whileCabled;
    const char* widget;
};

// clang-format off
const Row rows[] = {
    {"viewAngleX",         +1, false, "lineEdit"},
    {"viewAngleY",         +1, false, "lineEdit_2"},
    {"viewAngleZ",         +1, false, "lineEdit_3"},
    {"viewShiftX",         -1, false, "lineEdit_4"},
    {"viewShiftY",         +1, false, "lineEdit_5"},
    {"viewShiftZ",         -1, false, "lineEdit_6"},
    {"bodyVelocityX",      +1, false, "doubleSpinBox"},
    {"bodyVelocityY",      +1, false, "doubleSpinBox_2"},
    {"bodyVelocityZ",      +1, false, "doubleSpinBox_3"},
    {"accelBodyX",         +1, false, "doubleSpinBox_4"},
    {"accelBodyY",         +1, false, "doubleSpinBox_5"},
    {"accelBodyZ",         -1, false, "doubleSpinBox_6"}, // negative upward in the record
    {"angVelX",            +1, false, "doubleSpinBox_7"},
    {"angVelY",            +1, false, "doubleSpinBox_8"},
    {"angVelZ",            +1, false, "doubleSpinBox_9"},
    {"angAccelX",          +1, false, "doubleSpinBox_10"},
    {"angAccelY",          +1, false, "doubleSpinBox_11"},
    {"angAccelZ",          +1, false, "doubleSpinBox_12"},
    {"gravity",            +1, false, "doubleSpinBox_13"},
    {"pitchDeg",           +1, false, "doubleSpinBox_15"},
    {"rollDeg",            +1, false, "doubleSpinBox_14"},
    {"uprightDeg",         +1, false, "doubleSpinBox_16"},
    {"headingDeg",         +1, false, "doubleSpinBox_51"},
    {"tiltDeflection",     +1, false, "doubleSpinBox_58"},
    {"powerAverage",       +1, false, "doubleSpinBox_54"},
    {"motors[1].energyWh", +1, false, "doubleSpinBox_114"}, // tk1
    {"motors[0].energyWh", +1, false, "doubleSpinBox_115"}, // tk2
    {"motors[2].energyWh", +1, false, "doubleSpinBox_116"}, // ts11
    {"motors[3].energyWh", +1, false, "doubleSpinBox_119"}, // ts12
    {"motors[4].energyWh", +1, false, "doubleSpinBox_117"}, // ts21
    {"motors[5].energyWh", +1, false, "doubleSpinBox_118"}, // ts22
    {"energyTotalWh",      +1, false, "doubleSpinBox_122"},
    {"travelX",            +1, false, "doubleSpinBox_120"},
    {"cableHeightDiff",    +1, true,  "doubleSpinBox_78"},
    {"cableSpan",          +1, true,  "doubleSpinBox_62"},
    {"catenaryParam",      +1, true,  "doubleSpinBox_76"},
    {"cableHorizForce",    +1, true,  "doubleSpinBox_80"},
    {"cableVertexOffset",  +1, true,  "doubleSpinBox_66"},
    {"cableSag",           +1, true,  "doubleSpinBox_75"},
    {"cableTension",       +1, true,  "doubleSpinBox_82"},
    {"cableVertForce",     +1, true,  "doubleSpinBox_83"},
};
// clang-format on

std::vector<Readout> buildTable()
{
    std::vector<Readout> table;
    for (const Row& r : rows) {
        const Field* field = findField(QLatin1String(r.name));
        // Every name in rows has to be one that findField knows, since readoutValue dereferences
        // the pointer. Q_ASSERT_X stops a debug build at a misspelt name and prints it; it does
        // nothing in a build with QT_NO_DEBUG.
        Q_ASSERT_X(field, "readoutTable", r.name);
        table.push_back({r.name, r.sign, r.whileCabled, r.widget, field});
    }
    return table;
}

} // namespace

const std::vector<Readout>& readoutTable()
{
    // Building inside the function lets other initialisers ask for the table early, without
    // depending on this file's own globals having been set up.
    static const std::vector<Readout> table = buildTable();
    return table;
}

const Readout* findReadout(const QString& name)
{
    // Built once, on first use from any thread; the first row of a name wins, as the table's order
    // has it.
    static const QHash<QString, const Readout*> byName = [] {
        QHash<QString, const Readout*> index;
        for (const Readout& r : readoutTable())
            if (!index.contains(QLatin1String(r.name)))
                index.insert(QLatin1String(r.name), &r);
        return index;
    }();
    return byName.value(name, nullptr);
}

// The caller passes a row that came from readoutTable, so its field is set.
double readoutValue(const Readout& row, const SimState& s)
{
    const double si = siValue(*row.field, s);
    // Only the sign of row.sign counts, not its size. A viewShiftX of 3 is shown as -3, and an
    // accelBodyZ of -2 as 2.
    return row.sign < 0 ? -si : si;
}
