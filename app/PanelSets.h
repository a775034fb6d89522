#pragma once

#include "inputpanel.h"
#include "parameterset.h"

#include <QString>

#include <vector>

class QWidget;
struct SimState;

// The control panel's inputs as a parameter set, in the panel's units: the rate box, then every
// input of the catalogue in the set's order, each as its widget holds it. `record` gives the
// value of a widget whose value the panel refused (a coefficient's text that is not finite, a value
// outside the accepted range), which the record never took.
std::vector<SetLine> panelParameterSet(const QWidget& window, const SimState& record);

// Why a set cannot be entered into the panel: its line and what is wrong there.
struct SetRefusal {
    int line = 0;
    QString reason;
};

// Checks every line before anything changes: a panel input, a value of its kind, inside the range
// the input accepts within its widget's (the duty boxes' range as the set's own ESC limits and duty step
// leave it, which `panel`, the window's panel of inputs as it stands, follows). False with the first refusal.
bool checkParameterSet(
    const QWidget& window, InputPanel panel, const std::vector<SetLine>& set, SetRefusal& refusal);

// Enters each line into its widget, in order, as typing it would: a widget whose value changes
// runs its binding, with the record the lines before it left; one that already holds the value
// changes nothing (a check box is clicked only when its state differs). The runner reads a set
// the same way. Only for a set that passed checkParameterSet.
void enterParameterSet(QWidget& window, const std::vector<SetLine>& set);
