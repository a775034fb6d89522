#pragma once

#include "GeometrySink.h"

// Sends the geometry to the current GL context in immediate mode; inside
// glNewList it records into the list instead.
class GlSink : public GeometrySink {
public:
    void begin(Primitive primitive) override;
    void colour(float r, float g, float b, float a) override;
    void vertex(double x, double y, double z) override;
    void end() override;
};
