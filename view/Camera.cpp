#include "Camera.h"

#include <cmath>

float wrapDegrees(float angle)
{
    if (!std::isfinite(angle))
        return angle;
    // Far out (a typed-in preset) the one-turn loop would take millions of
    // steps or never change the value; fmod is exact and lands in (-360, 360).
    if (std::fabs(angle) >= 1.0e4f)
        angle = std::fmod(angle, 360.0f);
    while (angle >= 180.0f)
        angle -= 360.0f;
    while (angle < -180.0f)
        angle += 360.0f;
    return angle;
}

OffsetChange moveBySector(float a, float f, float s)
{
    // In the diagonal sectors one coordinate takes the strafe step only when
    // no forward step is held.
    if (a >= -22.5f && a < 22.5f)
        return {s, -f};
    if (a >= 22.5f && a < 67.5f)
        return {s - f, f == 0 ? -s : -f};
    if (a >= 67.5f && a < 112.5f)
        return {-f, -s};
    if (a >= 112.5f && a < 157.5f)
        return {f == 0 ? -s : -f, f - s};
    if (a >= 157.5f || a < -157.5f)
        return {-s, f};
    if (a >= -157.5f && a < -112.5f)
        return {f == 0 ? -s : f, f + s};
    if (a >= -112.5f && a < -67.5f)
        return {f, s};
    return {f + s, f == 0 ? s : -f}; // -67.5 <= a < -22.5
}

void applyCameraSteps(SimState& s)
{
    if (s.viewRotatePending) {
        s.viewAngleZ += s.viewYawStep;
        s.viewAngleX += s.viewPitchStep;
        s.viewAngleX = wrapDegrees(s.viewAngleX);
        s.viewAngleY = wrapDegrees(s.viewAngleY);
        s.viewAngleZ = wrapDegrees(s.viewAngleZ);
        s.viewRotatePending = false;
    }
    if (s.cameraMovePending) {
        const OffsetChange d = moveBySector(s.viewAngleZ, s.cameraForwardStep, s.cameraStrafeStep);
        s.cameraOffsetX += d.dx;
        s.cameraOffsetY += d.dy;
        s.cameraMovePending = false;
    }
    // While bound, the physics tick sets the shift from the craft's position.
    if (!s.cameraBound) {
        s.viewShiftX = s.cameraOffsetX;
        s.viewShiftY = s.cameraOffsetY;
        s.viewShiftZ = s.cameraOffsetZ;
    }
}

void recordDrag(SimState& s, int x, int y, int width, int height)
{
    // A view of no size has no angle per pixel; an infinite step would end
    // in the angles.
    if (width > 0 && height > 0) {
        s.viewPitchStep = float(y - s.mouseLastY) * 200.0f / float(height);
        s.viewYawStep = float(x - s.mouseLastX) * 200.0f / float(width);
        s.viewRotatePending = true;
    }
    s.mouseLastX = x;
    s.mouseLastY = y;
}

void recordWheel(SimState& s, int delta)
{
    // The eye (at -shift) stays at least 0.5 m up: it may dip one wheel step
    // lower, and the next wheel event pulls it back.
    if (s.cameraOffsetZ > -0.5f)
        s.cameraOffsetZ = -0.5f;
    else
        s.cameraOffsetZ += float(delta) / 1000.0f;
}

void recordKey(SimState& s, int key, const QString& text, bool pressed)
{
    const float step = 0.1f;
    if (key == Qt::Key_A || text == QStringLiteral("ф"))
        s.cameraStrafeStep = pressed ? step : 0;
    if (key == Qt::Key_D || text == QStringLiteral("в"))
        s.cameraStrafeStep = pressed ? -step : 0;
    if (key == Qt::Key_W || text == QStringLiteral("ц"))
        s.cameraForwardStep = pressed ? step : 0;
    if (key == Qt::Key_S || text == QStringLiteral("ы"))
        s.cameraForwardStep = pressed ? -step : 0;
    if (pressed)
        s.cameraMovePending = true;
}
