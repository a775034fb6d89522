/*
 * Answers what the panel prints beside an input, given the input's object name, from a constant
 * array that is indexed on the first request. The key is the same name that a Parameter row
 * carries in its widget field, so a caller goes from a record member to its Parameter and from
 * there to the label, group, page and unit. Neither the array nor the index changes once built, so
 * a row pointer stays valid for the life of the program. An input renamed in the form needs the
 * new name both here and in the bindings, or its lookup finds nothing.
 */
#include "panellabels.h"

#include <QHash>

namespace {

// One row per binding. A motor's switch has no label of its own: it sits beside its duty box,
// named as its group.
// clang-format off
const PanelLabel labels[] = {
    {"doubleSpinBox_30", "Fтк2:", "", "ШИМ", "duty", 1}, // motors[0].dutyTarget
    {"doubleSpinBox_29", "Fтк1:", "", "ШИМ", "duty", 1}, // motors[1].dutyTarget
    {"doubleSpinBox_31", "Fтс11:", "", "ШИМ", "duty", 1}, // motors[2].dutyTarget
    {"doubleSpinBox_32", "Fтс12:", "", "ШИМ", "duty", 1}, // motors[3].dutyTarget
    {"doubleSpinBox_33", "Fтс21:", "", "ШИМ", "duty", 1}, // motors[4].dutyTarget
    {"doubleSpinBox_34", "Fтс22:", "", "ШИМ", "duty", 1}, // motors[5].dutyTarget
    {"doubleSpinBox_52", "H, м:", "", "", "m", 1}, // targetHeight
    {"doubleSpinBox_35", "Rc, м:", "", "Параметры", "m", 1}, // armRadius
    {"doubleSpinBox_36", "Rв, м (нет в расчете):", "", "Параметры", "m", 1}, // propellerRadius
    {"doubleSpinBox_37", "Dв, м:", "", "Параметры", "m", 1}, // torqueArm
    {"doubleSpinBox_44", "Mб, кг:", "", "Параметры", "kg", 1}, // bodyMass
    {"doubleSpinBox_60", "Mполезной нагрузки, кг:", "", "Параметры", "kg", 1}, // payloadMass
    {"doubleSpinBox_121", "Mакб, кг:", "", "Параметры", "kg", 1}, // batteryMass
    {"doubleSpinBox_123", "грАКБ/Втч:", "", "Параметры", "g/Wh", 1}, // batteryGramsPerWh
    {"doubleSpinBox_61", "Kсруб:", "", "Параметры", "duty", 1}, // tiltDutyCut
    {"doubleSpinBox_55", "Курс:", "Правила регулирования ШИМ", "Параметры", "duty", 1}, // courseDutyLimit
    {"doubleSpinBox_56", "Стабил.:", "", "Параметры", "duty", 1}, // pitchDutyLimit
    {"doubleSpinBox_57", "Kстаб.", "", "Параметры", "duty", 1}, // rollDutyLimit
    {"doubleSpinBox_59", "∠φ°:", "", "Параметры", "deg", 1}, // stabDeadbandDeg
    {"doubleSpinBox_70", "ОсьX", "Интенсивность стабилизации", "Параметры", "", 1}, // stabIntensityX
    {"doubleSpinBox_69", "ОсьY", "Интенсивность стабилизации", "Параметры", "", 1}, // stabIntensityY
    {"doubleSpinBox_71", "Курс:", "Интенсивность набора скорости", "Параметры", "", 1}, // speedIntensityCourse
    {"doubleSpinBox_72", "Высота:", "", "Параметры", "", 1}, // speedIntensityHeight
    {"doubleSpinBox_73", "Движение:", "", "Параметры", "", 1}, // speedIntensityMotion
    {"doubleSpinBox_67", "h столба, м:", "", "Электрокабель", "m", 1}, // mastHeight
    {"doubleSpinBox_79", "ρ, [кг/м]:", "", "Электрокабель", "kg/m", 1}, // cableLinearDensity
    {"doubleSpinBox_77", "L, м:", "", "Электрокабель", "m", 1}, // cableLength
    {"doubleSpinBox_96", "Кол-во:", "", "Электрокабель", "1/m", 1}, // beadsPerMetre
    {"doubleSpinBox_97", "Растяжка:", "", "Электрокабель", "", 1}, // beadStretch
    {"doubleSpinBox_98", "R:", "", "Электрокабель", "m", 1}, // beadRadius
    {"doubleSpinBox_131", "R столба:", "", "Электрокабель", "m", 1}, // mastRadius
    {"doubleSpinBox_132", "Точность sh:", "", "Электрокабель", "", 1}, // sinhSearchStep
    {"spinBox_7", "Детализация:", "", "Параметры", "steps per quarter turn", 1}, // detailLevel
    {"spinBox_9", "Поворот:", "", "ШИМ", "steps", 1}, // tiltSteps
    {"spinBox_2", "Шагов 0-90°:", "", "ШИМ", "steps", 1}, // tiltStepsPer90
    {"spinBox_3", "Приемистость шагового 0-90°, мс:", "", "ШИМ", "ms", 1}, // tiltTravelMs
    {"doubleSpinBox_45", "aX+:", "", "", "m/s²", 1}, // accelAddX
    {"doubleSpinBox_46", "aY+:", "", "", "m/s²", 1}, // accelAddY
    {"doubleSpinBox_47", "aZ+:", "", "", "m/s²", 1}, // accelAddZ
    {"doubleSpinBox_48", "εX+:", "", "", "rad/s²", 1}, // angAccelAddX
    {"doubleSpinBox_49", "εY+:", "", "", "rad/s²", 1}, // angAccelAddY
    {"doubleSpinBox_50", "εZ+:", "", "", "rad/s²", 1}, // angAccelAddZ
    {"doubleSpinBox_13", "g:", "", "", "m/s²", 1}, // gravity
    {"lineEdit_7", "Ax^3:", "Грузоподъемность, [кг]", "Параметры", "kg", 1}, // liftPoly[0]
    {"lineEdit_8", "Bx^2:", "Грузоподъемность, [кг]", "Параметры", "kg", 1}, // liftPoly[1]
    {"lineEdit_9", "Cx:", "Грузоподъемность, [кг]", "Параметры", "kg", 1}, // liftPoly[2]
    {"lineEdit_10", "D:", "Грузоподъемность, [кг]", "Параметры", "kg", 1}, // liftPoly[3]
    {"lineEdit_11", "Ax^3:", "Крутящий момент, [Н*м]", "Параметры", "N·m", 1}, // torquePoly[0]
    {"lineEdit_12", "Bx^2:", "Крутящий момент, [Н*м]", "Параметры", "N·m", 1}, // torquePoly[1]
    {"lineEdit_13", "Cx:", "Крутящий момент, [Н*м]", "Параметры", "N·m", 1}, // torquePoly[2]
    {"lineEdit_14", "D:", "Крутящий момент, [Н*м]", "Параметры", "N·m", 1}, // torquePoly[3]
    {"lineEdit_15", "Ax^3:", "Вращение винта, [рад/с]", "Параметры", "rad/s", 1}, // propSpeedPoly[0]
    {"lineEdit_16", "Bx^2:", "Вращение винта, [рад/с]", "Параметры", "rad/s", 1}, // propSpeedPoly[1]
    {"lineEdit_17", "Cx:", "Вращение винта, [рад/с]", "Параметры", "rad/s", 1}, // propSpeedPoly[2]
    {"lineEdit_18", "D:", "Вращение винта, [рад/с]", "Параметры", "rad/s", 1}, // propSpeedPoly[3]
    {"lineEdit_39", "Ax^3:", "Функция электропотребления моторов", "Энергозатраты", "W", 1}, // powerPoly[0]
    {"lineEdit_38", "Bx^2:", "Функция электропотребления моторов", "Энергозатраты", "W", 1}, // powerPoly[1]
    {"lineEdit_40", "Cx:", "Функция электропотребления моторов", "Энергозатраты", "W", 1}, // powerPoly[2]
    {"lineEdit_41", "D:", "Функция электропотребления моторов", "Энергозатраты", "W", 1}, // powerPoly[3]
    {"checkBox_2", "Гравитация", "", "", "switch", 1}, // gravityEnabled
    {"checkBox_3", "Онлайн", "", "Положение", "switch", 1}, // onlineReadout
    {"checkBox_10", "Стабилизация", "", "", "switch", 1}, // stabilizationEnabled
    {"checkBox_15", "Аэрод. сопрот. воздуха", "", "", "switch", 1}, // airDragEnabled
    {"checkBox_4", "", "Fтк2:", "ШИМ", "switch", 1}, // motors[0].enabled
    {"checkBox_7", "", "Fтк1:", "ШИМ", "switch", 1}, // motors[1].enabled
    {"checkBox_8", "", "Fтс11:", "ШИМ", "switch", 1}, // motors[2].enabled
    {"checkBox_9", "", "Fтс12:", "ШИМ", "switch", 1}, // motors[3].enabled
    {"checkBox_5", "", "Fтс21:", "ШИМ", "switch", 1}, // motors[4].enabled
    {"checkBox_6", "", "Fтс22:", "ШИМ", "switch", 1}, // motors[5].enabled
    {"spinBox_12", "Тс (нет в расчете):", "", "Параметры", "mm", 1000}, // rodThickness
    {"doubleSpinBox_42", "Ммс, кг:", "", "Параметры", "kg", 1}, // fixedMotorMass
    {"doubleSpinBox_43", "Ммк, кг:", "", "Параметры", "kg", 1}, // tiltMotorMass
    {"doubleSpinBox_63", "С1(верх)", "", "Параметры", "", 1}, // dragCoefTop
    {"doubleSpinBox_64", "С2(низ)", "", "Параметры", "", 1}, // dragCoefBottom
    {"doubleSpinBox_65", "С3(бок)", "", "Параметры", "", 1}, // dragCoefSide
    {"doubleSpinBox_74", "ρ воздуха [кг/м^3]:", "", "Параметры", "kg/m³", 1}, // airDensity
    {"doubleSpinBox_41", "Rб, м:", "", "Параметры", "m", 1}, // bodyRadius
    {"spinBox", "Приемистость ESC, мс:", "", "ШИМ", "ms", 1}, // escResponseMs
    {"doubleSpinBox_38", "Мин. скважность ESC", "", "ШИМ", "duty", 1}, // escDutyMin
    {"doubleSpinBox_39", "Макс. скважность ESC", "", "ШИМ", "duty", 1}, // escDutyMax
    {"doubleSpinBox_40", "Мин. шаг скважности:", "", "ШИМ", "duty", 1}, // dutyStep
    {"dial", "Поворот, °:", "", "", "deg", 1}, // targetCourseDeg
    {"doubleSpinBox_53", "ϑ, м/с:", "", "", "m/s", 1}, // targetSpeed
    {"checkBox", "Привязать камеру", "", "", "switch", 1}, // cameraBound
    {"checkBox_11", "Подключить кабель", "", "Электрокабель", "switch", 1}, // cableConnected
    // The tether window; its title stands for the page
    {"checkBoxGroundContact", "Физический кабель", "Модель кабеля", "Привязь и питание", "switch", 1}, // cableGroundContact
    {"checkBoxTetherElectric", "Считать питание по кабелю", "Питание по кабелю", "Привязь и питание", "switch", 1}, // tetherElectric
    {"doubleSpinBoxSupplyVoltage", "U₀ у земли, В:", "Питание по кабелю", "Привязь и питание", "V", 1}, // tetherSupplyVoltage
    {"doubleSpinBoxResistance", "R жил на метр, Ом/м:", "Питание по кабелю", "Привязь и питание", "Ω/m", 1}, // tetherResistancePerMetre
    {"doubleSpinBoxMinVoltage", "Мин. напряжение аппарата, В:", "Питание по кабелю", "Привязь и питание", "V", 1}, // tetherMinCraftVoltage
};
// clang-format on

} // namespace

