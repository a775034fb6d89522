#include "inputs.h"

#include "constants.h"
#include "declaredinputs.h"
#include "guards.h"

#include <QHash>

#include <cmath>
#include <type_traits>
#include <utility>

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
using constants::pi;
constexpr InputWidget Box = InputWidget::Box, Whole = InputWidget::Whole, Dial = InputWidget::Dial,
                      Text = InputWidget::Text, Switch = InputWidget::Switch;
constexpr InputCoupling Duty = InputCoupling::Duty, EscMinimum = InputCoupling::EscMinimum,
                        EscMaximum = InputCoupling::EscMaximum, DutyStep = InputCoupling::DutyStep,
                        MotorSwitch = InputCoupling::MotorSwitch, Mirrored = InputCoupling::Mirrored;

// Derived values go through the same gate as the tick's results: one that is not
// finite is dropped and the member keeps its last sound value.
using guard::storeFinite;

double rate(const SimState& s)
{
    return double(s.physicsRate);
}

// The integer product, as the telemetry multiplies back with the same factor.
double rateSquared(const SimState& s)
{
    return double(s.physicsRate * s.physicsRate);
}

template <auto Member> void copy(SimState& s, double v)
{
    storeFinite(s.*Member, v, guard::Site::Binding, s.guardKept);
}

template <auto Member> void perTickSquared(SimState& s, double v)
{
    storeFinite(s.*Member, v / rateSquared(s), guard::Site::Binding, s.guardKept);
}

template <auto Member> void flag(SimState& s, double v)
{
    s.*Member = v != 0;
}

template <int Motor> void dutyTarget(SimState& s, double v)
{
    storeFinite(s.motors[Motor].dutyTarget, v, guard::Site::Binding, s.guardKept);
}

template <int Motor> void motorEnabled(SimState& s, double v)
{
    s.motors[Motor].enabled = v != 0;
}

template <auto Poly, int Element> void coefficient(SimState& s, double v)
{
    storeFinite((s.*Poly)[Element], v, guard::Site::Binding, s.guardKept);
}

void rodThickness(SimState& s, double mm)
{
    storeFinite(s.rodThickness, mm / 1000, guard::Site::Binding, s.guardKept);
}

void fixedMotorMass(SimState& s, double v)
{
    s.fixedMotorMass = v;
    s.fixedMotorRadius = v / 10;
}

void tiltMotorMass(SimState& s, double v)
{
    s.tiltMotorMass = v;
    s.tiltMotorRadius = v / 10;
}

// Drag factor of a face: coefficient × ½ρ × face area (the side counts r/5 as its height).
double faceDrag(const SimState& s, double coef)
{
    return coef * s.airDensity * 0.5 * pi * s.bodyRadius * s.bodyRadius;
}

double sideDrag(const SimState& s)
{
    return s.dragCoefSide * s.airDensity * 0.5 * pi * s.bodyRadius * (s.bodyRadius / 5);
}

void updateDragFactors(SimState& s)
{
    storeFinite(s.dragTop, faceDrag(s, s.dragCoefTop), guard::Site::Binding, s.guardKept);
    storeFinite(s.dragBottom, faceDrag(s, s.dragCoefBottom), guard::Site::Binding, s.guardKept);
    storeFinite(s.dragSide, sideDrag(s), guard::Site::Binding, s.guardKept);
}

void dragCoefTop(SimState& s, double v)
{
    s.dragCoefTop = v;
    storeFinite(s.dragTop, faceDrag(s, s.dragCoefTop), guard::Site::Binding, s.guardKept);
}

void dragCoefBottom(SimState& s, double v)
{
    s.dragCoefBottom = v;
    storeFinite(s.dragBottom, faceDrag(s, s.dragCoefBottom), guard::Site::Binding, s.guardKept);
}

void dragCoefSide(SimState& s, double v)
{
    s.dragCoefSide = v;
    storeFinite(s.dragSide, sideDrag(s), guard::Site::Binding, s.guardKept);
}

void airDensity(SimState& s, double v)
{
    s.airDensity = v;
    updateDragFactors(s);
}

void bodyRadius(SimState& s, double v)
{
    s.bodyRadius = v;
    updateDragFactors(s);
}

