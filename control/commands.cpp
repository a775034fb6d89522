/*
 * Applies the panel's commands to the simulation record: a new tick rate, velocity resets, a fresh
 * battery, a pose and a camera preset. Each function edits the SimState it is given and keeps
 * nothing between calls, so the record is the only shared state. Values computed or entered pass
 * through storeFinite, tagged as coming from a command, while plain zeros are assigned directly.
 * The rate change also sends some panel values back through their input bindings.
 */
#include "commands.h"

#include "battery.h"
#include "guards.h"
#include "inputs.h"

#include <cmath>

namespace {

using guard::storeFinite;

// Re-runs a panel binding, as the box re-emitting its value would.
void rebind(SimState& s, const char* name, double panelValue)
{
    // The name must be in the input catalogue, because the result of findInput is dereferenced
    // without a check.
    findInput(QString::fromLatin1(name))->apply(s, panelValue);
}

// Where each box's value lives in the attitude matrix (row-major) and its sign.
struct AttitudeBox {
    // Index is 3 * row + column, so Ay (row 1, column 0) is element 3.
    int element;
    double sign;
};
constexpr AttitudeBox attitudeBoxes[9] = {
    {0, -1}, {3, -1}, {6, 1}, // Ax Ay Az: column 0
    {1, -1}, {4, -1}, {7, 1}, // Bx By Bz: column 1
    {2, -1}, {5, -1}, {8, 1}, // Cx Cy Cz: column 2
};

} // namespace

void changePhysicsRate(SimState& s, int newRate, const RateChangeInputs& in)
{
    // Stopping below 1 also keeps the divisions by the rate away from zero.
    if (newRate == s.physicsRate || newRate < 1)
        return;
    // Saved before physicsRate is overwritten, since the velocity rescaling needs both rates.
    s.previousRate = s.physicsRate;
    s.physicsRate = newRate;
    const double rate = newRate;

    // Going from 50 to 100 ticks/s, 0.2 m per tick becomes 0.2 * 50 / 100 = 0.1, still 10 m/s.
    storeFinite(s.velocityX, s.velocityX * s.previousRate / s.physicsRate, guard::Site::Command, s.guardKept);
    storeFinite(s.velocityY, s.velocityY * s.previousRate / s.physicsRate, guard::Site::Command, s.guardKept);
    storeFinite(s.velocityZ, s.velocityZ * s.previousRate / s.physicsRate, guard::Site::Command, s.guardKept);

    // Rebuilt from the panel's SI value, not from the old per-tick one: 3 m/s at 100 ticks/s is
    // stored as 0.03.
    storeFinite(s.bodyVelocityX, in.bodyVelocity[0] / rate, guard::Site::Command, s.guardKept);
    storeFinite(s.bodyVelocityY, in.bodyVelocity[1] / rate, guard::Site::Command, s.guardKept);
    storeFinite(s.bodyVelocityZ, in.bodyVelocity[2] / rate, guard::Site::Command, s.guardKept);

    // The bindings run only after physicsRate holds the new rate.
    rebind(s, "accelAddY", in.accelAdd[1]);
    rebind(s, "accelAddX", in.accelAdd[0]);
    rebind(s, "accelAddZ", in.accelAdd[2]);

    storeFinite(s.angVelX, in.angVel[0] / rate, guard::Site::Command, s.guardKept);
    storeFinite(s.angVelY, in.angVel[1] / rate, guard::Site::Command, s.guardKept);
    storeFinite(s.angVelZ, in.angVel[2] / rate, guard::Site::Command, s.guardKept);

    rebind(s, "angAccelAddX", in.angAccelAdd[0]);
    rebind(s, "angAccelAddY", in.angAccelAdd[1]);
    rebind(s, "angAccelAddZ", in.angAccelAdd[2]);
    rebind(s, "gravity", in.gravity);

    storeFinite(s.targetSpeed, in.targetSpeed / rate, guard::Site::Command, s.guardKept);
    storeFinite(s.tiltDeflection, in.tiltDeflection / rate, guard::Site::Command, s.guardKept);
}

void resetLinearVelocity(SimState& s)
{
    // The bodyVelocity members keep their values here.
    s.velocityX = 0;
    s.velocityY = 0;
    s.velocityZ = 0;
}

void resetAngularVelocity(SimState& s)
{
    s.angVelX = 0;
    s.angVelY = 0;
    s.angVelZ = 0;
}

void replaceBattery(SimState& s)
{
    for (MotorRecord& m : s.motors)
        m.energyWh = 0;
    s.flightTime = QTime(0, 0, 0, 0);
    s.flightTimeEstimate = QTime(0, 0, 0, 0);
    // Cleared together with flightTime, so that both clocks restart from the same zero.
    s.flightClockMs = 0;
    s.travelX = 0;
    refillBattery(s);
}

void setPositionAndAttitude(SimState& s, const PositionBoxes& boxes)
{
    storeFinite(s.positionX, boxes[0], guard::Site::Command, s.guardKept);
    storeFinite(s.positionY, boxes[1], guard::Site::Command, s.guardKept);
    storeFinite(s.positionZ, boxes[2], guard::Site::Command, s.guardKept);
    // Boxes 0 to 2 are the position, so matrix entry i comes from box 3 + i: 0.5 in box 4 (Ay) is
    // stored as -0.5 in element 3.
    for (int i = 0; i < 9; ++i)
        storeFinite(s.attitude[attitudeBoxes[i].element], attitudeBoxes[i].sign * boxes[3 + i],
            guard::Site::Command, s.guardKept);
}

PositionBoxes positionAndAttitudeBoxes(const SimState& s)
{
    PositionBoxes boxes {s.positionX, s.positionY, s.positionZ};
    // A sign of 1 or -1 is its own inverse, so the same table serves both directions.
    for (int i = 0; i < 9; ++i)
        boxes[3 + i] = attitudeBoxes[i].sign * s.attitude[attitudeBoxes[i].element];
    return boxes;
}

void setViewPreset(SimState& s, const std::array<float, 6>& fields)
{
    storeFinite(s.viewAngleX, fields[0], guard::Site::Command, s.guardKept);
    storeFinite(s.viewAngleY, fields[1], guard::Site::Command, s.guardKept);
    storeFinite(s.viewAngleZ, fields[2], guard::Site::Command, s.guardKept);
    storeFinite(s.viewShiftX, -fields[3], guard::Site::Command, s.guardKept);
    storeFinite(s.viewShiftY, fields[4], guard::Site::Command, s.guardKept);
    storeFinite(s.viewShiftZ, -fields[5], guard::Site::Command, s.guardKept);
}
