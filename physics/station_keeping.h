#pragma once

#include "SimState.h"

// Station keeping: the outer loop over the motion controller. The craft pushes only along its body
// X axis (the tilting motors, forwards or backwards), so the loop steers by heading and tilt: it asks
// for a ground velocity towards the hold point (holdGain per metre, at most holdMaxSpeed, plus
// holdIntegralGain times the excursion summed), for the force that reaches that velocity within
// 1 / holdVelocityGain seconds plus what holds the craft against the cable's pull and the mean wind's
// drag, turns the thrust axis along that force and sets the speed target where the speed loop tilts
// the motors to push it (no further than holdMaxTiltDeg from vertical). It knows the mean wind at
// its height, as a wind estimate would give it, not the turbulence. Runs inside the controller
// step, before its loops, while `positionHold` is set; stores the excursion in `holdError`.
void holdStation(SimState& s);