// Full duty range covered in `ms`, with the limits of this moment; later limit
// changes do not recompute it. No time or no range to cover means an instant ESC
// (0 ms would divide by zero; equal limits with 0 ms would give NaN).
void escResponseMs(SimState& s, double ms)
{
    const double range = s.escDutyMax - s.escDutyMin;
    const double slew = ms > 0 ? range * 1000 / ms : 0;
    s.escSlewRate = (range > 0 && slew > 0 && std::isfinite(slew)) ? slew : instantSlewRate;
}

void targetSpeed(SimState& s, double v)
{
    storeFinite(s.targetSpeed, v / rate(s), guard::Site::Binding, s.guardKept);
}

// Bound: the camera sits at a fixed offset from the craft. Free: it starts where
// the bound camera last put the view, so the picture does not jump.
void cameraBound(SimState& s, double v)
{
    s.cameraBound = v != 0;
    if (s.cameraBound) {
        s.cameraOffsetX = 3.0f;
        s.cameraOffsetY = 0.0f;
        s.cameraOffsetZ = -1.5f;
    } else {
        s.cameraOffsetX = s.viewShiftX;
        s.cameraOffsetY = s.viewShiftY;
        s.cameraOffsetZ = s.viewShiftZ;
    }
}

// Plugging the cable in puts the craft beside the mast, on the ground.
void cableConnected(SimState& s, double v)
{
    s.cableConnected = v != 0;
    if (s.cableConnected) {
        s.positionX = 2.0;
        s.positionY = 0;
        s.positionZ = 0;
    }
}

constexpr double big = 1000000;     // ±1000000: most spin boxes
constexpr double huge = 1000000000; // 1000000000: the widest integer boxes

