#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// Where a flight's statistics (the hold's and the wind's figures) begin: at a time, or at the first
// tick of an event.
struct StatisticsStart {
    enum class Event {
        None,          // at atS
        HoldArrived,   // the craft first within the hold's tolerance of its point
        HeightReached, // the craft first within heightReachedM of its target height
    };
    Event event = Event::None;
    double atS = 0; // s of simulated time
    bool operator==(const StatisticsStart& o) const { return event == o.event && atS == o.atS; }
    bool operator!=(const StatisticsStart& o) const { return !(*this == o); }
};
constexpr double heightReachedM = 0.5; // m, |target height − height| that counts as reached
// "120", "hold-arrived" or "height-reached"; false for anything else.
bool readStatisticsStart(const QString& text, StatisticsStart& out);

// Everything a flight report can warn about, one line each: the name in code, the code in reports
// and what it means. A new warning is one more line here, and the check that raises it.
#define VINTOREL_FLIGHT_WARNINGS(X)                                                                          \
    X(CannotLift, "cannot-lift",                                                                             \
        "the motors' lift at the highest duties the flight commands does not exceed the weight and the "     \
        "cable's pull")                                                                                      \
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
        "after reaching its hold point, the craft was farther from it than the hold's tolerance for over 2 " \
        "s")                                                                                                 \
    X(WindBeyondThrust, "wind-beyond-thrust",                                                                \
        "the motors pushed at their limit for over 2 s while the craft was carried off its hold point")      \
    X(LostControl, "lost-control",                                                                           \
        "with stabilization on, the craft tilted beyond 20 degrees or its height error grew past 5 m, for "  \
        "more than 2 s")                                                                                     \
    X(HeightNotReached, "height-not-reached",                                                                \
        "the craft stayed below its target height with the lift at the top of its authority for over 10 s")  \
    X(CannotDescend, "cannot-descend",                                                                       \
        "the craft stayed above its target height with the lift at its lowest for over 10 s: the lowest "    \
        "duties lift more than it weighs")                                                                   \
    X(HoldNotReached, "hold-not-reached",                                                                    \
        "the craft had not reached its hold point and the motors pushed at their limit for over 10 s")       \
    X(CableShapeLost, "cable-shape-lost",                                                                    \
        "the cable in wind had no shape in some ticks, in which it pulled as in still air")                  \
    X(BatteryFull, "battery-full",                                                                           \
        "the motors fed power back into a full pack, which took none of it (a power curve below zero)")      \
    X(VortexRing, "vortex-ring",                                                                             \
        "a rotor descended along its axis through its own wake (0.2 to 1.8 times its hover induced "         \
        "velocity): its thrust is unsteady there and the induced velocity an empirical fit")                 \
    X(RotorUncalibrated, "rotor-uncalibrated",                                                               \
        "a rotor's pitch is too small, or its stand torque too low, for the rotor model at its duty: that "  \
        "rotor kept its stand thrust and power in the moving air")

enum class Warning {
#define VINTOREL_WARNING_ENUM(name, code, message) name,
    VINTOREL_FLIGHT_WARNINGS(VINTOREL_WARNING_ENUM)
#undef VINTOREL_WARNING_ENUM
        Count
};
constexpr int warningCount = int(Warning::Count);

const char* warningCode(Warning w);    // "cannot-lift"
const char* warningMeaning(Warning w); // the sentence of the table above
// The same in Russian, UTF-8, for the window (the runner and the JSON keep the English).
const char* warningRussianMeaning(Warning w);
// By code; false when there is no such warning.
bool warningFromCode(const QString& code, Warning& out);
// Every code in the table's order.
QStringList warningCodes();

// One warning of a flight: when its condition first held, and what it says about this flight.
struct FlightWarning {
    Warning kind;
    double atS;           // s of simulated time
    QString message;      // the meaning, with this flight's figures where they help
    QString russian = {}; // the same in Russian, for the window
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
    // The same at the highest duties the controller commands (corrections at zero), on the cable over
    // the weight and the cable's vertical pull, the tilting pair balancing its horizontal pull; none
    // while the controller is off.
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
    std::optional<double> holdP95M; // of the samples, nearest rank
    std::optional<double> holdMaxM;
    double maxMastTensionN = 0; // at the mast top, while connected (maxCableTensionN: at the craft)
    // The solvers' work, each tick's counters summed over the flight.
    long long catenarySearchSteps = 0;       // elements the still-air catenary's search tested
    long long cableWindIterations = 0;       // Newton steps of the cable in wind
    long long cableWindIntegrationSteps = 0; // RK4 steps along the cable in wind
    long long cableWindShapeMisses = 0;      // ticks in which the cable in wind found no shape
    long long cableShapeLostSpellTicks = 0;  // the longest run of such ticks in a row
    std::optional<double> cableShapeLostAtS; // s, the first such tick; none while every tick had one

    // When the statistics (the hold's and the wind's figures) began, once a later start was asked
    // for; none from the start, or while the start asked for never came.
    std::optional<double> statsFromS;

