#pragma once

#include "SimState.h"

// Station keeping: the outer loop over the motion controller. The craft pushes only along its body
// X axis (the tilting motors), so the loop steers by heading and forward speed: it asks for a ground
// velocity towards the hold point (holdGain per metre, at most holdMaxSpeed), points the nose along
// the horizontal force the hold needs (a damped correction plus what holds the craft against the
// cable's pull and the mean wind's drag, so into the wind once there is one) and sets the forward
// speed target to the wanted velocity along the nose. It knows the mean wind at its height, as a
// wind estimate would give it, not the turbulence. Runs inside the controller step, before its
// loops, while `positionHold` is set; stores the excursion in `holdError`.
void holdStation(SimState& s);