// The main panel's inputs.
// clang-format off
// name, widget, widget class, page, group, label, unit, panel per SI, minimum, maximum, decimals,
// repaint, conversion[, coupling, partner]
const std::vector<Input> panelRows = {
    // Duty of each motor, copied as is; the window moves the range with the ESC limits.
    {"motors[0].dutyTarget", "doubleSpinBox_30", Box, "ШИМ", "", "Fтк2:", "duty", 1, 0.55, 0.97, 2, true, dutyTarget<TK2>, Duty},
    {"motors[1].dutyTarget", "doubleSpinBox_29", Box, "ШИМ", "", "Fтк1:", "duty", 1, 0.55, 0.97, 2, true, dutyTarget<TK1>, Duty},
    {"motors[2].dutyTarget", "doubleSpinBox_31", Box, "ШИМ", "", "Fтс11:", "duty", 1, 0.55, 0.97, 2, true, dutyTarget<TS11>, Duty},
    {"motors[3].dutyTarget", "doubleSpinBox_32", Box, "ШИМ", "", "Fтс12:", "duty", 1, 0.55, 0.97, 2, true, dutyTarget<TS12>, Duty},
    {"motors[4].dutyTarget", "doubleSpinBox_33", Box, "ШИМ", "", "Fтс21:", "duty", 1, 0.55, 0.97, 2, true, dutyTarget<TS21>, Duty},
    {"motors[5].dutyTarget", "doubleSpinBox_34", Box, "ШИМ", "", "Fтс22:", "duty", 1, 0.55, 0.97, 2, true, dutyTarget<TS22>, Duty},
    // Plain copies
    {"targetHeight", "doubleSpinBox_52", Box, "", "", "H, м:", "m", 1, -big, big, 4, true, copy<&SimState::targetHeight>},
    {"armRadius", "doubleSpinBox_35", Box, "Параметры", "", "Rc, м:", "m", 1, 0, big, 4, true, copy<&SimState::armRadius>},
    {"propellerRadius", "doubleSpinBox_36", Box, "Параметры", "", "Rв, м (нет в расчете):", "m", 1, 0, big, 4, true, copy<&SimState::propellerRadius>},
    {"torqueArm", "doubleSpinBox_37", Box, "Параметры", "", "Dв, м:", "m", 1, 0, big, 4, true, copy<&SimState::torqueArm>},
    {"bodyMass", "doubleSpinBox_44", Box, "Параметры", "", "Mб, кг:", "kg", 1, 0.0001, big, 4, true, copy<&SimState::bodyMass>},
    {"payloadMass", "doubleSpinBox_60", Box, "Параметры", "", "Mполезной нагрузки, кг:", "kg", 1, 0.0001, big, 4, true, copy<&SimState::payloadMass>},
    {"batteryMass", "doubleSpinBox_121", Box, "Параметры", "", "Mакб, кг:", "kg", 1, 0.0001, big, 4, true, copy<&SimState::batteryMass>},
    {"batteryGramsPerWh", "doubleSpinBox_123", Box, "Параметры", "", "грАКБ/Втч:", "g/Wh", 1, 0.0001, big, 4, true, copy<&SimState::batteryGramsPerWh>},
    {"tiltDutyCut", "doubleSpinBox_61", Box, "Параметры", "", "Kсруб:", "duty", 1, 0, 1, 2, true, copy<&SimState::tiltDutyCut>},
    {"courseDutyLimit", "doubleSpinBox_55", Box, "Параметры", "Правила регулирования ШИМ", "Курс:", "duty", 1, 0, 1, 2, true, copy<&SimState::courseDutyLimit>},
    {"pitchDutyLimit", "doubleSpinBox_56", Box, "Параметры", "", "Стабил.:", "duty", 1, 0, 1, 2, true, copy<&SimState::pitchDutyLimit>},
    {"rollDutyLimit", "doubleSpinBox_57", Box, "Параметры", "", "Kстаб.", "duty", 1, 0, 1, 2, true, copy<&SimState::rollDutyLimit>},
    {"stabDeadbandDeg", "doubleSpinBox_59", Box, "Параметры", "", "∠φ°:", "deg", 1, 0, 90, 4, true, copy<&SimState::stabDeadbandDeg>},
    {"stabIntensityX", "doubleSpinBox_70", Box, "Параметры", "Интенсивность стабилизации", "ОсьX", "", 1, 0, big, 4, true, copy<&SimState::stabIntensityX>},
    {"stabIntensityY", "doubleSpinBox_69", Box, "Параметры", "Интенсивность стабилизации", "ОсьY", "", 1, 0, big, 4, true, copy<&SimState::stabIntensityY>},
    {"speedIntensityCourse", "doubleSpinBox_71", Box, "Параметры", "Интенсивность набора скорости", "Курс:", "", 1, 0, big, 4, true, copy<&SimState::speedIntensityCourse>},
    {"speedIntensityHeight", "doubleSpinBox_72", Box, "Параметры", "", "Высота:", "", 1, 0, big, 4, true, copy<&SimState::speedIntensityHeight>},
    {"speedIntensityMotion", "doubleSpinBox_73", Box, "Параметры", "", "Движение:", "", 1, 0, big, 4, true, copy<&SimState::speedIntensityMotion>},
    {"mastHeight", "doubleSpinBox_67", Box, "Электрокабель", "", "h столба, м:", "m", 1, -big, big, 5, true, copy<&SimState::mastHeight>},
    {"cableLinearDensity", "doubleSpinBox_79", Box, "Электрокабель", "", "ρ, [кг/м]:", "kg/m", 1, -big, big, 5, true, copy<&SimState::cableLinearDensity>},
    {"cableLength", "doubleSpinBox_77", Box, "Электрокабель", "", "L, м:", "m", 1, -big, big, 5, true, copy<&SimState::cableLength>},
    {"beadsPerMetre", "doubleSpinBox_96", Box, "Электрокабель", "", "Кол-во:", "1/m", 1, -big, big, 5, true, copy<&SimState::beadsPerMetre>},
    {"beadStretch", "doubleSpinBox_97", Box, "Электрокабель", "", "Растяжка:", "", 1, -big, big, 5, true, copy<&SimState::beadStretch>},
    {"beadRadius", "doubleSpinBox_98", Box, "Электрокабель", "", "R:", "m", 1, -big, big, 5, true, copy<&SimState::beadRadius>},
    {"mastRadius", "doubleSpinBox_131", Box, "Электрокабель", "", "R столба:", "m", 1, -big, big, 5, true, copy<&SimState::mastRadius>},
    {"sinhSearchStep", "doubleSpinBox_132", Box, "Электрокабель", "", "Точность sh:", "", 1, 0.00001, big, 5, true, copy<&SimState::sinhSearchStep>},
    // Integer boxes, stored as doubles
    {"detailLevel", "spinBox_7", Whole, "Параметры", "", "Детализация:", "steps per quarter turn", 1, 1, huge, 0, true, copy<&SimState::detailLevel>},
    {"tiltSteps", "spinBox_9", Whole, "ШИМ", "", "Поворот:", "steps", 1, -big, big, 0, true, copy<&SimState::tiltSteps>},
    {"tiltStepsPer90", "spinBox_2", Whole, "ШИМ", "", "Шагов 0-90°:", "steps", 1, 1, big, 0, true, copy<&SimState::tiltStepsPer90>},
    {"tiltTravelMs", "spinBox_3", Whole, "ШИМ", "", "Приемистость шагового 0-90°, мс:", "ms", 1, 0, big, 0, true, copy<&SimState::tiltTravelMs>},
    // SI accelerations, stored per tick² at the rate of the moment
    {"accelAddX", "doubleSpinBox_45", Box, "", "", "aX+:", "m/s²", 1, -big, big, 4, false, perTickSquared<&SimState::accelAddX>},
    {"accelAddY", "doubleSpinBox_46", Box, "", "", "aY+:", "m/s²", 1, -big, big, 4, false, perTickSquared<&SimState::accelAddY>},
    {"accelAddZ", "doubleSpinBox_47", Box, "", "", "aZ+:", "m/s²", 1, -big, big, 4, false, perTickSquared<&SimState::accelAddZ>},
    {"angAccelAddX", "doubleSpinBox_48", Box, "", "", "εX+:", "rad/s²", 1, -big, big, 4, false, perTickSquared<&SimState::angAccelAddX>},
    {"angAccelAddY", "doubleSpinBox_49", Box, "", "", "εY+:", "rad/s²", 1, -big, big, 4, false, perTickSquared<&SimState::angAccelAddY>},
    {"angAccelAddZ", "doubleSpinBox_50", Box, "", "", "εZ+:", "rad/s²", 1, -big, big, 4, false, perTickSquared<&SimState::angAccelAddZ>},
    {"gravity", "doubleSpinBox_13", Box, "", "", "g:", "m/s²", 1, 0, big, 4, false, perTickSquared<&SimState::gravity>},
    // Motor regressions, coefficients of x³, x², x, 1 (note the power group's order)
    {"liftPoly[0]", "lineEdit_7", Text, "Параметры", "Грузоподъемность, [кг]", "Ax^3:", "kg", 1, -inf, inf, -1, true, coefficient<&SimState::liftPoly, 0>},
    {"liftPoly[1]", "lineEdit_8", Text, "Параметры", "Грузоподъемность, [кг]", "Bx^2:", "kg", 1, -inf, inf, -1, true, coefficient<&SimState::liftPoly, 1>},
    {"liftPoly[2]", "lineEdit_9", Text, "Параметры", "Грузоподъемность, [кг]", "Cx:", "kg", 1, -inf, inf, -1, true, coefficient<&SimState::liftPoly, 2>},
    {"liftPoly[3]", "lineEdit_10", Text, "Параметры", "Грузоподъемность, [кг]", "D:", "kg", 1, -inf, inf, -1, true, coefficient<&SimState::liftPoly, 3>},
    {"torquePoly[0]", "lineEdit_11", Text, "Параметры", "Крутящий момент, [Н*м]", "Ax^3:", "N·m", 1, -inf, inf, -1, true, coefficient<&SimState::torquePoly, 0>},
    {"torquePoly[1]", "lineEdit_12", Text, "Параметры", "Крутящий момент, [Н*м]", "Bx^2:", "N·m", 1, -inf, inf, -1, true, coefficient<&SimState::torquePoly, 1>},
    {"torquePoly[2]", "lineEdit_13", Text, "Параметры", "Крутящий момент, [Н*м]", "Cx:", "N·m", 1, -inf, inf, -1, true, coefficient<&SimState::torquePoly, 2>},
    {"torquePoly[3]", "lineEdit_14", Text, "Параметры", "Крутящий момент, [Н*м]", "D:", "N·m", 1, -inf, inf, -1, true, coefficient<&SimState::torquePoly, 3>},
    {"propSpeedPoly[0]", "lineEdit_15", Text, "Параметры", "Вращение винта, [рад/с]", "Ax^3:", "rad/s", 1, -inf, inf, -1, true, coefficient<&SimState::propSpeedPoly, 0>},
    {"propSpeedPoly[1]", "lineEdit_16", Text, "Параметры", "Вращение винта, [рад/с]", "Bx^2:", "rad/s", 1, -inf, inf, -1, true, coefficient<&SimState::propSpeedPoly, 1>},
    {"propSpeedPoly[2]", "lineEdit_17", Text, "Параметры", "Вращение винта, [рад/с]", "Cx:", "rad/s", 1, -inf, inf, -1, true, coefficient<&SimState::propSpeedPoly, 2>},
    {"propSpeedPoly[3]", "lineEdit_18", Text, "Параметры", "Вращение винта, [рад/с]", "D:", "rad/s", 1, -inf, inf, -1, true, coefficient<&SimState::propSpeedPoly, 3>},
    {"powerPoly[0]", "lineEdit_39", Text, "Энергозатраты", "Функция электропотребления моторов", "Ax^3:", "W", 1, -inf, inf, -1, true, coefficient<&SimState::powerPoly, 0>},
    {"powerPoly[1]", "lineEdit_38", Text, "Энергозатраты", "Функция электропотребления моторов", "Bx^2:", "W", 1, -inf, inf, -1, true, coefficient<&SimState::powerPoly, 1>},
    {"powerPoly[2]", "lineEdit_40", Text, "Энергозатраты", "Функция электропотребления моторов", "Cx:", "W", 1, -inf, inf, -1, true, coefficient<&SimState::powerPoly, 2>},
    {"powerPoly[3]", "lineEdit_41", Text, "Энергозатраты", "Функция электропотребления моторов", "D:", "W", 1, -inf, inf, -1, true, coefficient<&SimState::powerPoly, 3>},
    // Switches
    {"gravityEnabled", "checkBox_2", Switch, "", "", "Гравитация", "switch", 1, 0, 1, 0, false, flag<&SimState::gravityEnabled>},
    {"onlineReadout", "checkBox_3", Switch, "Положение", "", "Онлайн", "switch", 1, 0, 1, 0, false, flag<&SimState::onlineReadout>},
    {"stabilizationEnabled", "checkBox_10", Switch, "", "", "Стабилизация", "switch", 1, 0, 1, 0, true, flag<&SimState::stabilizationEnabled>},
    {"airDragEnabled", "checkBox_15", Switch, "", "", "Аэрод. сопрот. воздуха", "switch", 1, 0, 1, 0, true, flag<&SimState::airDragEnabled>},
    // Motors on/off; the window also enables the matching duty box
    {"motors[0].enabled", "checkBox_4", Switch, "ШИМ", "Fтк2:", "", "switch", 1, 0, 1, 0, false, motorEnabled<TK2>, MotorSwitch, "motors[0].dutyTarget"},
    {"motors[1].enabled", "checkBox_7", Switch, "ШИМ", "Fтк1:", "", "switch", 1, 0, 1, 0, false, motorEnabled<TK1>, MotorSwitch, "motors[1].dutyTarget"},
    {"motors[2].enabled", "checkBox_8", Switch, "ШИМ", "Fтс11:", "", "switch", 1, 0, 1, 0, false, motorEnabled<TS11>, MotorSwitch, "motors[2].dutyTarget"},
    {"motors[3].enabled", "checkBox_9", Switch, "ШИМ", "Fтс12:", "", "switch", 1, 0, 1, 0, false, motorEnabled<TS12>, MotorSwitch, "motors[3].dutyTarget"},
    {"motors[4].enabled", "checkBox_5", Switch, "ШИМ", "Fтс21:", "", "switch", 1, 0, 1, 0, false, motorEnabled<TS21>, MotorSwitch, "motors[4].dutyTarget"},
    {"motors[5].enabled", "checkBox_6", Switch, "ШИМ", "Fтс22:", "", "switch", 1, 0, 1, 0, false, motorEnabled<TS22>, MotorSwitch, "motors[5].dutyTarget"},
    // Derived members and side effects
    {"rodThickness", "spinBox_12", Whole, "Параметры", "", "Тс (нет в расчете):", "mm", 1000, 1, huge, 0, true, rodThickness},
    {"fixedMotorMass", "doubleSpinBox_42", Box, "Параметры", "", "Ммс, кг:", "kg", 1, 0.0001, big, 4, true, fixedMotorMass},
    {"tiltMotorMass", "doubleSpinBox_43", Box, "Параметры", "", "Ммк, кг:", "kg", 1, 0.0001, big, 4, true, tiltMotorMass},
    {"dragCoefTop", "doubleSpinBox_63", Box, "Параметры", "", "С1(верх)", "", 1, 0, 99.99, 2, true, dragCoefTop},
    {"dragCoefBottom", "doubleSpinBox_64", Box, "Параметры", "", "С2(низ)", "", 1, 0, 99.99, 2, true, dragCoefBottom},
    {"dragCoefSide", "doubleSpinBox_65", Box, "Параметры", "", "С3(бок)", "", 1, 0, 99.99, 2, true, dragCoefSide},
    {"airDensity", "doubleSpinBox_74", Box, "Параметры", "", "ρ воздуха [кг/м^3]:", "kg/m³", 1, 0, big, 4, true, airDensity},
    {"bodyRadius", "doubleSpinBox_41", Box, "Параметры", "", "Rб, м:", "m", 1, 0, big, 4, true, bodyRadius},
    {"escResponseMs", "spinBox", Whole, "ШИМ", "", "Приемистость ESC, мс:", "ms", 1, 0, huge, 0, false, escResponseMs},
    {"escDutyMin", "doubleSpinBox_38", Box, "ШИМ", "", "Мин. скважность ESC", "duty", 1, 0, 1, 4, false, copy<&SimState::escDutyMin>, EscMinimum},
    {"escDutyMax", "doubleSpinBox_39", Box, "ШИМ", "", "Макс. скважность ESC", "duty", 1, 0, 1, 4, false, copy<&SimState::escDutyMax>, EscMaximum},
    {"dutyStep", "doubleSpinBox_40", Box, "ШИМ", "", "Мин. шаг скважности:", "duty", 1, 0.0001, 1, 4, false, copy<&SimState::dutyStep>, DutyStep},
    {"targetCourseDeg", "dial", Dial, "", "", "Поворот, °:", "deg", 1, -179, 180, 0, true, copy<&SimState::targetCourseDeg>, Mirrored, "spinBox_4"},
    {"targetSpeed", "doubleSpinBox_53", Box, "", "", "ϑ, м/с:", "m/s", 1, -big, big, 4, true, targetSpeed},
    {"cameraBound", "checkBox", Switch, "", "", "Привязать камеру", "switch", 1, 0, 1, 0, false, cameraBound},
    {"cableConnected", "checkBox_11", Switch, "Электрокабель", "", "Подключить кабель", "switch", 1, 0, 1, 0, true, cableConnected}, // the mast and the moved craft show at once
};
// clang-format on

