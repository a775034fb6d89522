#pragma once

#include <array>

// The tether in wind: an inextensible cable of uniform weight between the mast top and the craft,
// loaded by its weight and by the drag of the flow normal to it, solved quasi-statically in three
// dimensions. Along the cable, from the craft (s = 0) to the mast top (s = L), the tension vector T
// obeys dT/ds = w·ẑ − f(s) and the cable follows it, dr/ds = T / |T|; f is the normal drag per
// metre, ½·ρ·C·d·|Vn|·Vn of the wind component Vn normal to the cable at that point's height. The
// craft's end force is found by shooting: Newton's method on the miss at the mast top, warm-started
// from the last tick's force and sensitivity. The cable hangs free: the shape says how low it goes,
// so a caller whose cable would lie on the ground can use a model that has the ground instead.

using Vec3 = std::array<double, 3>;

struct SimState;

// The horizontal wind over height: speed(z) = base · (max(z, floor) / 10)^exponent along
// (cos heading, sin heading), plus `extra` m/s at every height (the gust).
struct WindProfile {
    double base = 0;       // m/s at 10 m
    double exponent = 0;   // power law
    double floor = 0.5;    // m
    double extra = 0;      // m/s
    double directionX = 1; // unit horizontal direction the air moves
    double directionY = 0;
};

struct DraggedCableInputs {
    Vec3 craft;        // m, the craft's end
    Vec3 mastTop;      // m, the mast's end
    double length;     // m
    double weight;     // N/m
    double dragFactor; // N·s²/m³: ½·ρ·C·d, the normal drag per metre per (m/s)²
    WindProfile wind;
};

// The cable in wind as the record holds it: the craft and the mast top, the cable's length, weight and
// drag, and the wind over height with the gust at the record's flight time. The one place the tick and
// the drawing take it from.
DraggedCableInputs draggedCableInputs(const SimState& s);

struct DraggedCable {
    bool solved = false;
    Vec3 craftForce {}; // N, the cable's pull on the craft, world axes
    Vec3 mastForce {};  // N, its pull on the mast top
    int iterations = 0; // Newton steps taken
    double miss = 0;    // m, the distance by which the end missed the mast top
    double lowest = 0;  // m, the lowest height of the solved cable
};

// How the mast end moves with the craft's end force, m/N, row-major; all zero: not known yet.
using Sensitivity = std::array<double, 9>;

// The shape and forces from a guess of the craft's end force (the last tick's, or the still-air
// cable's). Not solved where Newton's method does not meet the mast top to a millimetre. The
// sensitivity is taken by differences when unknown and kept up to date by Broyden's updates, so a
// warm start costs one or two integrations along the cable.
DraggedCable solveDraggedCable(const DraggedCableInputs& in, const Vec3& guess, Sensitivity& sensitivity);

// Points along the solved cable from the craft to the mast top, for tests and drawing: `count`
// evenly spaced in arc length (at least 2).
void draggedCablePoints(const DraggedCableInputs& in, const Vec3& craftForce, int count, Vec3* out);
