#pragma once

#include "SimState.h"

// What the motion controller can command of the motors, with its pitch, heading and roll corrections
// at zero: the four fixed motors from the lift correction at 0 up to its limit, the tilting pair at
// their one duty, turned up to 90 degrees either way, or with the hold on no further than the hold
// tilts them (holdMaxTiltDeg); each duty as the ESC passes it on, summed as the controller sums its
// commands. The flight's lift margin and the trims of a held station both come from here, so the two
// agree.
struct LiftAuthority {
    double fixedLowest = 0;  // duty, the fixed motors with no lift correction
    double fixedHighest = 0; // duty, the fixed motors at the lift correction's limit
    double tiltDuty = 0;     // duty, the tilting pair
    double tiltMost = 0;     // rad, the tilting pair's largest turn from the vertical
};
LiftAuthority liftAuthority(const SimState& s);            // held as s.positionHold says
LiftAuthority liftAuthority(const SimState& s, bool held); // held: by the hold

// N upwards: what the motors lift at the controller's highest duties while the tilting pair balance
// `horizontal` N of steady sideways pull (as far as their thrust and turn go; beyond it they lift
// nothing).
double controlledLift(const SimState& s, double horizontal);

// What keeps a trim outside the controller's authority.
enum class TrimLimit {
    None,    // within it
    Tilt,    // the tilting pair cannot balance the horizontal pull even turned flat
    Lift,    // the fixed motors would need more than the lift correction's limit
    Descend, // the lowest fixed duty still lifts more than the load: the craft climbs away
    // The height loop's swing reaches the lift limit more often than the tilting pair, set back to
    // vertical there, can turn again to the trim's tilt (see heightHuntTicks).
    Hunt,
};
const char* trimLimitCode(TrimLimit limit); // "tilt", "lift", "descend", "hunt"; "" for None

// Ticks the tilting pair have between two touches of the lift limit by the height loop's swing
// about a trim that needs the lift correction `correction` (duty); infinity where the swing stays
// below the limit. The loop moves its correction one duty step a tick and turns it only when the
// climb rate crosses its target, so the thrust's change works on the rate through the craft's
// inertia a tick late: the swing about the trim grows until a bound stops it. About a trim below
// half the limit that bound is no correction; above it, the limit, touched after a swing of
// 2·(limit − correction) down and up again: 4·(limit − correction) / dutyStep ticks. A climb wanted
// at the touch sets the tilt steps to 0 (the height loop). The flown swing is longer, as it also
// rests at the limit until the climb catches up, but the tilt is vertical while it rests and the
// push lost then has to be made up in the ramps: the ramps of the shortest swing are what is left
// to fly the trim's tilt (checked by envelope --verify).
double heightHuntTicks(const SimState& s, double correction);

// Ticks the tilting pair take from vertical back to `tilt` rad: the speed loop steps the tilt one
// step a tick, the stepper turns 90 degrees in tiltTravelMs; the slower of the two.
double tiltReturnTicks(const SimState& s, double tilt);

// The craft held still and level against `load` N downwards (its weight and the cable's vertical
// pull) and `horizontal` N sideways: the tilting pair at their duty, turned θ so that
// 2·T(d_tilt)·sin θ = H, and the four fixed motors at the duty d with
// 4·T(d) + 2·T(d_tilt)·cos θ = load. Where the tilting pair balance H within the hold's largest
// tilt and some duty within 0 … 1 lifts the rest, the trim is balanced; `limit` then says whether
// the controller can fly it, the tilt taken back by the height loop's swing included.
struct ControlledTrim {
    bool balanced = false;
    double fixedDuty = 0;        // duty of the four fixed motors
    double tiltDuty = 0;         // duty of the tilting pair
    double tiltFromVertical = 0; // rad, θ
    double power = 0;            // W, all six motors
    TrimLimit limit = TrimLimit::None;
};
ControlledTrim controlledTrim(const SimState& s, double load, double horizontal);

// The duty in 0 … 1 at which one motor lifts `thrust` N, by bisection on the lift cubic (which rises
// over the duty range for any sound motor fit); false when even full duty lifts less, or none lifts
// as little.
bool dutyForThrust(const SimState& s, double thrust, double& duty);
