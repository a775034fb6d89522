#pragma once

#include "catenarysearch.h"
#include "constants.h"
#include "guards.h"

#include <QTime>

#include <array>

// One motor's block. Per-tick quantities are the SI value divided by the
// physics rate (or its square); see SimState::physicsRate.
struct MotorRecord {
    double dutyTarget = 0.55; // duty fraction, commanded
    double duty = 0.55;       // duty fraction, actual (follows dutyTarget at escSlewRate)
    bool enabled = false;     // motor switched on
    double rotorSpeed = 0;    // rad per tick
    double rotorAngle = 0;    // rad, drawing only
    double thrust = 0;        // N per tick² (newtons / rate²)
    double torque = 0;        // N·m per tick²
    double powerPerTick = 0;  // J per tick (watts / rate)
    double energyWh = 0;      // Wh used since the last battery change
};

// Motor storage order, used by every step and by the drawing.
enum MotorIndex { TK2 = 0, TK1 = 1, TS11 = 2, TS12 = 3, TS21 = 4, TS22 = 5, MOTOR_COUNT = 6 };

// The simulation record in three parts. Every member keeps the name, unit and start value it has
// always had, and the arithmetic on it is unchanged; only where it lives says who owns it.
//
// - CraftParameters: the craft and the world as the panel, the tool windows, the parameter files and
//   the runner set them. The tick only reads them (the rate change rescales the per-tick ones).
// - FlightState: what a flight writes, tick by tick, from the clock to the battery pack; the panel
//   and the commands may set some of it (position, attitude, velocities, the motors, the set points
//   that the station keeping steers, the battery change).
// - The view state, in two halves. CameraState, the camera, stays in the record: the tick moves it
//   with the craft while "Привязать камеру" is on, the commands and the poses set it, the read-outs
//   show it. ViewState, the view's private input (the mouse, the pending drag and key steps) and its
//   display list, is held by the view itself, outside the record: nothing but the view's handlers
//   and frames ever used it. The member table keeps its columns, which read their start values, as
//   they always did in a flight without a view.
//
// SimState is the shared parts together, so `s.positionX` reads as it always has, while a function
// that needs only one part can take just that part.
//
// World X, Y horizontal, Z up; lengths m, masses kg.

// Which part of the record a declared panel input's member goes in, switched per part below.
#define PANEL_IN_craft(declaration) declaration
#define PANEL_IN_flight(declaration)
#define PANEL_IN_camera(declaration)

struct CraftParameters {
    // Time and rate
    int previousRate = 50; // ticks/s before the last rate change
    int physicsRate = 50;  // ticks/s: 1, 2, 5, 10, 20, 25, 40 or 50

    // Derived from the panel's inputs: the pods' radii and the faces' drag factors
    double fixedMotorRadius = 0.0896; // m, fixedMotorMass / 10 (pods, ground contact)
    double tiltMotorRadius = 0.076;   // m, tiltMotorMass / 10

    // ESC
    double escSlewRate = 8.4; // duty per second, from "Приемистость ESC, мс:"

    // Controller
    double liftDutyLimit = 0.34; // duty, largest lift correction (no widget)

    double dragTop = 0.2199417455717249;    // kg/m, top face factor
    double dragBottom = 0.2199417455717249; // kg/m, bottom face factor
    double dragSide = 0.010728865637645118; // kg/m, side factor

    // Motor regressions, f(x) = k3·x³ + k2·x² + k1·x + k0 of the duty x, stored k3, k2, k1, k0
    std::array<double, 4> liftPoly {
        -2.357277369213989, 4.770989565149648, 2.489908396542887, -0.209412381891525}; // kg of lift
    std::array<double, 4> torquePoly {
        -0.6843300458040176, 1.7109724380752596, 0.15478172712755622, 0.09666780663519603}; // N·m
    std::array<double, 4> propSpeedPoly {
        87.23218043800443, -378.68079010769725, 744.3346149269491, -32.56530587794259}; // rad/s
    std::array<double, 4> powerPoly {
        -471.4599517174065, 1567.5592861939222, -515.0457271914929, 88.90868612891063}; // W

    // Tether cable and mast
    double mastBaseX = 0;         // m, mast foot X
    double mastBaseY = 0;         // m, mast foot Y
    double sinhSearchLimit = 100; // upper end of the shape search (no widget)

