#pragma once

#include "catenarysearch.h"

// The shape parameter of the hanging cable: the first element u of the search sequence of (step, limit)
// with sinh(u) >= r·u, or the sequence's cap when no earlier element meets it. This is the value the
// plain loop "u = step; while (r·u > sinh(u) && u < limit) u += step;" ends with (where that loop would
// never end because u stops growing, the value where it stalls), found with a handful of sinh calls,
// or two from a warm start near the result. A step that is not positive returns the step itself.
// `search` is the flight's: its sequence is rebuilt when (step, limit) change, and the search starts
// from where it last ended.
double solveCatenaryShape(double r, double step, double limit, CatenarySearch& search);
// The same from a warm start alone, the sequence built for this call; and from nothing.
double solveCatenaryShape(double r, double step, double limit, CatenaryWarmStart& warm);
double solveCatenaryShape(double r, double step, double limit);
