#pragma once

// The physical tether: an inextensible cable of uniform weight hanging between the mast top and the
// craft, solved exactly in double precision. Where the free catenary would dip below the ground, the
// cable lies on it: two catenary arcs touch the frictionless ground tangentially and a straight stretch
// joins them, with one horizontal tension through all three (the quasi-static mooring-line model).
// Every quantity is computed in the vertical plane through the mast foot and the craft.

// The cable's ends and make, all finite.
struct CableEnds {
    double mastTop; // m, height of the upper end above the ground
    double craft;   // m, height of the craft above the ground
    double span;    // m, horizontal distance between the ends (not negative)
    double length;  // m, cable length
    double weight;  // N/m, cable weight per metre
};

enum class CableRegime {
    OutOfDomain,   // no shape: the ends are at least the cable's length apart, or an input is unsound
    Free,          // one catenary arc (or two vertical strands straight above the mast foot)
    GroundContact, // two arcs and a stretch on the ground between them
    Slack,         // no horizontal tension: both ends hang straight down, the rest lies on the ground
};

// The solved cable. Distances along the ground are measured from the mast foot towards the craft.
struct CableShape {
    CableRegime regime = CableRegime::OutOfDomain;
    double param = 0;          // m, a = H / w, the catenary parameter (0 when slack)
    double horizForce = 0;     // N, H, pulling the craft towards the mast
    double vertForce = 0;      // N, V, downward on the craft: w times the hanging arc at the craft
    double tension = 0;        // N, at the craft
    double mastTension = 0;    // N, at the mast top
    double vertexOffset = 0;   // m, horizontally from the craft back to the lowest (touchdown) point
    double sag = 0;            // m, craft height above that point
    double groundLength = 0;   // m, cable lying on the ground
    double touchdownMast = 0;  // m, where the cable reaches the ground on the mast's side (0: no contact)
    double touchdownCraft = 0; // m, where it leaves the ground towards the craft (0: no contact)
};

// The positive root u of sinh(u) / u = chord / span (the free catenary's shape, u = span / 2a), for
// chord > span > 0, to a few units in the last place; 0 when chord ≤ span (no slack to hang).
double catenaryRoot(double chord, double span);

// The free catenary through both ends with the exact root; OutOfDomain when the ends are not closer
// than the cable's length. Straight above the mast foot (span 0) it is two vertical strands.
CableShape solveFreeCable(const CableEnds& ends);

// The cable with the ground under it: Slack or GroundContact where the free catenary would dip below
// the ground, otherwise the free catenary. Ends below the ground have no ground to lie on: free.
CableShape solveCableOnGround(const CableEnds& ends);

// Height above the ground, at distance x from the mast foot along the ground, of the shape solved for
// `ends`; what the drawing follows.
double cableHeightAt(const CableShape& shape, const CableEnds& ends, double x);
