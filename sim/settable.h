#pragma once

#include <QString>

// `vintorel-sim --list`: every name --set takes, from the binding and member tables, with the
// panel's label, page, unit, range and start value. Panel inputs first, then the members without one.
QString settableList();