    // The user's open-circuit table of the battery pack (chemistry 2)
    int batteryCurvePoints = 0;                  // points of the user's table in use
    std::array<double, 32> batteryCurveSoc {};   // %, the user's table, rising
    std::array<double, 32> batteryCurveVolts {}; // V, one cell's open-circuit voltage at each point

    // The main panel's inputs, each declared once with its unit, start value and row of the
    // catalogue.
#define INPUT(part, member, type, start, ...) PANEL_IN_##part(type member = start;)
#define ELEMENT(...)
#include "panelinputs.inc"
#undef ELEMENT
#undef INPUT

    // The options of the tool windows, each declared once with its unit, start value and row of the
    // catalogue: the physical tether, the tether electrics, the battery pack, the wind, the cable in
    // wind and the station keeping.
#define INPUT(member, type, start, ...) type member = start;
#include "declaredinputs.inc"
#undef INPUT
};

#undef PANEL_IN_craft
#undef PANEL_IN_flight
#define PANEL_IN_craft(declaration)
#define PANEL_IN_flight(declaration) declaration

struct FlightState {
    // Time
    QTime flightTime {0, 0, 0, 0};         // elapsed flight time, ms resolution
    QTime flightTimeEstimate {0, 0, 0, 0}; // estimated flight time on a full battery
    // ms, the flight time as a count: advanced and reset with flightTime but never wrapped at
    // midnight, so gusts and the plots keep counting on a flight of days.
    long long flightClockMs = 0;

    // Vehicle motion state
    double positionX = 1.0; // m, world X
    double positionY = 1.0; // m, world Y
    double positionZ = 1.0; // m, height above the ground plane
    double accelBodyX = 0;  // m per tick², along body X
    double accelBodyY = 0;  // m per tick², along body Y
    double accelBodyZ = 0;  // m per tick², along body Z, negative upward
    double angVelX = 0;     // rad per tick, about body X
    double angVelY = 0;     // rad per tick, about body Y
    double angVelZ = 0;     // rad per tick, about body Z
    double headingDeg = 0;  // deg, course angle
    std::array<double, 9> attitude {-1, 0, 0, 0, -1, -1e-5, 0, 1e-5, 1}; // row-major; column k = body axis k
    double angAccelX = 0;                                                // rad per tick²
    double angAccelY = 0;                                                // rad per tick²
    double angAccelZ = 0;                                                // rad per tick²
    bool groundTipX = false; // ground contact overrode angVelX this tick
    bool groundTipY = false; // ground contact overrode angVelY this tick

    // Tilt drive of the two tilting motors
    double tiltDeflection = 0;            // rad per tick, running sum of tilt decreases
    double tiltAngle = constants::halfPi; // rad, thrust axis of the tilting motors (π/2 = up)

    // Attitude angles and velocities
    double pitchDeg = 0;                   // deg, α
    double rollDeg = 0;                    // deg, β
    double uprightDeg = 0;                 // deg, γ (90 when level)
    double velocityX = 0;                  // m per tick, world X, opposite sign to the motion
    double velocityY = 0;                  // m per tick, world Y
    double velocityZ = 0;                  // m per tick, world Z (positive = descending)
    double bodyVelocityX = 0;              // m per tick, along body X
    double bodyVelocityY = 0;              // m per tick, along body Y
    double bodyVelocityZ = 0;              // m per tick, along body Z (climb rate)
    std::array<double, 9> attitudeInvT {}; // transpose of the inverse of attitude, row-major

    // Mass, inertia and totals
    double massTotal = 17.656;            // kg
    double inertiaX = 2.3194345472000006; // kg·m², about body X
    double inertiaY = 2.694581125120001;  // kg·m², about body Y
    double inertiaZ = 9.358949744640004;  // kg·m², about body Z
    double energyTotalWh = 0;             // Wh, all motors
    double travelX = 0;                   // m, distance along body X

    // Motors, in the order of MotorIndex
    std::array<MotorRecord, MOTOR_COUNT> motors {};

    // The main panel's inputs, each declared once with its unit, start value and row of the
    // catalogue.
#define INPUT(part, member, type, start, ...) PANEL_IN_##part(type member = start;)
#define ELEMENT(...)
#include "panelinputs.inc"
#undef ELEMENT
#undef INPUT

    // Controller outputs
    double yawCorrection = 0;   // duty
    double pitchCorrection = 0; // duty
    double liftCorrection = 0;  // duty
    double rollCorrection = 0;  // duty

