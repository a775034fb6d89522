#pragma once

#include "GeometrySink.h"

#include <vector>

// Keeps every primitive with its vertices and their colours, for checks
// without a GL context.
class RecordingSink : public GeometrySink {
public:
    struct Vertex {
        double x, y, z;
        Rgba colour;
    };
    struct Batch {
        Primitive primitive;
        std::vector<Vertex> vertices;
        int colourCalls = 0; // colour() calls inside this batch
    };

    std::vector<Batch> batches;

    void begin(Primitive primitive) override { batches.push_back(Batch {primitive, {}, 0}); }
    void colour(float r, float g, float b, float a) override
    {
        current = Rgba {r, g, b, a};
        if (!batches.empty())
            ++batches.back().colourCalls;
    }
    void vertex(double x, double y, double z) override
    {
        batches.back().vertices.push_back({x, y, z, current});
    }
    void end() override { }

    void clear() { batches.clear(); }

private:
    Rgba current {1, 1, 1, 1};
};
