#pragma once

#include "cable_shape.h"

#include <array>

// The tether in wind: an inextensible cable of uniform weight between the mast top and the craft,
// loaded by its weight and by the drag of the flow normal to it, solved quasi-statically in three
// dimensions. Along the cable, from the craft (s = 0) to the mast top (s = L), the tension vector T
// obeys dT/ds = w·ẑ − f(s) and the cable follows it, dr/ds = T / |T|; f is the normal drag per
// metre, ½·ρ·C·d·|Vn|·Vn of the wind component Vn normal to the cable at that point's height. The
// craft's end force is found by shooting: Newton's method on the miss at the mast top, warm-started
// from the last tick's force and sensitivity. Over a frictionless ground the cable may instead reach
// it, and what lies there feels no wind: a strand rises from a foot on the ground to each end, and
// between the feet the rest lies either loose (slack: no tension at the feet) or along a straight run
// whose constant horizontal tension the strands leave the ground under, tangentially. Each strand is
// integrated upwards from its foot, where its tension is least.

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

// Whether there is a cable in wind to solve at all: finite ends, length and weight, and a wind whose
// drag is finite at every height along the cable (a shear whose power overflows there has none).
// Every solver below gives no shape without it.
bool draggedCableInputsSound(const DraggedCableInputs& in);

struct DraggedCable {
    bool solved = false;
    Vec3 craftForce {};       // N, the cable's pull on the craft, world axes
    Vec3 mastForce {};        // N, its pull on the mast top
    int iterations = 0;       // Newton steps taken, over every shape and start tried
    int integrationSteps = 0; // RK4 steps along the cable, over the same
    double miss = 0;          // m, the distance by which the end missed the mast top
    double lowest = 0;        // m, the lowest height of the solved cable
    double craftArc = 0;      // m, along the cable from the craft to the ground (all of it when free)
    double groundLength = 0;  // m, lying on the ground (0: the cable hangs free)
    // Slack on the ground: a strand hangs from each end to a foot where it rests without tension,
    // and the rest lies loose between the feet.
    bool slack = false;
    Vec3 craftFoot {};  // m, the craft strand's foot (on the ground)
    Vec3 mastFoot {};   // m, the mast strand's foot
    double mastArc = 0; // m, the mast strand's length
    // On the ground with the run pulled straight, the strands rise from the run's ends, the feet.
    double runTension = 0; // N, along the run (0: slack)
};

// The cable in wind's shape as the record holds it, for the next tick's start and for drawing, and
// the record's copy of a solved one.
DraggedCable draggedCableOf(const SimState& s);
void keepDraggedCable(SimState& s, const DraggedCable& d);

// How the mast end moves with the craft's end force, m/N, row-major; all zero: not known yet.
using Sensitivity = std::array<double, 9>;
// How the grounded cable's misses (each strand's top from its end, and the run's length from what
// the strands leave) move with its unknowns (each strand's foot and length, the run's tension),
// row-major; all zero: not known yet.
using GroundedSensitivity = std::array<double, 49>;
// How each slack strand's top moves with its foot and length: the craft's strand, then the mast's.
using StrandSensitivity = std::array<double, 18>;

// The shape and forces from a guess of the craft's end force (the last tick's, or the still-air
// cable's). Not solved where Newton's method does not meet the mast top to a millimetre. The
// sensitivity is taken by differences when unknown and kept up to date by Broyden's updates, so a
// warm start costs one or two integrations along the cable.
DraggedCable solveDraggedCable(const DraggedCableInputs& in, const Vec3& guess, Sensitivity& sensitivity);

// The starting point of a solve over the ground: the guesses, and which shape to try first.
struct DraggedCableGuess {
    enum class Shape { Free, Grounded, Slack };
    Shape first = Shape::Free;
    Vec3 craftForce {};    // N, for the free shape
    double craftArc = 0;   // m, the craft strand's length
    Vec3 craftFoot {};     // m, for the strands
    Vec3 mastFoot {};      // m
    double mastArc = 0;    // m
    double runTension = 0; // N, for the grounded shape
    bool strandsKnown
        = false; // the feet and lengths are the slack strands' (else they start as still air hangs them)
};

// The guess from the still-air cable `still` between the same ends: exact in still air.
DraggedCableGuess stillAirGuess(const DraggedCableInputs& in, const CableShape& still);

// The guess from the last solved shape, which goes first; `guess` keeps what that shape does not say.
void followShape(DraggedCableGuess& guess, const DraggedCable& last);

// The cable that reaches the ground with its run pulled straight: a strand rising from each end of
// the run (tangent to the ground there, under the run's tension) to the craft and the mast top, from
// the guesses of the feet, lengths and tension (the last tick's, or the still-air cable's). Not
// solved where Newton's method does not close every miss to a millimetre. Kept up to date as the
// free solver's sensitivity is.
DraggedCable solveGroundedDraggedCable(
    const DraggedCableInputs& in, const DraggedCableGuess& guess, GroundedSensitivity& sensitivity);

// The strands of a slack cable in wind: each hangs from its end to a foot resting on the ground,
// where its tension vanishes and it meets the ground at the angle its weight and drag set; from the
// guesses of the feet and lengths. Solved only where both close to a millimetre.
DraggedCable solveSlackDraggedCable(
    const DraggedCableInputs& in, const DraggedCableGuess& guess, StrandSensitivity& sensitivity);

// The cable in wind over a frictionless ground, the one choice of shape for the tick and the trim:
// the free shape where it stays above the ground; else the strands where the cable has the slack to
// lie loose between their feet; else the grounded shape with its run pulled straight. A free guess
// the single shot cannot aim is shot in pieces. Where no shape comes from the guess and
// `rampOnFailure` allows, the wind is brought up from calm air in halving steps, each solve starting
// from the last; then a free shape from a relaxed chain.
DraggedCable solveDraggedCableOverGround(const DraggedCableInputs& in, const DraggedCableGuess& guess,
    Sensitivity& freeSensitivity, GroundedSensitivity& groundedSensitivity,
    StrandSensitivity& strandSensitivity, bool rampOnFailure = true);

// The free cable in wind with no ground under it, as the tick and the trim take it: from the guess
// (shot whole, else in pieces), or where that leads nowhere and `rampOnFailure` allows, with the wind
// brought up in halving steps from the still-air catenary, then from a relaxed chain.
DraggedCable solveHangingDraggedCable(
    const DraggedCableInputs& in, const Vec3& guess, Sensitivity& sensitivity, bool rampOnFailure = true);

// Points along the solved cable from the craft to the mast top, for tests and drawing: `count` (at
// least 2, or 4 for a cable on the ground) spread along it evenly in arc length, each arc and the run
// on the ground taking its share; a slack cable's loose length is drawn as the straight line between
// its strands' feet.
void draggedCablePoints(const DraggedCableInputs& in, const DraggedCable& shape, int count, Vec3* out);
