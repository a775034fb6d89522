#pragma once

#include "GeometrySink.h"
#include "SimState.h"
#include "SphereSweep.h"

// The moving part of a frame, generated from one consistent copy of the
// record: the craft, then (while the cable is connected) the beads of the
// tether and the mast. The ground is a display list of its own (Terrain.h);
// the camera transform is the GL modelview, not part of the geometry.

// World point of a body-frame point: attitude · body + position.
Vec3 bodyToWorld(const SimState& s, double lx, double ly, double lz);

// Body, pods, arms, the twelve blades and the indicator lines.
void drawCraft(const SimState& s, SphereSweep& sweep, GeometrySink& sink);

// Bead chain along the catenary, the final bead at the craft, and the mast.
void drawCable(const SimState& s, SphereSweep& sweep, GeometrySink& sink);

// Most beads one frame draws (at the default detail the vertex bound below
// comes first, at about 920 beads); denser chains are drawn on a coarser grid
// (the beads stretch to their neighbours, so the rope stays closed).
constexpr int maxBeadsPerFrame = 2000;

// Most sweep vertices of the beads of one frame; the bead count is lowered
// further when the detail makes each bead expensive. The default chain at the
// full 70 m span (about 840 beads of 544 vertices) stays within it.
constexpr int maxBeadVerticesPerFrame = 500000;

// While the wind is on, an arrow from the craft along the air's velocity at it (a metre per 2 m/s);
// while the hold is on, a cross on the ground under the hold point.
void drawWindAndHold(const SimState& s, GeometrySink& sink);

// Everything of one frame after the ground, with the shade flag starting
// clear.
void drawScene(const SimState& s, GeometrySink& sink);
