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

// "Привязь и питание"
inline constexpr const char* groundLength = "lineEditGroundLength";   // m, of cable lying on the ground
inline constexpr const char* tetherCurrent = "lineEditCurrent";       // A, in the cable
inline constexpr const char* craftVoltage = "lineEditCraftVoltage";   // V, at the craft's end
inline constexpr const char* tetherLoss = "lineEditLoss";             // W, heat in the cable
inline constexpr const char* groundPower = "lineEditGroundPower";     // W, the supply gives
inline constexpr const char* tetherEfficiency = "lineEditEfficiency"; // the craft's share of that power
inline constexpr const char* tetherBrownout = "labelBrownout";        // shown while the craft's end sags
inline constexpr const char* envelopeField = "comboBoxField";         // the field the envelope map shows
inline constexpr const char* envelopeRefresh = "refreshButton";       // computes the envelope anew
inline constexpr const char* envelopeMap = "heatMap";                 // that field over span and height

// "Столбцы записи"
inline constexpr const char* recordingColumns = "columnsList";       // a check box per column
inline constexpr const char* defaultColumnsButton = "defaultButton"; // ticks the default set again

// "Графики"
inline constexpr const char* plotSpan = "spanBox";             // the time span the plots show, its data in s
inline constexpr const char* plotChannels = "channelsBox";     // a check box per channel
inline constexpr const char* pausePlots = "pauseBox";          // holds the plots where they are
inline constexpr const char* autoscalePlots = "autoscaleBox";  // each plot's value axis to its data
inline constexpr const char* followPlots = "followBox";        // the time axis to the newest samples
inline constexpr const char* savePlots = "saveButton";         // the shown plots to a picture or CSV
inline constexpr const char* plotColumn = "plotsScroll";       // scrolls the plots' column
inline constexpr const char* plotColumnContents = "plotsArea"; // the plots, one above the other

// "Отчёт полёта"
inline constexpr const char* enduranceFormula = "formulaLabel"; // the flight time on a full pack, worked out
inline constexpr const char* reportFigures = "figuresTable";    // every report figure by its group
inline constexpr const char* craftFigures = "craftTable";       // the craft's masses and tensions now
inline constexpr const char* reportWarnings = "warningsList";   // each warning, when it first held
inline constexpr const char* reportLag = "stateLabel";          // says when the window fell behind the flight
inline constexpr const char* exportReport = "exportButton";     // the report's JSON to a file

} // namespace toolwidget
