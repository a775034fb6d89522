#pragma once

#include "inputs.h"

#include <utility>
#include <vector>

// A move of a box that an input makes besides its own value: the ESC limits move the duty boxes'
// minimum and maximum, the duty step the decimals of the duty boxes and of the ESC limits; the box
// clamps and rounds its value as QDoubleSpinBox does. A binding that writes another input's member
// (ticking the hold takes the craft's position as the hold point) gives that box the member's new
// value, as the box shows it, and its binding does not run.
struct BoxMove {
    enum What { Minimum, Maximum, Decimals, Value };
    const Input* box;
    What what;
    double to; // the limit or the value in panel units, or the number of decimals
};

// What the inputs hold: every input's present value in panel units, as its widget holds it, and
// the one rule by which a value is entered. The runner flies with one in place of the widgets; the
// window keeps one in step with its own, so a set entered into either reaches the same record.
// Used under the record's lock, as the record is.
class InputPanel {
public:
    InputPanel(); // every input at the form's start value, which is the record's

    double value(const Input& input) const { return boxes[index(input)].value; }

    // The widget's range at this moment: the duty boxes' follows the ESC limits as their boxes
    // round and order them.
    std::pair<double, double> range(const Input& input) const;
    // The values the input takes at this moment: its widget's range within its accepted range. A
    // value outside it is refused whole, never clamped into it.
    std::pair<double, double> accepted(const Input& input) const;
    // Whether set() refuses `panelValue`: not finite, a switch neither 0 nor 1, a fraction for a
    // whole number, or outside the input's accepted range once the widget has rounded and bounded
    // it (the widget may show it; the record never takes it).
    bool refuses(const Input& input, double panelValue) const;

    // The decimals the widget shows at this moment (-1: a line edit keeps the text as typed).
    int decimals(const Input& input) const { return boxes[index(input)].decimals; }

    // Enters `panelValue` as the input's widget takes it: a double box rounds it to the decimals it
    // shows and bounds it to its range; then, unless the widget holds that value already (it would
    // report no change, so its binding would not run), the binding runs on `s`. Returns true when
    // it ran. A value refuses() names is neither held nor entered: the record keeps its last sound
    // value. The caller holds the record's lock.
    //
    // An input coupled with other boxes moves them, in the order the window's code does, and a box
    // whose value the move clamps or rounds reports it, so its own binding runs as well. A box whose
    // member the binding wrote takes that value, so a later entry of any other value reaches the
    // record. Those moves are appended to `moves`, when given, for the window to make on its widgets.
    bool set(const Input& input, double panelValue, SimState& s, std::vector<BoxMove>* moves = nullptr);

    // What a widget holds when something other than the binding wrote it (the refresh writes the
    // read-out "g:" into its input box); no binding runs.
    void hold(const Input& input, double panelValue) { boxes[index(input)].value = panelValue; }

private:
    static std::size_t index(const Input& input) { return std::size_t(&input - inputCatalogue().data()); }

    // A widget's state as far as it decides what the widget reports. A double box keeps the limits
    // it was given beside the ones it applies (rounded to its decimals, the maximum never below the
    // minimum), and applies the given ones again, rounded anew, when its decimals change.
    struct Box {
        double value;
        int decimals;
        double minimum, maximum;           // as applied
        double givenMinimum, givenMaximum; // as last set
    };
    std::vector<Box> boxes; // by row of the catalogue
    static const std::vector<Box>& startBoxes();

    double asTheWidgetHoldsIt(const Input& input, double panelValue) const;
    bool take(const Input& input, double v, SimState& s, std::vector<BoxMove>* moves);
    void move(const Input& box, BoxMove::What what, double to, SimState& s, std::vector<BoxMove>* moves);
    void follow(const Input& box, double panelValue, std::vector<BoxMove>* moves);
};