// The object names the tool windows' forms give the declared inputs.
const std::pair<DeclaredInput, const char*> declaredWidgets[] = {
    {DeclaredInput::cableGroundContact, "checkBoxGroundContact"},
    {DeclaredInput::tetherElectric, "checkBoxTetherElectric"},
    {DeclaredInput::tetherSupplyVoltage, "doubleSpinBoxSupplyVoltage"},
    {DeclaredInput::tetherResistancePerMetre, "doubleSpinBoxResistance"},
    {DeclaredInput::tetherMinCraftVoltage, "doubleSpinBoxMinVoltage"},
    {DeclaredInput::batteryPack, "checkBoxBatteryPack"},
    {DeclaredInput::batteryChemistry, "spinBoxChemistry"},
    {DeclaredInput::cellCapacityAh, "doubleSpinBoxCellCapacity"},
    {DeclaredInput::cellResistanceOhm, "doubleSpinBoxCellResistance"},
    {DeclaredInput::cellMassKg, "doubleSpinBoxCellMass"},
    {DeclaredInput::cellCutoffVoltage, "doubleSpinBoxCellCutoff"},
    {DeclaredInput::cellMaxCRate, "doubleSpinBoxCellMaxCRate"},
    {DeclaredInput::cellR1Ohm, "doubleSpinBoxCellR1"},
    {DeclaredInput::cellC1Farad, "doubleSpinBoxCellC1"},
    {DeclaredInput::cellsSeries, "spinBoxCellsSeries"},
    {DeclaredInput::cellsParallel, "spinBoxCellsParallel"},
    {DeclaredInput::packMassOverhead, "doubleSpinBoxPackOverhead"},
    {DeclaredInput::batteryReserve, "doubleSpinBoxBatteryReserve"},
    {DeclaredInput::thrustFollowsVoltage, "checkBoxThrustFollowsVoltage"},
    {DeclaredInput::motorNominalVoltage, "doubleSpinBoxMotorNominalVoltage"},
    {DeclaredInput::windEnabled, "checkBoxWind"},
    {DeclaredInput::windSpeed, "doubleSpinBoxWindSpeed"},
    {DeclaredInput::windHeadingDeg, "doubleSpinBoxWindHeading"},
    {DeclaredInput::windShearExponent, "doubleSpinBoxWindShear"},
    {DeclaredInput::windTurbulence, "checkBoxTurbulence"},
    {DeclaredInput::windTurbulenceSeed, "spinBoxTurbulenceSeed"},
    {DeclaredInput::windGustAmplitude, "doubleSpinBoxGustAmplitude"},
    {DeclaredInput::windGustStart, "doubleSpinBoxGustStart"},
    {DeclaredInput::windGustDuration, "doubleSpinBoxGustDuration"},
    {DeclaredInput::cableDiameter, "doubleSpinBoxCableDiameter"},
    {DeclaredInput::cableDragCoefficient, "doubleSpinBoxCableDrag"},
    {DeclaredInput::positionHold, "checkBoxHold"},
    {DeclaredInput::holdX, "doubleSpinBoxHoldX"},
    {DeclaredInput::holdY, "doubleSpinBoxHoldY"},
    {DeclaredInput::holdGain, "doubleSpinBoxHoldGain"},
    {DeclaredInput::holdMaxSpeed, "doubleSpinBoxHoldMaxSpeed"},
    {DeclaredInput::holdTolerance, "doubleSpinBoxHoldTolerance"},
    {DeclaredInput::holdIntegralGain, "doubleSpinBoxHoldIntegralGain"},
};

