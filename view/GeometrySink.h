#pragma once

// The scene generators describe what to draw through this interface and
// nothing else, so the same geometry can go to OpenGL, into a display list
// or into a recording for the tests and the benchmark.
enum class Primitive { Lines, TriangleStrip, Quads, QuadStrip };

class GeometrySink {
public:
    virtual ~GeometrySink() = default;
    virtual void begin(Primitive primitive) = 0;
    // The current colour; every following vertex takes it.
    virtual void colour(float r, float g, float b, float a) = 0;
    // A point in world coordinates, metres.
    virtual void vertex(double x, double y, double z) = 0;
    virtual void end() = 0;
};

struct Rgba {
    float r, g, b, a;
};

inline void setColour(GeometrySink& sink, const Rgba& c)
{
    sink.colour(c.r, c.g, c.b, c.a);
}
