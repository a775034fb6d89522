#include "inputs.h"

#include "constants.h"
#include "declaredinputs.h"
#include "guards.h"
#include "steps.h"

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

// A motor's regression is evaluated at duties of 0 … 1, so coefficients of at most 1e6 give at most
// 4e6 kg, N·m, rad/s or W, far beyond any motor, and every product a tick forms from them stays
// finite. The line edits themselves take any number.
constexpr double coefficientLimit = 1000000;

// The object names the main form gives the panel's inputs (panelinputs.inc), and the read-only box
// that mirrors the dial.
struct PanelWidget {
    const char* input;
    const char* widget;
    const char* mirror = "";
};
// clang-format off
const PanelWidget panelWidgets[] = {
    {"motors[0].dutyTarget", "doubleSpinBox_30"},
    {"motors[1].dutyTarget", "doubleSpinBox_29"},
    {"motors[2].dutyTarget", "doubleSpinBox_31"},
    {"motors[3].dutyTarget", "doubleSpinBox_32"},
    {"motors[4].dutyTarget", "doubleSpinBox_33"},
    {"motors[5].dutyTarget", "doubleSpinBox_34"},
    {"targetHeight", "doubleSpinBox_52"},
    {"armRadius", "doubleSpinBox_35"},
    {"propellerRadius", "doubleSpinBox_36"},
    {"torqueArm", "doubleSpinBox_37"},
    {"bodyMass", "doubleSpinBox_44"},
    {"payloadMass", "doubleSpinBox_60"},
    {"batteryMass", "doubleSpinBox_121"},
    {"batteryGramsPerWh", "doubleSpinBox_123"},
    {"tiltDutyCut", "doubleSpinBox_61"},
    {"courseDutyLimit", "doubleSpinBox_55"},
    {"pitchDutyLimit", "doubleSpinBox_56"},
    {"rollDutyLimit", "doubleSpinBox_57"},
    {"stabDeadbandDeg", "doubleSpinBox_59"},
    {"stabIntensityX", "doubleSpinBox_70"},
    {"stabIntensityY", "doubleSpinBox_69"},
    {"speedIntensityCourse", "doubleSpinBox_71"},
    {"speedIntensityHeight", "doubleSpinBox_72"},
    {"speedIntensityMotion", "doubleSpinBox_73"},
    {"mastHeight", "doubleSpinBox_67"},
    {"cableLinearDensity", "doubleSpinBox_79"},
    {"cableLength", "doubleSpinBox_77"},
    {"beadsPerMetre", "doubleSpinBox_96"},
    {"beadStretch", "doubleSpinBox_97"},
    {"beadRadius", "doubleSpinBox_98"},
    {"mastRadius", "doubleSpinBox_131"},
    {"sinhSearchStep", "doubleSpinBox_132"},
    {"detailLevel", "spinBox_7"},
    {"tiltSteps", "spinBox_9"},
    {"tiltStepsPer90", "spinBox_2"},
    {"tiltTravelMs", "spinBox_3"},
    {"accelAddX", "doubleSpinBox_45"},
    {"accelAddY", "doubleSpinBox_46"},
    {"accelAddZ", "doubleSpinBox_47"},
    {"angAccelAddX", "doubleSpinBox_48"},
    {"angAccelAddY", "doubleSpinBox_49"},
    {"angAccelAddZ", "doubleSpinBox_50"},
    {"gravity", "doubleSpinBox_13"},
    {"liftPoly[0]", "lineEdit_7"},
    {"liftPoly[1]", "lineEdit_8"},
    {"liftPoly[2]", "lineEdit_9"},
    {"liftPoly[3]", "lineEdit_10"},
    {"torquePoly[0]", "lineEdit_11"},
    {"torquePoly[1]", "lineEdit_12"},
    {"torquePoly[2]", "lineEdit_13"},
    {"torquePoly[3]", "lineEdit_14"},
    {"propSpeedPoly[0]", "lineEdit_15"},
    {"propSpeedPoly[1]", "lineEdit_16"},
    {"propSpeedPoly[2]", "lineEdit_17"},
    {"propSpeedPoly[3]", "lineEdit_18"},
    {"powerPoly[0]", "lineEdit_39"},
    {"powerPoly[1]", "lineEdit_38"},
    {"powerPoly[2]", "lineEdit_40"},
    {"powerPoly[3]", "lineEdit_41"},
    {"gravityEnabled", "checkBox_2"},
    {"onlineReadout", "checkBox_3"},
    {"stabilizationEnabled", "checkBox_10"},
    {"airDragEnabled", "checkBox_15"},
    {"motors[0].enabled", "checkBox_4"},
    {"motors[1].enabled", "checkBox_7"},
    {"motors[2].enabled", "checkBox_8"},
    {"motors[3].enabled", "checkBox_9"},
    {"motors[4].enabled", "checkBox_5"},
    {"motors[5].enabled", "checkBox_6"},
    {"rodThickness", "spinBox_12"},
    {"fixedMotorMass", "doubleSpinBox_42"},
    {"tiltMotorMass", "doubleSpinBox_43"},
    {"dragCoefTop", "doubleSpinBox_63"},
    {"dragCoefBottom", "doubleSpinBox_64"},
    {"dragCoefSide", "doubleSpinBox_65"},
    {"airDensity", "doubleSpinBox_74"},
    {"bodyRadius", "doubleSpinBox_41"},
    {"escResponseMs", "spinBox"},
    {"escDutyMin", "doubleSpinBox_38"},
    {"escDutyMax", "doubleSpinBox_39"},
    {"dutyStep", "doubleSpinBox_40"},
    {"targetCourseDeg", "dial", "spinBox_4"},
    {"targetSpeed", "doubleSpinBox_53"},
    {"cameraBound", "checkBox"},
    {"cableConnected", "checkBox_11"},
};
// clang-format on

