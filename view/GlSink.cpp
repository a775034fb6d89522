/*
 * Turns sink calls straight into immediate-mode GL calls, counting vertices so that end() can
 * pause for the renderer.
 */
#include "GlSink.h"

#include <GL/gl.h>

namespace {

GLenum glMode(Primitive primitive)
{
    switch (primitive) {
    case Primitive::Lines:
        return GL_LINES;
    case Primitive::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case Primitive::Quads:
        return GL_QUADS;
    case Primitive::QuadStrip:
        return GL_QUAD_STRIP;
    }
    // Reached only by a value outside the enumerators.
    return GL_POINTS;
}

} // namespace

void GlSink::begin(Primitive primitive)
{
    glBegin(glMode(primitive));
}

void GlSink::colour(float r, float g, float b, float a)
{
    glColor4f(r, g, b, a);
}

void GlSink::vertex(double x, double y, double z)
{
    glVertex3d(x, y, z);
    ++sinceFinish;
}

void GlSink::end()
{
    glEnd();
    // Checked after glEnd because glFinish is an error inside a primitive, so a long one can
    // overshoot the limit.
    if (finishEvery > 0 && sinceFinish >= finishEvery) {
        glFinish();
        sinceFinish = 0;
    }
}
