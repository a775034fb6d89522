#pragma once

class QTabWidget;

// On the pages of `pages` the mouse wheel scrolls the page, as over any other part of it, instead
// of changing whichever spin box or list happens to be under the pointer; a box that has the
// keyboard focus still takes the wheel. Those boxes then take the focus from a click or the Tab
// key only, not from a turn of the wheel.
void letTheWheelScrollPages(QTabWidget* pages);