const PanelWidget& panelWidget(const char* input)
{
    for (const PanelWidget& row : panelWidgets)
        if (qstrcmp(row.input, input) == 0)
            return row;
    Q_ASSERT_X(false, "panelWidget", input);
    static const PanelWidget none {"", ""};
    return none;
}

// The partner a row names: the mirroring box is the form's, the switched duty box an input's.
const char* panelPartner(const char* input, InputCoupling coupling, const char* declared)
{
    return coupling == Mirrored ? panelWidget(input).mirror : declared;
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
#define BIND_perTick(member, panelPerSi)                                                                     \
    [](SimState& s, double v) { storeFinite(s.member, v / rate(s), guard::Site::Binding, s.guardKept); }
#define BIND_perTickSquared(member, panelPerSi)                                                              \
    [](SimState& s, double v) {                                                                              \
        storeFinite(s.member, v / rateSquared(s), guard::Site::Binding, s.guardKept);                        \
    }
// A function of its own: fn(name) names it.
#define BIND_fn(function) function BIND_DROP
#define BIND_DROP(member, panelPerSi)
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
// The one switch: the rotors and body in air, the physical cable and the battery pack together.
#define BIND_realistic(member, panelPerSi)                                                                   \
    [](SimState& s, double v) {                                                                              \
        s.member = v != 0;                                                                                   \
        s.rotorAirflow = s.bodyDragByAreas = s.cableGroundContact = s.batteryPack = s.member;                \
    }

std::vector<Input> buildTable()
{
    std::vector<Input> rows;
#define INPUT(part, member, type, start, storedIn, scale, widgetClass, page, group, label, unit, panelPerSi, \
    minimum, maximum, decimals, lowest, highest, repaint, binding, coupling, partner)                        \
    rows.push_back({#member, panelWidget(#member).widget, widgetClass, page, group, label, unit, panelPerSi, \
        minimum, maximum, decimals, repaint, BIND_##binding(member, panelPerSi), InputCoupling::coupling,    \
        panelPartner(#member, InputCoupling::coupling, partner), lowest, highest});
#define ELEMENT(name, widgetClass, page, group, label, unit, panelPerSi, minimum, maximum, decimals, lowest, \
    highest, repaint, binding, coupling, partner)                                                            \
    rows.push_back({name, panelWidget(name).widget, widgetClass, page, group, label, unit, panelPerSi,       \
        minimum, maximum, decimals, repaint, binding, InputCoupling::coupling,                               \
        panelPartner(name, InputCoupling::coupling, partner), lowest, highest});
#include "panelinputs.inc"
#undef INPUT
#undef ELEMENT
// A tool window's input widget is named as its input, so the declaration alone names it.
#define INPUT(member, type, start, storedIn, page, group, label, unit, panelPerSi, minimum, maximum,         \
    decimals, repaint, binding)                                                                              \
    rows.push_back({#member, #member, declaredKind<type>(decimals), page, group, label, unit, panelPerSi,    \
        minimum, maximum, decimals, repaint, BIND_##binding(member, panelPerSi), InputCoupling::None, "",    \
        minimum, maximum});
#include "declaredinputs.inc"
#undef INPUT
    return rows;
}

#undef BIND_copy
#undef BIND_flag
#undef BIND_whole
#undef BIND_holdHere
#undef BIND_realistic
#undef BIND_perTick
#undef BIND_perTickSquared
#undef BIND_fn
#undef BIND_DROP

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

void Input::apply(SimState& s, double panelValue) const
{
    if (!std::isfinite(panelValue))
        return;
    convert(s, panelValue);
    updateMassAndInertia(s);
}

AcceptedRange acceptedRange(const Input& input)
{
    return {input.lowest, input.highest};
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