const char* declaredWidget(DeclaredInput which)
{
    for (const auto& [input, widget] : declaredWidgets)
        if (input == which)
            return widget;
    Q_ASSERT_X(false, "declaredWidget", "a declared input without its widget");
    return "";
}

// The widget a declared input is typed into, by its type and decimals.
template <typename T> constexpr InputWidget declaredKind(int decimals)
{
    return std::is_same_v<T, bool> ? Switch : decimals == 0 ? Whole : Box;
}

// The bindings a declaration names (declaredinputs.inc).
#define BIND_copy(member, panelPerSi)                                                                        \
    [](SimState& s, double v) { storeFinite(s.member, v / (panelPerSi), guard::Site::Binding, s.guardKept); }
#define BIND_flag(member, panelPerSi) [](SimState& s, double v) { s.member = v != 0; }
#define BIND_whole(member, panelPerSi) [](SimState& s, double v) { s.member = int(v); }
// Switching the hold on holds where the craft is; a hold point set after it moves it on.
#define BIND_holdHere(member, panelPerSi)                                                                    \
    [](SimState& s, double v) {                                                                              \
        s.member = v != 0;                                                                                   \
        if (s.member) {                                                                                      \
            s.holdX = s.positionX;                                                                           \
            s.holdY = s.positionY;                                                                           \
            s.holdIntegralX = s.holdIntegralY = 0;                                                           \
        }                                                                                                    \
    }

