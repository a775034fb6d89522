#pragma once

// The main window's named widgets that are neither inputs (inputs.h) nor read-outs (readouts.h),
// by what they do: the buttons of the commands, the rate box, the position and attitude boxes and
// the rest of the refresh. With those two tables, the only place outside the form that names its
// widgets.
namespace panelwidget {

// Buttons
inline constexpr const char* startStop = "pushButton";             // "Запуск" / "Остановить"
inline constexpr const char* setViewPreset = "pushButton_4";       // "Задать вид просмотра"
inline constexpr const char* setPosition = "pushButton_2";         // "Задать"
inline constexpr const char* getPosition = "pushButton_6";         // "Получить"
inline constexpr const char* resetLinearVelocity = "pushButton_5"; // "Обнулить скорость", linear
inline constexpr const char* resetAngularVelocity = "pushButton_3"; // "Обнулить скорость", angular
inline constexpr const char* replaceBattery = "pushButton_10";      // "Замена АКБ"

inline constexpr const char* physicsRate = "comboBox"; // "Physics HZ:", a command rather than a binding
inline constexpr const char* tickRate = "lineEdit_19"; // ticks per second of wall time
inline constexpr const char* flightTime = "timeEdit";
inline constexpr const char* battery = "progressBar";
inline constexpr const char* view = "openGLWidget_2";
inline constexpr const char* pages = "tabWidget"; // the panel's pages of inputs and read-outs
// "WhileStop:" on the cable page: editable, but no binding reads it.
inline constexpr const char* whileStopped = "doubleSpinBox_133";

// dX dY dZ, then the attitude rows A, B and C: what "Задать" reads and "Получить" and "Онлайн" write.
inline constexpr const char* positionBoxes[12] = {"doubleSpinBox_17", "doubleSpinBox_18", "doubleSpinBox_19",
    "doubleSpinBox_20", "doubleSpinBox_21", "doubleSpinBox_22", "doubleSpinBox_23", "doubleSpinBox_24",
    "doubleSpinBox_25", "doubleSpinBox_26", "doubleSpinBox_27", "doubleSpinBox_28"};

} // namespace panelwidget