    // Tether cable
    double cableSpan = 0;           // m, horizontal mast-to-craft distance
    double cableVertexOffset = 0;   // m, catenary lowest point to the craft, horizontally
    double cableSag = 0;            // m, craft end above the lowest point
    double catenaryParam = 0;       // m, a in y = a·cosh(x / a)
    double cableHorizForce = 0;     // N
    double cableWeightPerMetre = 0; // N/m
    double cableHeightDiff = 0;     // m, craft height minus mast height
    double cableTension = 0;        // N, at the craft's end
    double cableVertForce = 0;      // N, downward on the craft
    double cableAzimuth = 0;        // rad, craft seen from the mast foot
    double cableDirX = 0;           // unit horizontal direction mast → craft, X
    double cableDirY = 0;           // unit horizontal direction mast → craft, Y

    // Physical tether
    double cableMastTension = 0;    // N, at the mast top
    double cableGroundLength = 0;   // m, cable lying on the ground
    double cableTouchdownMast = 0;  // m from the mast foot to where the cable reaches the ground (0: none)
    double cableTouchdownCraft = 0; // m from the mast foot to where it leaves the ground (0: none)

    // Tether electrics
    double tetherCurrent = 0;      // A
    double tetherCraftVoltage = 0; // V at the craft
    double tetherLoss = 0;         // W, in the cable
    double tetherGroundPower = 0;  // W, drawn from the supply
    double tetherEfficiency = 0;   // craft power / ground power
    bool tetherBrownout = false;   // this tick's power could not be delivered

    // Wind
    double windX = 0;                    // m/s, the air's velocity at the craft
    double windY = 0;                    // m/s
    double windZ = 0;                    // m/s, up
    double windMeanAtCraft = 0;          // m/s, the mean wind at the craft's height
    double airspeed = 0;                 // m/s, the craft's speed relative to the air
    std::array<double, 5> windFilter {}; // turbulence states, unit variance: u; v (2); w (2)
    double windSeedInUse = 0;            // the seed the noise was started from
    double windNoiseState = 0;           // state of the noise generator (std::minstd_rand); 0: not started

    // Rotors and body in moving air
    std::array<double, MOTOR_COUNT> rotorInducedVelocity {}; // m/s through each disc (0: not yet solved)
    double rotorDragX = 0;                                   // N, the rotors' H-forces summed, world X
    double rotorDragY = 0;                                   // N
    double rotorDragZ = 0;                                   // N
    double rotorDragMomentX = 0;                             // N·m, their moment about the centre, world X
    double rotorDragMomentY = 0;                             // N·m
    double rotorDragMomentZ = 0;                             // N·m
    bool rotorVortexRing = false;   // a rotor descended through its own wake this tick
    bool rotorUncalibrated = false; // a rotor's pitch or stand torque admitted no calibration this tick

    // Station keeping
    double holdError = 0;     // m, horizontal distance from the hold point
    double holdIntegralX = 0; // m·s, the excursion summed over the hold's time
    double holdIntegralY = 0; // m·s

    // The cable in wind
    bool cableWindActive = false; // this tick's pull is the cable in wind's
    // N, the cable's pull on the craft, world axes, the one the motion step and the station hold
    // take: the cable in wind's, else the still-air −cableHorizForce·cableDir and −cableVertForce.
    double cableForceX = 0;
    double cableForceY = 0;                        // N
    double cableForceZ = 0;                        // N
    double cableMastForceX = 0;                    // N, its pull on the mast top
    double cableMastForceY = 0;                    // N
    double cableMastForceZ = 0;                    // N
    std::array<double, 9> cableWindSensitivity {}; // m/N, the solver's warm start (zero: none)
    double cableWindCraftArc = 0;     // m, along it from the craft to the ground (all of it: free)
    double cableWindGroundLength = 0; // m, of it lying on the ground
    bool cableWindSlack = false;      // lying loose between the feet of its two strands
    double cableWindCraftFootX = 0;   // m, where the craft's strand rests on the ground
    double cableWindCraftFootY = 0;   // m
    double cableWindMastFootX = 0;    // m, where the mast's strand rests on the ground
    double cableWindMastFootY = 0;    // m
    double cableWindMastArc = 0;      // m, the mast strand's length
    double cableWindRunTension = 0;   // N, along the run lying straight on the ground (0: none)
    int cableWindMisses = 0;          // ticks in a row in wind without a solved shape
    std::array<double, 49> cableWindGroundedSensitivity {}; // the grounded shape's warm start (zero: none)
    std::array<double, 18> cableWindStrandSensitivity {};   // the strands' warm start (zero: none)

