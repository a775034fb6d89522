#pragma once

#include "SimState.h"

#include <QString>

// The camera model, apart from Qt's widgets and GL: the camera is the
// record's (CameraState), the steps the input handlers record are the view's
// own (ViewState); applyCameraSteps() applies them once per frame.

// Rotate step (the last drag step), move step (the held keys, by the sector
// of viewAngleZ), then, while the camera is free, the offset becomes the
// applied shift. Clears both pending flags.
void applyCameraSteps(CameraState& camera, ViewState& input);

// Brings a finite angle into [-180, 180) degrees; a non-finite one is left
// alone (no number of turns would bring it back).
float wrapDegrees(float angle);

// A right-drag from the last mouse position to (x, y), both in whole
// pixels, in a view of the given size: 200 degrees per full width or height.
void recordDrag(ViewState& input, int x, int y, int width, int height);

// The turn a drag from the last mouse position to (x, y) asks for, as recordDrag computes it;
// false in a view of no size.
bool dragSteps(const ViewState& input, int x, int y, int width, int height, float& yawStep, float& pitchStep);

// Turns the view by the given steps as a right-drag turns it, but about the craft's centre instead
// of the eye: the eye moves so that the craft stays where it is in the picture. Free, the camera
// offset and the applied shift move; bound, the offset from the craft moves with the shift.
void orbitAboutCraft(SimState& s, float yawStep, float pitchStep);

// A wheel turn of `delta` eighths of a degree.
void recordWheel(CameraState& camera, int delta);

// A key press or release: W/A/S/D by key code or their Russian-layout
// letters by text (lower case only). Any press schedules one move.
void recordKey(ViewState& input, int key, const QString& text, bool pressed);

// The drawn movement of one key step at view angle a (degrees):
// change of (cameraOffsetX, cameraOffsetY) for forward step f and strafe s.
struct OffsetChange {
    float dx, dy;
};
OffsetChange moveBySector(float a, float f, float s);
