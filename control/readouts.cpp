#include "readouts.h"

#include "fields.h"

namespace {

struct Row {
    const char* widget;
    const char* member;
    int sign;
    bool whileCabled;
};

// clang-format off
const Row rows[] = {
    {"lineEdit",          "viewAngleX",         +1, false},
    {"lineEdit_2",        "viewAngleY",         +1, false},
    {"lineEdit_3",        "viewAngleZ",         +1, false},
    {"lineEdit_4",        "viewShiftX",         -1, false},
    {"lineEdit_5",        "viewShiftY",         +1, false},
    {"lineEdit_6",        "viewShiftZ",         -1, false},
    {"doubleSpinBox",     "bodyVelocityX",      +1, false},
    {"doubleSpinBox_2",   "bodyVelocityY",      +1, false},
    {"doubleSpinBox_3",   "bodyVelocityZ",      +1, false},
    {"doubleSpinBox_4",   "accelBodyX",         +1, false},
    {"doubleSpinBox_5",   "accelBodyY",         +1, false},
    {"doubleSpinBox_6",   "accelBodyZ",         -1, false}, // negative upward in the record
    {"doubleSpinBox_7",   "angVelX",            +1, false},
    {"doubleSpinBox_8",   "angVelY",            +1, false},
    {"doubleSpinBox_9",   "angVelZ",            +1, false},
    {"doubleSpinBox_10",  "angAccelX",          +1, false},
    {"doubleSpinBox_11",  "angAccelY",          +1, false},
    {"doubleSpinBox_12",  "angAccelZ",          +1, false},
    {"doubleSpinBox_13",  "gravity",            +1, false},
    {"doubleSpinBox_15",  "pitchDeg",           +1, false},
    {"doubleSpinBox_14",  "rollDeg",            +1, false},
    {"doubleSpinBox_16",  "uprightDeg",         +1, false},
    {"doubleSpinBox_51",  "headingDeg",         +1, false},
    {"doubleSpinBox_58",  "tiltDeflection",     +1, false},
    {"doubleSpinBox_54",  "powerAverage",       +1, false},
    {"doubleSpinBox_114", "motors[1].energyWh", +1, false}, // tk1
    {"doubleSpinBox_115", "motors[0].energyWh", +1, false}, // tk2
    {"doubleSpinBox_116", "motors[2].energyWh", +1, false}, // ts11
    {"doubleSpinBox_119", "motors[3].energyWh", +1, false}, // ts12
    {"doubleSpinBox_117", "motors[4].energyWh", +1, false}, // ts21
    {"doubleSpinBox_118", "motors[5].energyWh", +1, false}, // ts22
    {"doubleSpinBox_122", "energyTotalWh",      +1, false},
    {"doubleSpinBox_120", "travelX",            +1, false},
    {"doubleSpinBox_78",  "cableHeightDiff",    +1, true},
    {"doubleSpinBox_62",  "cableSpan",          +1, true},
    {"doubleSpinBox_76",  "catenaryParam",      +1, true},
    {"doubleSpinBox_80",  "cableHorizForce",    +1, true},
    {"doubleSpinBox_66",  "cableVertexOffset",  +1, true},
    {"doubleSpinBox_75",  "cableSag",           +1, true},
    {"doubleSpinBox_82",  "cableTension",       +1, true},
    {"doubleSpinBox_83",  "cableVertForce",     +1, true},
};
// clang-format on

std::vector<Readout> buildTable()
{
    std::vector<Readout> table;
    for (const Row& r : rows) {
        const Field* field = findField(QLatin1String(r.member));
        Q_ASSERT_X(field, "readoutTable", r.member);
        table.push_back({r.widget, r.member, r.sign, r.whileCabled, field});
    }
    return table;
}

} // namespace

const std::vector<Readout>& readoutTable()
{
    static const std::vector<Readout> table = buildTable();
    return table;
}

const Readout* findReadout(const QString& widget)
{
    for (const Readout& r : readoutTable())
        if (widget == QLatin1String(r.widget))
            return &r;
    return nullptr;
}

double readoutValue(const Readout& row, const SimState& s)
{
    const double si = siValue(*row.field, s);
    return row.sign < 0 ? -si : si;
}
