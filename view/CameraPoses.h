#pragma once

#include "SimState.h"

// Ready-made camera poses ("Показать аппарат", "Показать привязь", "Исходный вид"). A pose is
// written into the camera members like any other camera change, so the drag, the keys and the
// wheel go on from it.

struct CameraPose {
    float angleX, angleY, angleZ; // deg, as viewAngleX/Y/Z
    double eyeX, eyeY, eyeZ;      // m, the eye's world position
};

// The start view: the record's start angles and camera offset.
CameraPose homePose();

// The craft filling most of the picture, seen from the current view's heading, from above.
// `aspect` is the view's width / height.
CameraPose craftPose(const SimState& s, double aspect);

// Mast, cable and craft in one picture, seen from the side of the mast-to-craft line nearer the
// current view's heading, from above.
CameraPose tetherPose(const SimState& s, double aspect);

// Writes the pose into the camera members: the angles, and the camera offset (relative to the
// craft while the camera is bound) and the applied shift that put the eye where the pose says.
// Drops the view's pending drag and key steps, which belong to the view the pose replaces.
void applyPose(SimState& s, ViewState& input, const CameraPose& pose);

// Home while the camera is bound keeps it bound, at the binding's own offset from the craft.
void applyHomePose(SimState& s, ViewState& input);
