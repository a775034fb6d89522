#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// Everything a flight report can warn about, one line each: the name in code, the code in reports
// and what it means. A new warning is one more line here, and the check that raises it.
#define VINTOREL_FLIGHT_WARNINGS(X)                                                                          \
    X(CannotLift, "cannot-lift",                                                                             \
        "the motors' lift at the highest duties the flight commands does not exceed the weight")             \
    X(NeverLeftGround, "never-left-ground", "the craft never climbed off the ground")                        \
    X(TouchedDown, "touched-down", "the craft came down on the ground again after take-off")                 \
    X(Inverted, "inverted", "the craft turned upside down (upright angle below 0)")                          \
    X(BatteryEmpty, "battery-empty",                                                                         \
        "the energy drawn from the battery reached its capacity; the motors ran on regardless")              \
    X(CableBelowGround, "cable-below-ground",                                                                \
        "the hanging cable's lowest point lies under the ground, so its forces overstate the pull")          \
    X(CableOutOfDomain, "cable-out-of-domain",                                                               \
        "the cable's shape had no solution in some ticks, in which it pulled with nothing")                  \
    X(GuardKeptValue, "guard-kept-value",                                                                    \
        "a computation gave no finite value and a guard kept the last one")                                  \
    X(TetherBrownout, "tether-brownout",                                                                     \
        "the tether could not deliver the motors' power at the craft's minimum voltage")                     \
    X(BatteryReserve, "battery-reserve", "the pack's state of charge fell to the reserve kept for landing")  \
    X(BatteryCutoff, "battery-cutoff", "the pack's terminal voltage fell below the cells' cut-off")          \
    X(BatteryOvercurrent, "battery-overcurrent",                                                             \
        "the pack's current exceeded the cells' largest continuous C-rate")                                  \
    X(BatteryBrownout, "battery-brownout",                                                                   \
        "the motors drew more than the pack can deliver (U_oc² / 4R); the motors ran on regardless")         \
    X(HoldLost, "hold-lost",                                                                                 \
        "the craft was farther from its hold point than the hold's tolerance for over 2 s")                  \
    X(WindBeyondThrust, "wind-beyond-thrust",                                                                \
        "the motors pushed at their limit for over 2 s while the craft was carried off its hold point")      \
    X(LostControl, "lost-control",                                                                           \
        "with stabilization on, the craft tilted beyond 20 degrees or its height error grew past 5 m, for "  \
        "more than 2 s")

enum class Warning {
#define VINTOREL_WARNING_ENUM(name, code, message) name,
    VINTOREL_FLIGHT_WARNINGS(VINTOREL_WARNING_ENUM)
#undef VINTOREL_WARNING_ENUM
        Count
};
constexpr int warningCount = int(Warning::Count);

const char* warningCode(Warning w);    // "cannot-lift"
const char* warningMeaning(Warning w); // the sentence of the table above
// By code; false when there is no such warning.
bool warningFromCode(const QString& code, Warning& out);
// Every code in the table's order.
QStringList warningCodes();

// One warning of a flight: when its condition first held, and what it says about this flight.
struct FlightWarning {
    Warning kind;
    double atS;      // s of simulated time
    QString message; // the meaning, with this flight's figures where they help
};

// What a flight came to. Figures in SI; powers are electrical, at the motors.
struct FlightReport {
    double simulatedSeconds = 0;
    long long ticks = 0;
    QString stoppedBy; // "seconds", "ticks", or the code of the stop condition that held

    double meanPowerW = 0;      // all energy over the simulated time
    double peakPowerW = 0;      // largest mean over one second of simulated time
    double batteryEnergyWh = 0; // drawn while the cable was not connected
    double cableEnergyWh = 0;   // delivered through the cable while it was connected
    // The battery in use: the tank of batteryMass, or the pack while batteryPack is on (its
    // open-circuit energy, its state of charge, its endurance to the cut-off).
    double batteryCapacityWh = 0;
    double batteryLeftPercent = 100;       // of the capacity, never below 0
    std::optional<double> enduranceS;      // capacity at the mean power; none without power drawn
    std::optional<double> batteryEmptyAtS; // when the battery energy reached the capacity (the pack cut off)

    // Lift of all six motors at the upper ESC duty, tilting motors straight up, over the weight
    // (lowest over the flight); none while there is no weight.
    std::optional<double> thrustToWeight;
    // The same at the highest duties the controller commands (corrections at zero); none while the
    // controller is off.
    std::optional<double> controllerThrustToWeight;
    bool canLift = true; // the figure that applies to this flight (the controller's, while it flies) > 1
    bool leftGround = false;

    double maxHeightM = 0;       // positionZ, above the ground plane
    double maxSpeedMS = 0;       // world speed
    double maxTiltDeg = 0;       // body Z axis from the vertical
    double maxCableTensionN = 0; // while connected
    double travelXM = 0;         // along body X
    long long cableOutOfDomainTicks = 0;
    std::uint64_t guardKeptValues = 0;

    // The battery pack, while batteryPack is on (none otherwise). An endurance the flight did not
    // reach is the time so far plus the time at its mean power from the charge it ended with.
    std::optional<double> packEnduranceToReserveS; // to the reserve
    std::optional<double> packEnduranceToCutoffS;  // to the cut-off voltage
    QString packLimitedBy;                         // "reserve" or "cut-off", whichever comes first
    std::optional<double> packMassKg;
    std::optional<double> packEnergyWh;             // open-circuit energy of a full pack
    std::optional<double> packStateOfChargePercent; // at the end
    std::optional<double> packLowestVoltageV;       // terminal voltage
    std::optional<double> packPeakCurrentA;
    std::optional<double> packPeakCRate;
    std::optional<double> packCellEnergyWh; // drawn from the cells, U_oc·I
    std::optional<double> packLossWh;       // of it lost inside the pack
    // Behind the tether: when the pack first took over, and how long it would then last to the
    // reserve at the power of that moment.
    std::optional<double> packTakeoverAtS;
    std::optional<double> packBackupS;

    // In wind, while windEnabled is on (none otherwise): the mean wind at the craft's height and the
    // craft's speed relative to the air.
    std::optional<double> meanWindMS;
    std::optional<double> meanAirspeedMS;
    std::optional<double> maxAirspeedMS;
    // The station keeping, while positionHold flies (none otherwise): the horizontal distance from
    // the hold point.
    std::optional<double> holdRmsM;
    std::optional<double> holdP95M; // to the centimetre
    std::optional<double> holdMaxM;
    double maxMastTensionN = 0; // at the mast top, while connected (maxCableTensionN: at the craft)

    std::vector<FlightWarning> warnings; // in time order

    bool has(Warning w) const;
    // The scalars under reportScalarKeys() (absent figures as null) and "warnings": an array of
    // {"code", "atS", "message"}.
    QJsonObject toJson() const;
    // The same as an indented JSON document whose keys come in the order of the sweep's columns:
    // reportScalarKeys(), then "warnings". (A QJsonObject would sort them.)
    QByteArray toJsonText() const;
};

// The report's scalar keys in a fixed order, for one CSV row per flight.
const QStringList& reportScalarKeys();

// 3 100.5 s as "51:41" (or "1:02:03" from an hour on), for a reader who thinks in minutes; "—" for
// what is no duration (negative, not a number, beyond any clock).
QString durationText(double seconds);

// The report as "what: value" lines for a reader, warnings last.
QString reportText(const FlightReport& report);
