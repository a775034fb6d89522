#include "CameraPoses.h"

#include "constants.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double degrees = constants::degPerRad;
constexpr double halfFieldOfView = 30; // deg, vertical, as the projection sets it
constexpr double lookDown = 25;        // deg below the horizon for both framing poses

// The heading (deg, from world X towards Y) the view looks along: the scene is turned by
// viewAngleZ about Z before it is tilted, so a view turned by a looks along 90 − a.
double viewHeading(const SimState& s)
{
    return 90 - double(s.viewAngleZ);
}

// Looks at the sphere (centre c, radius r) along `heading`, `lookDown` degrees below the
// horizon, from the distance at which the sphere fits the narrower field of view.
CameraPose frame(const double c[3], double r, double heading, double aspect)
{
    const double tanHalf = std::tan(halfFieldOfView / degrees);
    const double a = std::isfinite(aspect) && aspect > 0 ? aspect : 1;
    const double narrower = std::min(halfFieldOfView / degrees, std::atan(a * tanHalf));
    const double distance = r / std::sin(narrower);
    const double h = heading / degrees, el = -lookDown / degrees;
    const double dir[3] = {std::cos(el) * std::cos(h), std::cos(el) * std::sin(h), std::sin(el)};
    // Looking along d takes a tilt of −90° − elevation about X after a turn of 90° − heading about Z.
    CameraPose p {float(-90 + lookDown), 0.0f, float(90 - heading), c[0] - distance * dir[0],
        c[1] - distance * dir[1], c[2] - distance * dir[2]};
    while (p.angleZ >= 180)
        p.angleZ -= 360;
    while (p.angleZ < -180)
        p.angleZ += 360;
    return p;
}

double craftRadius(const SimState& s)
{
    return s.armRadius + std::max(s.fixedMotorRadius, s.tiltMotorRadius) + s.propellerRadius;
}

} // namespace

CameraPose homePose()
{
    const SimState start;
    return {start.viewAngleX, start.viewAngleY, start.viewAngleZ, -double(start.cameraOffsetX),
        -double(start.cameraOffsetY), -double(start.cameraOffsetZ)};
}

CameraPose craftPose(const SimState& s, double aspect)
{
    const double c[3] = {s.positionX, s.positionY, s.positionZ};
    return frame(c, craftRadius(s), viewHeading(s), aspect);
}

CameraPose tetherPose(const SimState& s, double aspect)
{
    // The cable hangs between the mast top and the craft and never below the ground, so the box
    // of the mast (foot to top) and the craft holds all three.
    const double r = craftRadius(s);
    const double lo[3] = {std::min(s.mastBaseX, s.positionX - r), std::min(s.mastBaseY, s.positionY - r),
        std::min(0.0, s.positionZ - r)};
    const double hi[3] = {std::max(s.mastBaseX, s.positionX + r), std::max(s.mastBaseY, s.positionY + r),
        std::max(s.mastHeight, s.positionZ + r)};
    const double c[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    const double radius = std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]) / 2;

    // Across the mast-to-craft line, from the side nearer the current heading.
    double heading = viewHeading(s);
    const double dx = s.positionX - s.mastBaseX, dy = s.positionY - s.mastBaseY;
    if (std::hypot(dx, dy) > 1e-6) {
        const double along = std::atan2(dy, dx) * degrees;
        const double left = along + 90, right = along - 90;
        const auto apart = [heading](double h) { return std::abs(std::remainder(h - heading, 360.0)); };
        heading = apart(left) <= apart(right) ? left : right;
    }
    return frame(c, radius, heading, aspect);
}

void applyPose(SimState& s, ViewState& input, const CameraPose& pose)
{
    s.viewAngleX = pose.angleX;
    s.viewAngleY = pose.angleY;
    s.viewAngleZ = pose.angleZ;
    // The eye sits at −shift. A bound camera's shift is the offset less the followed point
    // (1 mm along body X from the centre), so the offset is that point less the eye.
    const double follow[3] = {s.positionX + s.attitude[0] * 0.001, s.positionY + s.attitude[3] * 0.001,
        s.positionZ + s.attitude[6] * 0.001};
    const double eye[3] = {pose.eyeX, pose.eyeY, pose.eyeZ};
    float* offset[3] = {&s.cameraOffsetX, &s.cameraOffsetY, &s.cameraOffsetZ};
    float* shift[3] = {&s.viewShiftX, &s.viewShiftY, &s.viewShiftZ};
    for (int i = 0; i < 3; ++i) {
        *offset[i] = float(s.cameraBound ? follow[i] - eye[i] : -eye[i]);
        *shift[i] = float(-eye[i]);
    }
    input.viewRotatePending = false;
    input.cameraMovePending = false;
}

void applyHomePose(SimState& s, ViewState& input)
{
    const CameraPose home = homePose();
    if (!s.cameraBound) {
        applyPose(s, input, home);
        return;
    }
    s.viewAngleX = home.angleX;
    s.viewAngleY = home.angleY;
    s.viewAngleZ = home.angleZ;
    // As "Привязать камеру" sets it.
    s.cameraOffsetX = 3.0f;
    s.cameraOffsetY = 0.0f;
    s.cameraOffsetZ = -1.5f;
    s.viewShiftX = s.cameraOffsetX - float(s.attitude[0] * 0.001 + s.positionX);
    s.viewShiftY = s.cameraOffsetY - float(s.attitude[3] * 0.001 + s.positionY);
    s.viewShiftZ = s.cameraOffsetZ - float(s.attitude[6] * 0.001 + s.positionZ);
    input.viewRotatePending = false;
    input.cameraMovePending = false;
}
