#pragma once

#include "GeometrySink.h"

#include <vector>

struct Vec3 {
    double x, y, z;
};

// The sweep from which every curved shape of a frame is built: triangle
// strips between neighbouring meridians, one vertex pair per latitude, both
// angles running over a whole turn in steps of 1.57 / detail radians. One
// object serves a whole frame: it carries the frame's shade flag from shape
// to shape, and it holds the cosines and sines of the accumulated angles,
// which are the same for every sweep of the frame.
class SphereSweep {
public:
    // Drawn detail is kept within [1, maxDetail]: below 1 the loops would
    // never end (zero, negative or NaN step), above it the software renderer
    // would hold the window up for longer than a frame should take. 16 gives
    // 65 strips of 65 pairs, 8 450 vertices per sweep: smooth at any zoom.
    static constexpr double maxDetail = 16;

    explicit SphereSweep(double detailLevel);

    double step() const { return stepRad; }
    int strips() const { return stripCount; }
    int pairs() const { return pairCount; }
    int verticesPerSweep() const { return 2 * stripCount * pairCount; }

    // Draws one sweep. vertexAt(c, s, ct, st, k) gives the point of pair
    // member k (0 or 1) at meridian (c, s) and latitude (ct, st). The colour
    // is set once per pair: whenSet while the shade flag is set, else
    // whenClear; the flag toggles after every pair.
    template <class VertexFunction>
    void draw(GeometrySink& sink, const Rgba& whenSet, const Rgba& whenClear, VertexFunction&& vertexAt)
    {
        for (int k = 0; k < stripCount; ++k) {
            const double c0 = cosines[k], s0 = sines[k];
            const double c1 = cosines[k + 1], s1 = sines[k + 1];
            sink.begin(Primitive::TriangleStrip);
            for (int j = 0; j < pairCount; ++j) {
                setColour(sink, shade ? whenSet : whenClear);
                const Vec3 p0 = vertexAt(c0, s0, cosines[j], sines[j], 0);
                sink.vertex(p0.x, p0.y, p0.z);
                const Vec3 p1 = vertexAt(c1, s1, cosines[j], sines[j], 1);
                sink.vertex(p1.x, p1.y, p1.z);
                shade = !shade;
            }
            sink.end();
        }
    }

    bool shade = false; // the frame's chequer phase; starts clear every frame

private:
    double stepRad;
    int stripCount;
    int pairCount;
    std::vector<double> cosines; // of 0, a, a + a, ... (repeated addition)
    std::vector<double> sines;
};
