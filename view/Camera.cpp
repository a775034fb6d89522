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

void applyCameraSteps(CameraState& s, ViewState& input)
{
    if (input.viewRotatePending) {
        s.viewAngleZ += input.viewYawStep;
        s.viewAngleX += input.viewPitchStep;
        s.viewAngleX = wrapDegrees(s.viewAngleX);
        s.viewAngleY = wrapDegrees(s.viewAngleY);
        s.viewAngleZ = wrapDegrees(s.viewAngleZ);
        input.viewRotatePending = false;
    }
    if (input.cameraMovePending) {
        const OffsetChange d = moveBySector(s.viewAngleZ, input.cameraForwardStep, input.cameraStrafeStep);
        s.cameraOffsetX += d.dx;
        s.cameraOffsetY += d.dy;
        input.cameraMovePending = false;
    }
    // While bound, the physics tick sets the shift from the craft's position.
    if (!s.cameraBound) {
        s.viewShiftX = s.cameraOffsetX;
        s.viewShiftY = s.cameraOffsetY;
        s.viewShiftZ = s.cameraOffsetZ;
    }
}

bool dragSteps(const ViewState& s, int x, int y, int width, int height, float& yawStep, float& pitchStep)
{
    // A view of no size has no angle per pixel; an infinite step would end
    // in the angles.
    if (width <= 0 || height <= 0)
        return false;
    pitchStep = float(y - s.mouseLastY) * 200.0f / float(height);
    yawStep = float(x - s.mouseLastX) * 200.0f / float(width);
    return true;
}

void recordDrag(ViewState& s, int x, int y, int width, int height)
{
    if (dragSteps(s, x, y, width, height, s.viewYawStep, s.viewPitchStep))
        s.viewRotatePending = true;
    s.mouseLastX = x;
    s.mouseLastY = y;
}

namespace {

struct Point {
    double x, y, z;
};

// a, b turned by `degrees` in their plane.
void turn(double& a, double& b, double degrees)
{
    const double r = degrees * M_PI / 180, c = std::cos(r), sn = std::sin(r);
    const double a2 = c * a - sn * b, b2 = sn * a + c * b;
    a = a2, b = b2;
}

// The view's rotation Rx · Ry · Rz, and its inverse.
Point toEye(const SimState& s, Point p)
{
    turn(p.x, p.y, double(s.viewAngleZ));
    turn(p.z, p.x, double(s.viewAngleY));
    turn(p.y, p.z, double(s.viewAngleX));
    return p;
}

Point fromEye(const SimState& s, Point p)
{
    turn(p.y, p.z, -double(s.viewAngleX));
    turn(p.z, p.x, -double(s.viewAngleY));
    turn(p.x, p.y, -double(s.viewAngleZ));
    return p;
}

} // namespace

void orbitAboutCraft(SimState& s, float yawStep, float pitchStep)
{
    const Point craft {s.positionX, s.positionY, s.positionZ};
    // The craft as the eye sees it now: R · (craft + shift).
    const Point seen = toEye(s, {craft.x + s.viewShiftX, craft.y + s.viewShiftY, craft.z + s.viewShiftZ});
    const float angleX = s.viewAngleX, angleZ = s.viewAngleZ;
    s.viewAngleZ = wrapDegrees(s.viewAngleZ + yawStep);
    s.viewAngleX = wrapDegrees(s.viewAngleX + pitchStep);
    // The shift that keeps it there under the new angles.
    const Point back = fromEye(s, seen);
    const float shiftX = float(back.x - craft.x), shiftY = float(back.y - craft.y),
                shiftZ = float(back.z - craft.z);
    if (!std::isfinite(shiftX) || !std::isfinite(shiftY) || !std::isfinite(shiftZ)) {
        s.viewAngleX = angleX; // no turn rather than an eye nowhere
        s.viewAngleZ = angleZ;
        return;
    }
    // Bound, the offset is the eye's offset from the craft, which the shift's change carries.
    s.cameraOffsetX = s.cameraBound ? s.cameraOffsetX + (shiftX - s.viewShiftX) : shiftX;
    s.cameraOffsetY = s.cameraBound ? s.cameraOffsetY + (shiftY - s.viewShiftY) : shiftY;
    s.cameraOffsetZ = s.cameraBound ? s.cameraOffsetZ + (shiftZ - s.viewShiftZ) : shiftZ;
    s.viewShiftX = shiftX;
    s.viewShiftY = shiftY;
    s.viewShiftZ = shiftZ;
}

void recordWheel(CameraState& s, int delta)
{
    // The eye (at -shift) stays at least 0.5 m up: it may dip one wheel step
    // lower, and the next wheel event pulls it back.
    if (s.cameraOffsetZ > -0.5f)
        s.cameraOffsetZ = -0.5f;
    else
        s.cameraOffsetZ += float(delta) / 1000.0f;
}

void recordKey(ViewState& s, int key, const QString& text, bool pressed)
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
