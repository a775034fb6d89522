#pragma once

// The tool windows' named widgets that are not inputs (inputs.h), by what they show: with the
// catalogue, how a window's code reaches its form's widgets.
namespace toolwidget {

// "Ветер и удержание"
inline constexpr const char* windAtCraft = "lineEditWindAtCraft"; // m/s, the wind's speed at the craft
inline constexpr const char* airspeed = "lineEditAirspeed";       // m/s, the craft's speed in the air
inline constexpr const char* holdError = "lineEditHoldError";     // m, from the hold point

// "Аккумулятор"
inline constexpr const char* packMass = "lineEditPackMass";               // kg, the pack the inputs make
inline constexpr const char* packEnergy = "lineEditPackEnergy";           // Wh, that pack full
inline constexpr const char* packOpenVoltage = "lineEditOpenVoltage";     // V, the pack without load
inline constexpr const char* packVoltage = "lineEditVoltage";             // V, at its terminals
inline constexpr const char* packCurrent = "lineEditCurrent";             // A, drawn from it
inline constexpr const char* packCRate = "lineEditCRate";                 // 1/h, that current per capacity
inline constexpr const char* packStateOfCharge = "lineEditStateOfCharge"; // %
inline constexpr const char* packLoss = "lineEditLoss";                   // W, heat in its resistance
inline constexpr const char* packTimeToReserve
    = "lineEditTimeToReserve"; // left to the reserve at the present power
inline constexpr const char* curveFileButton = "pushButtonCurveFile"; // opens a cell curve file
inline constexpr const char* curveInUse = "labelCurveFile";           // the curve flown, or that none is read
inline constexpr const char* packFault = "labelBrownout"; // shown while the pack cannot give the power

// "Данные моторов"
inline constexpr const char* standFileButton = "loadButton"; // opens a thrust-stand file
inline constexpr const char* standFile = "fileLabel";        // the stand file fitted, by its name
inline constexpr const char* applyFitButton = "applyButton"; // types the fitted coefficients into the panel
// Measured points, fitted cubic and the cubic in use, one plot per quantity in motordata::Quantity's
// order: lift, torque, prop speed, power.
inline constexpr const char* fitPlots[] = {"liftPlot", "torquePlot", "propSpeedPlot", "powerPlot"};
inline constexpr const char* fitFigures = "fitTable"; // each quantity's coefficients and residuals

// "Графики"
inline constexpr const char* plotSpan = "spanBox"; // the time span the plots show, its data in s

} // namespace toolwidget
