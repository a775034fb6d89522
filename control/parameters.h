#pragma once

#include "SimState.h"

#include <QString>

#include <cmath>
#include <limits>
#include <vector>

// One row per bound panel input: the single table of conversions from what the
// panel shows to what the record stores. Shared by the window and the headless runner.
struct Parameter {
    const char* name;   // record member as named in SimState ("payloadMass", "motors[2].dutyTarget",
                        // "liftPoly[0]"); "escResponseMs" has no member of its own
    const char* widget; // object name of the panel widget ("doubleSpinBox_60", "checkBox_11")
    double minimum;     // the widget's range: line edits -inf … +inf, check boxes 0 … 1
    double maximum;
    bool repaint; // the binding ends with a repaint of the view
    // Converts from panel units (SI, mm, ms, bool as 0/1) and writes, side effects on
    // the record included; called only with finite values.
    void (*convert)(SimState& s, double panelValue);

    // The binding. A non-finite value ("inf", "1e999", "nan" typed into a line edit)
    // is refused: the record keeps its last sound value. The caller holds the lock.
    void apply(SimState& s, double panelValue) const
    {
        if (std::isfinite(panelValue))
            convert(s, panelValue);
    }
};

// All 90 bindings: the panel's 85 (check boxes, spin boxes, the dial and the coefficient line edits),
// then the tether window's 5.
const std::vector<Parameter>& parameterTable();

// nullptr when unknown.
const Parameter* findParameter(const QString& name);
const Parameter* findParameterForWidget(const QString& objectName);

// The slew rate stored for an ESC that answers at once (no response time, or no duty
// range to cover). Finite, so per-tick steps derived from it stay finite, and larger
// than any duty difference, so one tick reaches the target.
constexpr double instantSlewRate = std::numeric_limits<double>::max();

// Decimals the duty boxes get for the controller's duty step: how many times the step
// is multiplied by 10 until it reaches 1. Steps that never get there (zero, negative)
// stop at maxDutyDecimals instead of looping for ever.
constexpr int maxDutyDecimals = 16;
int dutyDecimals(double dutyStep);
