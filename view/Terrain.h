#pragma once

#include "GeometrySink.h"

// The ground: a chequered square of 4000 × 4000 m in the plane z = 0,
// 1 m cells within 100 m of the origin and 10 m cells out to 2000 m, plus
// three axis lines of the given length from the origin. 199 600 quads in
// batches of eight, built once into a display list.
void emitTerrain(GeometrySink& sink, float axisLength);

// Colour of a cell by the parity of its indices: the cell of size s whose
// lowest corner is (kx · s, ky · s).
Rgba terrainColour(int kx, int ky);

constexpr int terrainQuadCount = 199600;
