#pragma once

#include "inputs.h"

#include <utility>
#include <vector>

// What the inputs hold: every input's present value in panel units, as its widget holds it, and
// the one rule by which a value is entered. The runner flies with one in place of the widgets; the
// window keeps one in step with its own, so a set entered into either reaches the same record.
// Used under the record's lock, as the record is.
class InputPanel {
public:
    InputPanel(); // every input at the form's start value, which is the record's

    double value(const Input& input) const { return values[index(input)]; }

    // The widget's range at this moment: the duty boxes' is the record's ESC limits.
    std::pair<double, double> range(const Input& input, const SimState& s) const;
    // The decimals the widget shows at this moment (-1: a line edit keeps the text as typed).
    int decimals(const Input& input, const SimState& s) const;

    // Enters `panelValue` as the input's widget takes it: rounded to the decimals its box shows,
    // then, unless the widget holds that value already (it would report no change, so its binding
    // would not run), the binding runs on `s`. Returns true when it ran. A value that is not
    // finite is refused by the binding and not held. The caller holds the record's lock.
    bool set(const Input& input, double panelValue, SimState& s);

    // What a widget holds when something other than the binding wrote it (the refresh writes the
    // read-out "g:" into its input box); no binding runs.
    void hold(const Input& input, double panelValue) { values[index(input)] = panelValue; }

private:
    static std::size_t index(const Input& input) { return std::size_t(&input - inputCatalogue().data()); }

    std::vector<double> values;  // by row of the catalogue
    bool dutyStepEdited = false; // the duty and ESC boxes then show the step's decimals
};