    std::vector<FlightWarning> warnings; // in time order

    bool has(Warning w) const;
    // The scalars under reportScalarKeys() (absent figures as null) and "warnings": an array of
    // {"code", "atS", "message"}.
    QJsonObject toJson() const;
    // The "warnings" array of toJson(), alone.
    QJsonArray warningsJson() const;
    // The same as an indented JSON document whose keys come in the order of the sweep's columns:
    // reportScalarKeys(), then "warnings". (A QJsonObject would sort them.)
    QByteArray toJsonText() const;
};

// Every figure of a flight report, one line each, in the order of the report's keys and the sweep's
// columns: the FlightReport member (its name is the key), its group, how it is written with how many
// decimals, its SI unit as the summary writes it, its words in the summary (nullptr: on another
// figure's line, or left to the warnings) and its label in the window, its unit after a comma. A new
// figure is one more line here, and the code that computes it; the JSON, the CSV columns, Python's
// report, the summary and the window's report take it from here.
#define VINTOREL_REPORT_FIGURES(X)                                                                           \
    X(simulatedSeconds, Flight, Duration, 0, "s", "simulated time", "Время полёта")                          \
    X(ticks, Flight, Count, 0, "", "ticks", "Тактов")                                                        \
    X(stoppedBy, Flight, Text, 0, "", "stopped by", "Остановлен по")                                         \
    X(meanPowerW, Energy, Fixed, 1, "W", "mean power", "Средняя мощность, Вт")                               \
    X(peakPowerW, Energy, Fixed, 1, "W", "peak power", "Наибольшая мощность за 1 с, Вт")                     \
    X(batteryEnergyWh, Energy, Fixed, 2, "Wh", "energy from the battery", "Энергия от АКБ, Втч")             \
    X(cableEnergyWh, Energy, Fixed, 2, "Wh", "energy through the cable", "Энергия по кабелю, Втч")           \
    X(batteryCapacityWh, Energy, Fixed, 1, "Wh", "battery", "Ёмкость АКБ, Втч")                              \
    X(batteryLeftPercent, Energy, Fixed, 1, "%", nullptr, "Остаток АКБ, %")                                  \
    X(enduranceS, Energy, Duration, 0, "s", "endurance on a full battery", "Время полёта на полной АКБ")     \
    X(batteryEmptyAtS, Energy, Fixed, 2, "s", "battery empty at", "АКБ исчерпана на, с")                     \
    X(thrustToWeight, Lift, Fixed, 3, "", "thrust to weight at the upper ESC duty",                          \
        "Тяга / вес при макс. скважности ESC")                                                               \
    X(controllerThrustToWeight, Lift, Fixed, 3, "", "thrust to weight at the controller's highest duties",   \
        "Тяга / вес при скважностях регулятора")                                                             \
    X(canLift, Lift, YesNo, 0, "", "can lift", "Может взлететь")                                             \
    X(leftGround, Lift, YesNo, 0, "", "left the ground", "Оторвался от земли")                               \
    X(maxHeightM, Motion, Fixed, 3, "m", "largest height", "Наибольшая высота, м")                           \
    X(maxSpeedMS, Motion, Fixed, 3, "m/s", "largest speed", "Наибольшая скорость, м/с")                      \
    X(maxTiltDeg, Motion, Fixed, 2, "deg", "largest tilt from level", "Наибольший наклон, °")                \
    X(maxCableTensionN, Cable, Fixed, 2, "N", "largest cable tension", "Наибольшее натяжение у аппарата, Н") \
    X(travelXM, Motion, Fixed, 3, "m", "distance travelX", "Пройдено по оси X, м")                           \
    X(cableOutOfDomainTicks, Computation, Count, 0, "", nullptr, "Тактов без решения для кабеля")            \
    X(guardKeptValues, Computation, Count, 0, "", nullptr, "Значений, сохранённых защитой")                  \
    X(packEnduranceToReserveS, Pack, Duration, 0, "s", "pack endurance to the reserve", "Время до резерва")  \
    X(packEnduranceToCutoffS, Pack, Duration, 0, "s", "pack endurance to the cut-off",                       \
        "Время до напряжения отсечки")                                                                       \
    X(packLimitedBy, Pack, TextOrNone, 0, "", "pack limited by", "Раньше наступит")                          \
    X(packMassKg, Pack, Fixed, 3, "kg", "pack", "Масса аккумулятора, кг")                                    \
    X(packEnergyWh, Pack, Fixed, 1, "Wh", nullptr, "Энергия полного аккумулятора, Втч")                      \
    X(packStateOfChargePercent, Pack, Fixed, 1, "%", nullptr, "Заряд в конце, %")                            \
    X(packLowestVoltageV, Pack, Fixed, 2, "V", "pack lowest terminal voltage",                               \
        "Наименьшее напряжение на выводах, В")                                                               \
    X(packPeakCurrentA, Pack, Fixed, 1, "A", "pack peak current", "Наибольший ток, А")                       \
    X(packPeakCRate, Pack, Fixed, 2, "C", nullptr, "Наибольший ток, C")                                      \
    X(packCellEnergyWh, Pack, Fixed, 2, "Wh", "energy from the cells", "Энергия от элементов, Втч")          \
    X(packLossWh, Pack, Fixed, 2, "Wh", nullptr, "Из неё потеряно внутри, Втч")                              \
    X(packTakeoverAtS, Pack, Fixed, 2, "s", "pack behind the tether", "Принял питание от кабеля на, с")      \
    X(packBackupS, Pack, Duration, 0, "s", nullptr, "Запас с того момента до резерва")                       \
    X(meanWindMS, Wind, Fixed, 2, "m/s", "wind at the craft", "Средний ветер у аппарата, м/с")               \
    X(meanAirspeedMS, Wind, Fixed, 2, "m/s", nullptr, "Средняя воздушная скорость, м/с")                     \
    X(maxAirspeedMS, Wind, Fixed, 2, "m/s", nullptr, "Наибольшая воздушная скорость, м/с")                   \
    X(holdRmsM, Hold, Fixed, 3, "m", "hold excursion", "Отход от точки, СКО, м")                             \
    X(holdP95M, Hold, Fixed, 2, "m", nullptr, "Отход от точки, 95-й процентиль, м")                          \
    X(holdMaxM, Hold, Fixed, 3, "m", nullptr, "Наибольший отход от точки, м")                                \
    X(maxMastTensionN, Cable, Fixed, 2, "N", "largest cable tension at the mast",                            \
        "Наибольшее натяжение у мачты, Н")                                                                   \
    X(catenarySearchSteps, Computation, Count, 0, "", nullptr, "Шагов поиска цепной линии")                  \
    X(cableWindIterations, Computation, Count, 0, "", nullptr, "Итераций кабеля в потоке")                   \
    X(cableWindIntegrationSteps, Computation, Count, 0, "", nullptr, "Шагов интегрирования кабеля в потоке") \
    X(cableWindShapeMisses, Computation, Count, 0, "", nullptr, "Тактов без формы кабеля в потоке")          \
                                                                                                             \
    X(statsFromS, Hold, Fixed, 2, "s", "statistics from", "Статистика с, с")                                 \
    X(cableShapeLostSpellTicks, Computation, Count, 0, "", nullptr,                                          \
        "Наибольшее число тактов подряд без формы кабеля в потоке")                                          \
    X(cableShapeLostAtS, Computation, Fixed, 2, "s", nullptr,                                                \
        "Форма кабеля в потоке впервые не нашлась на, с")

