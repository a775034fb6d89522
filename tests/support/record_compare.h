#pragma once

#include "SimState.h"

#include <QStringList>

namespace testkit {

// Names of the record's members that differ between a and b, bit for bit (so a NaN never compares
// equal to the sound value it replaced), through the fields table: a member added to the record is
// compared without touching this.
QStringList differingFields(const SimState& a, const SimState& b);

} // namespace testkit
