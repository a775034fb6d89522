#pragma once

#include "parameters.h"

// How a bound input holds what is typed into it, so that the runner reaches only states the
// window's boxes can hold.

// The decimals of a bound double spin box as the form sets them; 0 for whole-number inputs (spin
// boxes, the dial, check boxes); -1 for line edits, which keep the text as typed. The duty boxes
// and the ESC limits show dutyDecimals(dutyStep) instead once the duty step has been edited.
int startDecimals(const Parameter& row);

// True for the rows whose box's decimals follow the duty step: the six duties and the ESC limits.
bool decimalsFollowDutyStep(const Parameter& row);

// A value as a double spin box with `decimals` holds it, rounded as the box rounds what it is given.
double roundedToDecimals(double value, int decimals);
