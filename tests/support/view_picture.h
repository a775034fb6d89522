#pragma once

// Reading the 3D view's drawn picture, for the tests that run it under a real GL context. Header
// only: the rest of the kit stays QtCore, and only the tests that link the view include this.
#include "SimState.h"

#include <QImage>
#include <QOpenGLWidget>
#include <QPoint>
#include <QSize>

#include <cmath>

namespace testkit {

// Where a world point lands in an image of the view of `size` (origin top left), by the camera
// members and the view's frustum; (-1, -1) behind the eye.
inline QPoint project(const SimState& s, QSize size, double x, double y, double z)
{
    x += s.viewShiftX, y += s.viewShiftY, z += s.viewShiftZ;
    auto rotate = [](double& a, double& b, float degrees) {
        const double r = double(degrees) * M_PI / 180, c = std::cos(r), sn = std::sin(r);
        const double a2 = c * a - sn * b, b2 = sn * a + c * b;
        a = a2, b = b2;
    };
    rotate(x, y, s.viewAngleZ); // Rx · Ry · Rz: Z first
    rotate(z, x, s.viewAngleY);
    rotate(y, z, s.viewAngleX);
    if (z >= 0)
        return QPoint(-1, -1);
    const double halfHeight = 0.057734967950315554, aspect = double(size.width()) / size.height();
    const double ndcX = (0.1 * x / -z) / (aspect * halfHeight), ndcY = (0.1 * y / -z) / halfHeight;
    return QPoint(int((ndcX + 1) / 2 * size.width()), int((1 - ndcY) / 2 * size.height()));
}

// Whether some pixel within `radius` of `at` passes `test`: for small shapes that a blade or a line
// may cross at their very centre.
template <class Test> bool anyNear(const QImage& image, QPoint at, int radius, Test test)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (image.rect().contains(at + QPoint(dx, dy)) && test(image.pixel(at + QPoint(dx, dy))))
                return true;
    return false;
}

// The view's picture as RGB32, also saved as `name`.png beside the test binary, for a look.
inline QImage grabFrame(QOpenGLWidget& view, const char* name)
{
    const QImage image = view.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    image.save(QStringLiteral("%1.png").arg(QLatin1String(name)));
    return image;
}

} // namespace testkit
