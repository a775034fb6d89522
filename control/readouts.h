#pragma once

#include "SimState.h"

#include <QString>

#include <vector>

struct Field;

// One row per numeric read-out of the panel, keyed by the member it shows: with which sign, and in
// which widget. The value is shown in SI, by the factor the fields table gives the member (the rate
// for per-tick members, its square for per-tick² ones). Shared by the window's refresh and the
// runner, which needs what the boxes hold at a rate change.
struct Readout {
    const char* name;   // the member as the fields table names it ("accelBodyX", "motors[1].energyWh")
    int sign;           // +1, or -1 where the widget shows the member negated
    bool whileCabled;   // refreshed only while the cable is connected (the cable page)
    const char* widget; // object name of the panel widget ("doubleSpinBox_4", "lineEdit_4")
    const Field* field; // the member's row in the fields table
};

// Every numeric read-out, in the order the refresh writes them (the camera fields first, the
// cable page last). Writing "g:" runs its binding, so the order is part of the behaviour.
const std::vector<Readout>& readoutTable();

// nullptr when no read-out shows the member.
const Readout* findReadout(const QString& name);

// What the widget shows: the member in SI, with the row's sign.
double readoutValue(const Readout& row, const SimState& s);
