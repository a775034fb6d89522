#pragma once

#include "SimState.h"
#include "cable_shape.h"

#include <array>

// The cable as the tether step solves it, with the record's cable parameters and model choice, for the
// craft `span` m from the mast foot and `craftHeight` m above the ground: the free catenary of the
// stepping search (V = T − H) by default, the physical cable of cable_shape.h under
// `cableGroundContact`. Regime OutOfDomain where the cable has no shape; `unsound`, when given, is
// set where that is because a result was not finite.
CableShape solveTether(const SimState& s, double span, double craftHeight, bool* unsound = nullptr);
// The same with the flight's catenary search, which the search warm-starts from and leaves its count in.
CableShape solveTether(
    const SimState& s, double span, double craftHeight, CatenarySearch& search, bool* unsound = nullptr);

// N/m: the cable's weight per metre, from its mass per metre and the record's g.
double cableWeight(const SimState& s);

// m above the ground, of the cable as the last tether step left it in the record, `fromLowest` m along
// the span from its lowest point (negative on the mast side): the free catenary zc − f + a·(cosh(t / a)
// − 1), or under `cableGroundContact` the physical cable's shape, its stretch on the ground included.
// What the drawing's chain follows; not finite where the record holds no shape (a = 0 for the free one).
double cableHeightFromLowest(const SimState& s, double fromLowest);

// `count` points (at least 2) evenly spaced along the record's cable in wind, from the craft to the mast
// top, for the record's solved craft force; what the drawing follows while `cableWindActive`.
void cableInWindPoints(const SimState& s, int count, std::array<double, 3>* out);