std::vector<Input> buildTable()
{
    std::vector<Input> rows = panelRows;
#define INPUT(member, type, start, storedIn, page, group, label, unit, panelPerSi, minimum, maximum,         \
    decimals, repaint, binding)                                                                              \
    rows.push_back(                                                                                          \
        {#member, declaredWidget(DeclaredInput::member), declaredKind<type>(decimals), page, group, label,   \
            unit, panelPerSi, minimum, maximum, decimals, repaint, BIND_##binding(member, panelPerSi)});
#include "declaredinputs.inc"
#undef INPUT
    return rows;
}

#undef BIND_copy
#undef BIND_flag
#undef BIND_whole
#undef BIND_holdHere

const std::vector<Input> table = buildTable();

} // namespace

const std::vector<Input>& inputCatalogue()
{
    return table;
}

const Input* findInput(const QString& name)
{
    static const QHash<QString, const Input*> byName = [] {
        QHash<QString, const Input*> index;
        for (const Input& p : table)
            index.insert(QString::fromLatin1(p.name), &p);
        return index;
    }();
    return byName.value(name, nullptr);
}

const Input* findInputForWidget(const QString& objectName)
{
    static const QHash<QString, const Input*> byWidget = [] {
        QHash<QString, const Input*> index;
        for (const Input& p : table)
            index.insert(QString::fromLatin1(p.widget), &p);
        return index;
    }();
    return byWidget.value(objectName, nullptr);
}

