#pragma once

// The catalogue of inputs: every value a user sets, in the window or with the runner's --set, one
// row each, keyed by the name users type ("payloadMass", "motors[2].dutyTarget", "escResponseMs").
// The window's pages and tool windows, the runner, the parameter-set files, the sweep and the fuzz
// target all read it; it is the only place outside the .ui forms that names the input widgets.
//
// To add an input to a tool window: one line in model/declaredinputs.inc (the member, its unit and
// start value, where it sits, its range, decimals and binding) and its widget on the window's form,
// named as the input and with no range of its own; the record, the fields table, this catalogue and
// the window's widget all take it from that line. --set, --list, the
// parameter sets and the sweep's --vary take the name at once. The main panel's inputs are lines of
// model/panelinputs.inc in the same way; their object names are in panelWidgets (inputs.cpp). New
// lines go at the end: the fuzz corpus reads the table in order.

#include "SimState.h"

#include <QString>

#include <cmath>
#include <limits>
#include <vector>

// The widget an input is typed into, as the form has it.
enum class InputWidget {
    Box,    // QDoubleSpinBox: valueChanged(double)
    Whole,  // QSpinBox: valueChanged(int)
    Dial,   // QDial: valueChanged(int); the dial wraps
    Text,   // QLineEdit: textChanged, read with QString::toDouble (not a number reads 0)
    Switch, // QCheckBox: clicked(bool), so only a user's click (or click()) runs the binding
};

// What else a change of the input moves on the panel, besides its own member.
enum class InputCoupling {
    None,
    Duty,        // a motor's duty: the range follows the ESC limits, the decimals the duty step
    EscMinimum,  // the duty boxes' minimum; its decimals follow the duty step
    EscMaximum,  // the duty boxes' maximum; its decimals follow the duty step
    DutyStep,    // sets the decimals of the duty boxes and the ESC limits: dutyDecimals(step)
    MotorSwitch, // enables the duty box of the input named in `partner`
    Mirrored,    // shown as well in the read-only box whose object name is `partner`
};

struct Input {
    const char* name;   // record member as named in SimState ("payloadMass", "motors[2].dutyTarget",
                        // "liftPoly[0]"); "escResponseMs" has no member of its own
    const char* widget; // object name of the widget ("doubleSpinBox_60", "checkBox_11")
    InputWidget kind;
    const char* page;  // the tab title or the tool window's title; "" for the column beside the pages
    const char* group; // the heading above it where the label alone is ambiguous; "" otherwise
    const char* label; // the label's text on the form ("Mб, кг:"); a check box's own text
    const char* unit;  // what the typed value is in: "kg", "m/s", "mm"; "1" for pure numbers
    double panelPerSi; // panel value per SI value of the member (1000 for mm); 1 for most
    double minimum;    // the widget's range: line edits -inf … +inf, check boxes 0 … 1
    double maximum;
    int decimals; // as the form sets them; 0 for whole numbers, -1 for line edits (kept as typed)
    bool repaint; // the binding ends with a repaint of the view
    // Converts from panel units (SI, mm, ms, bool as 0/1) and writes, side effects on
    // the record included; called only with finite values.
    void (*convert)(SimState& s, double panelValue);
    InputCoupling coupling = InputCoupling::None;
    const char* partner = ""; // see InputCoupling
    double lowest = 0;        // the range a flight accepts: acceptedRange()
    double highest = 0;

    // The binding. A non-finite value ("inf", "1e999", "nan" typed into a line edit)
    // is refused: the record keeps its last sound value. The masses and inertia the inputs make
    // follow at once, as the tick makes them, so a record shown before its first tick is not
    // stale. The caller holds the lock.
    void apply(SimState& s, double panelValue) const;

    // The duty boxes and the ESC limits show dutyDecimals(dutyStep) once the step is edited.
    bool decimalsFollowDutyStep() const
    {
        return coupling == InputCoupling::Duty || coupling == InputCoupling::EscMinimum
            || coupling == InputCoupling::EscMaximum;
    }
};

// All 122 inputs: the panel's 85 (check boxes, spin boxes, the dial and the coefficient line
// edits), then the tether window's 5, the battery window's 15 and the wind and hold window's 17.
const std::vector<Input>& inputCatalogue();

// The values a flight takes for an input, as its declaration gives them: the widget's range,
// narrowed where the form's range allows nonsense (a negative cable length) or a value that would
// overflow a tick. The runner, the parameter sets, the sweep, Python and the window refuse a value
// outside it. For the duty boxes, whose widget range follows the ESC limits, it is the widest range
// they can have.
struct AcceptedRange {
    double lowest;
    double highest;
    bool contains(double v) const { return v >= lowest && v <= highest; }
};
AcceptedRange acceptedRange(const Input& input);

// nullptr when unknown.
const Input* findInput(const QString& name);
const Input* findInputForWidget(const QString& objectName);

// The kind of value an input takes, from its widget.
enum class InputKind { Number, Integer, Switch };
InputKind inputKind(const Input& input);

// The slew rate stored for an ESC that answers at once (no response time, or no duty
// range to cover). Finite, so per-tick steps derived from it stay finite, and larger
// than any duty difference, so one tick reaches the target.
constexpr double instantSlewRate = std::numeric_limits<double>::max();

// Decimals the duty boxes get for the controller's duty step: how many times the step
// is multiplied by 10 until it reaches 1. Steps that never get there (zero, negative)
// stop at maxDutyDecimals instead of looping for ever.
constexpr int maxDutyDecimals = 16;
int dutyDecimals(double dutyStep);

// A value as a double spin box with `decimals` holds it, rounded as the box rounds what it is given.
double roundedToDecimals(double value, int decimals);
