#pragma once

#include "GeometrySink.h"

// Sends the geometry to the current GL context in immediate mode; inside
// glNewList it records into the list instead.
class GlSink : public GeometrySink {
public:
    // `finishEvery` > 0: after a primitive that brings that many vertices since the last time, waits
    // until the context has drawn them (glFinish). A software rasterizer bins a whole frame's
    // triangles before it draws them, a scene's worth of memory per frame it falls behind by, which
    // it keeps; drawn in parts, one part's scene at a time is all it holds. Not for display lists.
    explicit GlSink(int finishEvery = 0)
        : finishEvery(finishEvery)
    { }

    void begin(Primitive primitive) override;
    void colour(float r, float g, float b, float a) override;
    void vertex(double x, double y, double z) override;
    void end() override;

private:
    int finishEvery;     // vertices; 0: never
    int sinceFinish = 0; // vertices sent since the last wait
};