// The window's groups of figures, in the order it shows them, with their Russian titles.
#define VINTOREL_REPORT_GROUPS(X)                                                                            \
    X(Flight, "Полёт")                                                                                       \
    X(Energy, "Энергия")                                                                                     \
    X(Lift, "Тяга и взлёт")                                                                                  \
    X(Motion, "Движение")                                                                                    \
    X(Cable, "Кабель")                                                                                       \
    X(Pack, "Аккумулятор из элементов")                                                                      \
    X(Wind, "Ветер")                                                                                         \
    X(Hold, "Удержание точки")                                                                               \
    X(Computation, "Расчёт")

enum class Figure {
#define VINTOREL_FIGURE_ENUM(name, group, format, decimals, unit, summary, label) name,
    VINTOREL_REPORT_FIGURES(VINTOREL_FIGURE_ENUM)
#undef VINTOREL_FIGURE_ENUM
        Count
};

enum class FigureGroup {
#define VINTOREL_GROUP_ENUM(name, title) name,
    VINTOREL_REPORT_GROUPS(VINTOREL_GROUP_ENUM)
#undef VINTOREL_GROUP_ENUM
        Count
};

// How a figure is written, in the JSON and for a reader.
enum class FigureFormat {
    Fixed,      // a number, to its decimals; none while absent
    Count,      // a whole number
    Duration,   // seconds, for a reader also as "51:40"
    YesNo,      // true or false
    Text,       // a word, always present
    TextOrNone, // a word, none while empty
};

// One line of the table above.
struct ReportFigure {
    Figure figure;
    const char* key; // the JSON key and the CSV column, the FlightReport member's name
    FigureGroup group;
    FigureFormat format;
    int decimals;
    const char* unit;    // SI, as the summary writes it; "" for a count, a ratio or a word
    const char* summary; // the words before its value in reportText; nullptr: none of its own
    const char* label;   // the window's, in Russian, its unit after a comma
    QJsonValue (*value)(const FlightReport& r); // null while absent
};

// The table, in its order.
const std::vector<ReportFigure>& reportFigures();
const char* figureGroupTitle(FigureGroup g); // Russian, for the window

// The report's scalar keys in a fixed order, for one CSV row per flight: the keys of reportFigures().
const QStringList& reportScalarKeys();

// 3 100.5 s as "51:41" (or "1:02:03" from an hour on), for a reader who thinks in minutes; "—" for
// what is no duration (negative, not a number, beyond any clock).
QString durationText(double seconds);

// The report as "what: value" lines for a reader, warnings last.
QString reportText(const FlightReport& report);