    // Power average
    double powerAccum = 0;     // J since the last average
    double powerTickCount = 0; // ticks since the last average
    double powerAverage = 0;   // W over the last second

    // Battery pack
    double batteryPackMass = 12 * 10 * 0.069 * (1 + 0.087); // kg, S·P·cellMassKg·(1 + overhead)
    double batteryChargeDrawnAh = 0;                        // Ah, since the last battery change
    double batteryStateOfCharge = 100;                      // %, 100 − drawn / capacity
    double batteryRcVoltage = 0;                            // V, across the pack's RC pair
    double batteryOpenVoltage = 12 * 4.18;                  // V, the pack's open-circuit voltage
    double batteryVoltage = 12 * 4.18;                      // V, at the terminals
    double batteryCurrent = 0;                              // A, out of the pack
    double batteryLoss = 0;                                 // W, inside the pack, (U_oc − U)·I
    double batteryCRate = 0;                                // 1/h, current over capacity
    double batteryCellEnergyWh = 0;                         // Wh, U_oc·I drawn from the cells
    double batteryLossWh = 0;                               // Wh, of it lost inside the pack
    bool batteryBrownout = false; // this tick's power exceeded U_oc² / (4·R) of the pack
    bool batteryFeeding = false;  // the pack fed the motors this tick
    // The pack cut off (its terminal voltage below the cut-off, or its charge spent): it gives
    // nothing until the battery is changed.
    bool batteryCutOff = false;
    bool batteryChargeRefused = false; // power fed back this tick found the pack full: turned away

    // The solvers' own state, kept with the flight so that two flights never share a warm start, and
    // their work: the counters are this tick's (the tick clears them first), the kept values the
    // flight's so far.
    CatenarySearch catenarySearch;     // the still-air catenary's step sequence and warm start
    int catenarySearchSteps = 0;       // elements the catenary search tested (a sinh each)
    int cableWindIterations = 0;       // Newton steps of the cable in wind, over every shape tried
    int cableWindIntegrationSteps = 0; // RK4 steps along the cable in wind
    int cableWindShapeMisses = 0;      // 1 when the cable in wind found no shape, 0 otherwise
    guard::KeptValues guardKept;       // values the guards kept, by kind of site, since the start
};

#undef PANEL_IN_flight
#undef PANEL_IN_camera
#define PANEL_IN_flight(declaration)
#define PANEL_IN_camera(declaration) declaration

// What the view shares with the tick, the commands and the read-outs.
struct CameraState {
    // Camera (single precision)
    float viewAngleX = -64.0599f; // deg, first scene rotation (about X)
    float viewAngleY = 0.0f;      // deg, second rotation (about Y)
    float viewAngleZ = 72.3993f;  // deg, third rotation (about Z)
    float viewShiftX = 0.0f;      // m, scene translation after the rotations
    float viewShiftY = 0.0f;      // m
    float viewShiftZ = 0.0f;      // m
    float cameraOffsetX = 1.9f;   // m, camera offset steered by the keys
    float cameraOffsetY = -0.1f;  // m
    float cameraOffsetZ = -1.82f; // m, also the wheel zoom

    // The main panel's inputs, each declared once with its unit, start value and row of the
    // catalogue.
#define INPUT(part, member, type, start, ...) PANEL_IN_##part(type member = start;)
#define ELEMENT(...)
#include "panelinputs.inc"
#undef ELEMENT
#undef INPUT
};

#undef PANEL_IN_craft
#undef PANEL_IN_flight
#undef PANEL_IN_camera

struct SimState : CraftParameters, FlightState, CameraState { };

// The view's own state, which only the view's handlers and its frames use (GUI thread). The handlers
// record steps here; the next frame applies them to the camera once.
struct ViewState {
    int mouseLastX = 0;             // px
    int mouseLastY = 0;             // px
    bool viewRotatePending = false; // a drag rotation waits for the next frame
    bool cameraMovePending = false; // a key move waits for the next frame
    float viewYawStep = 0;          // deg, last drag step added to viewAngleZ
    float viewPitchStep = 0;        // deg, last drag step added to viewAngleX
    float cameraForwardStep = 0;    // m, 0 or ±0.1
    float cameraStrafeStep = 0;     // m, 0 or ±0.1
    int terrainList = 0;            // GL display list of the terrain
};