namespace {

// A motor's regression is evaluated at duties of 0 … 1, so coefficients of at most 1e6 give at most
// 4e6 kg, N·m, rad/s or W, far beyond any motor, and every product a tick forms from them stays
// finite. The line edits themselves take any number.
constexpr double coefficientLimit = 1000000;

// The rows whose form range lets in nonsense, or a value a tick survives only with its guards.
struct Narrowed {
    const char* name;
    AcceptedRange range;
};
const Narrowed narrowed[] = {
    {"mastHeight", {0, 1000}},         // m; a mast below the ground is none, a km beyond any mast
    {"cableLinearDensity", {0, 100}},  // kg/m; 100 is a heavy steel rope
    {"cableLength", {0.00001, 10000}}, // m; a cable has a length (the box's smallest), 10 km at most
    {"beadsPerMetre", {0, big}},       // 1/m; 0 draws the end beads only
    {"beadStretch", {0.00001, big}},   // a divisor of the beads' semi-axes
    {"beadRadius", {0, big}},          // m
    {"mastRadius", {0, big}},          // m
    {"sinhSearchStep", {0.00001, 1}},  // a coarser step finds the shape by chance
    {"gravity", {0, 1000}},            // m/s²; 100 g, a tick at 1e6 needs its guards
};

} // namespace

