#pragma once

class QWidget;

// Under `root` a spin box, a list or a dial takes the mouse wheel only while it has the keyboard
// focus; otherwise the wheel goes on to its parents, as over any other part of the window: on the
// pages it scrolls the page, beside them it does nothing. Those boxes then take the focus from a
// click or the Tab key only, not from a turn of the wheel.
void keepTheWheelFromUnfocusedBoxes(QWidget* root);