// The whole object name has to match, case included: "spinBox" finds the ESC response row and not
// "spinBox_7". For "spinBox_12" the row gives "mm" and 1000, so a typed 5 stands for 0.005 m, the
// same factor by which the rodThickness binding divides. panelPerSi covers the unit alone and not
// the physics rate: accelAddX has 1 because it is typed in m/s², although its binding then divides
// by the squared rate. The millisecond rows also have 1, as tiltTravelMs is kept in milliseconds
// in the record.
const PanelLabel* findPanelLabel(const QString& widget)
{
    // The lambda runs once, when the function is first called, and C++ makes other threads that
    // arrive meanwhile wait for it, so lookups need no lock of their own. The rows are plain
    // literals and are in place before any code runs, which makes a call during static
    // initialisation work too. The loop variable has to stay a reference: the hash stores the
    // address of the array element, and with a copy it would store the address of a local that is
    // gone after the loop.
    static const QHash<QString, const PanelLabel*> byWidget = [] {
        QHash<QString, const PanelLabel*> h;
        for (const PanelLabel& l : labels)
            h.insert(QString::fromUtf8(l.widget), &l);
        // insert() replaces the value of a key that is already there, so of two rows with the same
        // widget the later one would be found and the earlier one could not be reached. Each
        // widget name therefore belongs in the array once. This differs from findReadout, which
        // keeps the first row of a name.
        return h;
    }();
    // An unknown or empty name gives nullptr, so test the result before reading a field. value()
    // adds nothing for a missing key, which leaves the shared hash untouched by lookups. Inside a
    // row no string is null; a part that does not apply is "". "checkBox_4", for one, has an empty
    // label and is told apart only by its group "Fтк2:", so a caption put together from these
    // fields has to cope with empty parts.
    return byWidget.value(widget, nullptr);
}