AcceptedRange acceptedRange(const Input& input)
{
    // Every line edit is a regression coefficient.
    if (input.kind == InputWidget::Text)
        return {-coefficientLimit, coefficientLimit};
    // The duty boxes follow the ESC limits, which stay within their own boxes' range.
    if (input.coupling == InputCoupling::Duty) {
        const Input& lowest = *findInput(QStringLiteral("escDutyMin"));
        const Input& highest = *findInput(QStringLiteral("escDutyMax"));
        return {lowest.minimum, highest.maximum};
    }
    for (const Narrowed& row : narrowed)
        if (qstrcmp(row.name, input.name) == 0)
            return row.range;
    return {input.minimum, input.maximum};
}

int dutyDecimals(double dutyStep)
{
    int n = 0;
    for (double v = dutyStep; v < 1 && n < maxDutyDecimals; v *= 10)
        ++n;
    return n;
}

InputKind inputKind(const Input& input)
{
    switch (input.kind) {
    case InputWidget::Switch:
        return InputKind::Switch;
    case InputWidget::Whole:
    case InputWidget::Dial:
        return InputKind::Integer;
    case InputWidget::Box:
    case InputWidget::Text:
        break;
    }
    return InputKind::Number;
}

double roundedToDecimals(double value, int decimals)
{
    // What the box does with a value it is given: it keeps the number its own text shows.
    return QString::number(value, 'f', decimals).toDouble();
}
