/*
 * Turns a number in panel units into what the simulation record stores, one conversion function
 * for each kind of input, and lists those functions in a table with the input's name, widget and
 * range. A caller finds a row by record name or by widget and calls its apply, which drops
 * non-finite numbers and passes the rest to the conversion. Apply does not clamp, so keeping to
 * minimum and maximum is up to the caller. Several conversions also read the record (physics rate,
 * duty limits, body radius, view shift), so what they store depends on what was applied before
 * them.
 */
#include "parameters.h"

#include "constants.h"
#include "guards.h"

#include <QHash>

#include <cmath>

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
using constants::pi;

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
    // At a rate of 200 this is 40000, so a gravity of 9.81 m/s² is stored as 0.00024525 per tick².
    return double(s.physicsRate * s.physicsRate);
}

// The member is a template argument because Parameter::convert is a plain function pointer, which
// cannot carry a captured member. Each instantiation is a function of its own with the common
// signature. The templates below do the same.
template <double SimState::*Member> void copy(SimState& s, double v)
{
    storeFinite(s.*Member, v, guard::Site::Binding);
}

// The stored figure fits only the rate in force at the call; after a change of physicsRate it
// means a different acceleration until it is rescaled or applied again. A rate of 0 makes the
// quotient infinite or NaN, and storeFinite then leaves the member alone.
template <double SimState::*Member> void perTickSquared(SimState& s, double v)
{
    storeFinite(s.*Member, v / rateSquared(s), guard::Site::Binding);
}

template <bool SimState::*Member> void flag(SimState& s, double v)
{
    // Any number other than 0 switches on, so 0.5 and -1 count as true. A bool cannot hold a
    // non-finite value and needs no gate.
    s.*Member = v != 0;
}

// The duty is not compared with escDutyMin or escDutyMax here; the table's 0.55 to 0.97 is only
// the range given to the input.
template <int Motor> void dutyTarget(SimState& s, double v)
{
    storeFinite(s.motors[Motor].dutyTarget, v, guard::Site::Binding);
}

template <int Motor> void motorEnabled(SimState& s, double v)
{
    s.motors[Motor].enabled = v != 0;
}

// Element is an index into four coefficients, highest power first, and has to be 0 to 3 because
// operator[] does not check it.
template <std::array<double, 4> SimState::*Poly, int Element> void coefficient(SimState& s, double v)
{
    storeFinite((s.*Poly)[Element], v, guard::Site::Binding);
}

// The panel shows millimetres and the record keeps metres: 5 becomes 0.005. The factor has to
// agree with the 1000 in this input's PanelLabel row.
void rodThickness(SimState& s, double mm)
{
    storeFinite(s.rodThickness, mm / 1000, guard::Site::Binding);
}

// The radius is tied to the mass, a tenth of its number: 0.5 kg gives 0.05. Writing the mass
// straight into the record would leave the old radius behind. Plain assignment is enough because
// apply lets only finite values through, and a tenth of one is finite too.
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

// For equal coefficients the side gets a fifth of what a face gets. With coefficient 1, density
// 1.2 and radius 0.5, faceDrag gives about 0.471 and this about 0.094.
double sideDrag(const SimState& s)
{
    return s.dragCoefSide * s.airDensity * 0.5 * pi * s.bodyRadius * (s.bodyRadius / 5);
}

// Each factor passes the gate by itself, so a product that overflows keeps its own old value while
// the other two are still updated. The raw inputs have to be in the record before the call, since
// all the figures are read from there.
void updateDragFactors(SimState& s)
{
    storeFinite(s.dragTop, faceDrag(s, s.dragCoefTop), guard::Site::Binding);
    storeFinite(s.dragBottom, faceDrag(s, s.dragCoefBottom), guard::Site::Binding);
    storeFinite(s.dragSide, sideDrag(s), guard::Site::Binding);
}

// Only the top factor depends on this coefficient, so the other two are left alone. The
// coefficient is stored first because the next line reads it back from the record.
void dragCoefTop(SimState& s, double v)
{
    s.dragCoefTop = v;
    storeFinite(s.dragTop, faceDrag(s, s.dragCoefTop), guard::Site::Binding);
}

void dragCoefBottom(SimState& s, double v)
{
    s.dragCoefBottom = v;
    storeFinite(s.dragBottom, faceDrag(s, s.dragCoefBottom), guard::Site::Binding);
}

void dragCoefSide(SimState& s, double v)
{
    s.dragCoefSide = v;
    storeFinite(s.dragSide, sideDrag(s), guard::Site::Binding);
}

// Density enters all three factors, as does the body radius below. Because each input recomputes
// whatever depends on it, the coefficients, density and radius can be applied in any order and end
// in the same factors.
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
    // Limits of 0.55 and 0.97 with 500 ms give 0.42 × 1000 / 500 = 0.84 of duty per second. To
    // have new limits count, apply them before the response time.
    const double slew = ms > 0 ? range * 1000 / ms : 0;
    // The finiteness test catches a tiny positive time whose quotient overflows. Reversed or equal
    // limits fail the range test, and a time of 0 or less fails the slew test, so all of them end
    // in instantSlewRate.
    s.escSlewRate = (range > 0 && slew > 0 && std::isfinite(slew)) ? slew : instantSlewRate;
}

// Metres per second become metres per tick: 10 m/s at a rate of 200 is stored as 0.05. As with the
// accelerations, the result belongs to the rate at the time of the call.
void targetSpeed(SimState& s, double v)
{
    storeFinite(s.targetSpeed, v / rate(s), guard::Site::Binding);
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
        // This runs whenever 0 is applied, even if the camera was already free, so a repeated 0
        // takes the view shift of that moment as the new offset.
        s.cameraOffsetX = s.viewShiftX;
        s.cameraOffsetY = s.viewShiftY;
        s.cameraOffsetZ = s.viewShiftZ;
    }
}

// Plugging the cable in puts the craft beside the mast, on the ground.
void cableConnected(SimState& s, double v)
{
    s.cableConnected = v != 0;
    // The previous state is not compared, so applying 1 to a cable that is already connected moves
    // the craft again. Disconnecting leaves the craft where it is.
    if (s.cableConnected) {
        s.positionX = 2.0;
        s.positionY = 0;
        s.positionZ = 0;
    }
}

constexpr double big = 1000000;     // ±1000000: most spin boxes
constexpr double huge = 1000000000; // 1000000000: the widest integer boxes

// clang-format off
const std::vector<Parameter> table = {
    // Duty of each motor, copied as is; the window moves the range with the ESC limits.
    {"motors[0].dutyTarget", "doubleSpinBox_30", 0.55, 0.97, true, dutyTarget<TK2>},
    {"motors[1].dutyTarget", "doubleSpinBox_29", 0.55, 0.97, true, dutyTarget<TK1>},
    {"motors[2].dutyTarget", "doubleSpinBox_31", 0.55, 0.97, true, dutyTarget<TS11>},
    {"motors[3].dutyTarget", "doubleSpinBox_32", 0.55, 0.97, true, dutyTarget<TS12>},
    {"motors[4].dutyTarget", "doubleSpinBox_33", 0.55, 0.97, true, dutyTarget<TS21>},
    {"motors[5].dutyTarget", "doubleSpinBox_34", 0.55, 0.97, true, dutyTarget<TS22>},
    // Plain copies
    {"targetHeight",         "doubleSpinBox_52", -big, big, true, copy<&SimState::targetHeight>},
    {"armRadius",            "doubleSpinBox_35", 0, big, true, copy<&SimState::armRadius>},
    {"propellerRadius",      "doubleSpinBox_36", 0, big, true, copy<&SimState::propellerRadius>},
    {"torqueArm",            "doubleSpinBox_37", 0, big, true, copy<&SimState::torqueArm>},
    {"bodyMass",             "doubleSpinBox_44", 0.0001, big, true, copy<&SimState::bodyMass>},
    {"payloadMass",          "doubleSpinBox_60", 0.0001, big, true, copy<&SimState::payloadMass>},
    {"batteryMass",          "doubleSpinBox_121", 0.0001, big, true, copy<&SimState::batteryMass>},
    {"batteryGramsPerWh",    "doubleSpinBox_123", 0.0001, big, true, copy<&SimState::batteryGramsPerWh>},
    {"tiltDutyCut",          "doubleSpinBox_61", 0, 1, true, copy<&SimState::tiltDutyCut>},
    {"courseDutyLimit",      "doubleSpinBox_55", 0, 1, true, copy<&SimState::courseDutyLimit>},
    {"pitchDutyLimit",       "doubleSpinBox_56", 0, 1, true, copy<&SimState::pitchDutyLimit>},
    {"rollDutyLimit",        "doubleSpinBox_57", 0, 1, true, copy<&SimState::rollDutyLimit>},
    {"stabDeadbandDeg",      "doubleSpinBox_59", 0, 90, true, copy<&SimState::stabDeadbandDeg>},
    {"stabIntensityX",       "doubleSpinBox_70", 0, big, true, copy<&SimState::stabIntensityX>},
    {"stabIntensityY",       "doubleSpinBox_69", 0, big, true, copy<&SimState::stabIntensityY>},
    {"speedIntensityCourse", "doubleSpinBox_71", 0, big, true, copy<&SimState::speedIntensityCourse>},
    {"speedIntensityHeight", "doubleSpinBox_72", 0, big, true, copy<&SimState::speedIntensityHeight>},
    {"speedIntensityMotion", "doubleSpinBox_73", 0, big, true, copy<&SimState::speedIntensityMotion>},
    {"mastHeight",           "doubleSpinBox_67", -big, big, true, copy<&SimState::mastHeight>},
    {"cableLinearDensity",   "doubleSpinBox_79", -big, big, true, copy<&SimState::cableLinearDensity>},
    {"cableLength",          "doubleSpinBox_77", -big, big, true, copy<&SimState::cableLength>},
    {"beadsPerMetre",        "doubleSpinBox_96", -big, big, true, copy<&SimState::beadsPerMetre>},
    {"beadStretch",          "doubleSpinBox_97", -big, big, true, copy<&SimState::beadStretch>},
    {"beadRadius",           "doubleSpinBox_98", -big, big, true, copy<&SimState::beadRadius>},
    {"mastRadius",           "doubleSpinBox_131", -big, big, true, copy<&SimState::mastRadius>},
    {"sinhSearchStep",       "doubleSpinBox_132", 0.00001, big, true, copy<&SimState::sinhSearchStep>},
    // Integer boxes, stored as doubles
    {"detailLevel",          "spinBox_7", 1, huge, true, copy<&SimState::detailLevel>},
    {"tiltSteps",            "spinBox_9", -big, big, true, copy<&SimState::tiltSteps>},
    {"tiltStepsPer90",       "spinBox_2", 1, big, true, copy<&SimState::tiltStepsPer90>},
    {"tiltTravelMs",         "spinBox_3", 0, big, true, copy<&SimState::tiltTravelMs>},
    // SI accelerations, stored per tick² at the rate of the moment
    {"accelAddX",            "doubleSpinBox_45", -big, big, false, perTickSquared<&SimState::accelAddX>},
    {"accelAddY",            "doubleSpinBox_46", -big, big, false, perTickSquared<&SimState::accelAddY>},
    {"accelAddZ",            "doubleSpinBox_47", -big, big, false, perTickSquared<&SimState::accelAddZ>},
    {"angAccelAddX",         "doubleSpinBox_48", -big, big, false, perTickSquared<&SimState::angAccelAddX>},
    {"angAccelAddY",         "doubleSpinBox_49", -big, big, false, perTickSquared<&SimState::angAccelAddY>},
    {"angAccelAddZ",         "doubleSpinBox_50", -big, big, false, perTickSquared<&SimState::angAccelAddZ>},
    {"gravity",              "doubleSpinBox_13", 0, big, false, perTickSquared<&SimState::gravity>},
    // Motor regressions, coefficients of x³, x², x, 1 (note the power group's order)
    {"liftPoly[0]",          "lineEdit_7",  -inf, inf, true, coefficient<&SimState::liftPoly, 0>},
    {"liftPoly[1]",          "lineEdit_8",  -inf, inf, true, coefficient<&SimState::liftPoly, 1>},
    {"liftPoly[2]",          "lineEdit_9",  -inf, inf, true, coefficient<&SimState::liftPoly, 2>},
    {"liftPoly[3]",          "lineEdit_10", -inf, inf, true, coefficient<&SimState::liftPoly, 3>},
    {"torquePoly[0]",        "lineEdit_11", -inf, inf, true, coefficient<&SimState::torquePoly, 0>},
    {"torquePoly[1]",        "lineEdit_12", -inf, inf, true, coefficient<&SimState::torquePoly, 1>},
    {"torquePoly[2]",        "lineEdit_13", -inf, inf, true, coefficient<&SimState::torquePoly, 2>},
    {"torquePoly[3]",        "lineEdit_14", -inf, inf, true, coefficient<&SimState::torquePoly, 3>},
    {"propSpeedPoly[0]",     "lineEdit_15", -inf, inf, true, coefficient<&SimState::propSpeedPoly, 0>},
    {"propSpeedPoly[1]",     "lineEdit_16", -inf, inf, true, coefficient<&SimState::propSpeedPoly, 1>},
    {"propSpeedPoly[2]",     "lineEdit_17", -inf, inf, true, coefficient<&SimState::propSpeedPoly, 2>},
    {"propSpeedPoly[3]",     "lineEdit_18", -inf, inf, true, coefficient<&SimState::propSpeedPoly, 3>},
    {"powerPoly[0]",         "lineEdit_39", -inf, inf, true, coefficient<&SimState::powerPoly, 0>},
    {"powerPoly[1]",         "lineEdit_38", -inf, inf, true, coefficient<&SimState::powerPoly, 1>},
    {"powerPoly[2]",         "lineEdit_40", -inf, inf, true, coefficient<&SimState::powerPoly, 2>},
    {"powerPoly[3]",         "lineEdit_41", -inf, inf, true, coefficient<&SimState::powerPoly, 3>},
    // Switches
    {"gravityEnabled",       "checkBox_2",  0, 1, false, flag<&SimState::gravityEnabled>},
    {"onlineReadout",        "checkBox_3",  0, 1, false, flag<&SimState::onlineReadout>},
    {"stabilizationEnabled", "checkBox_10", 0, 1, true, flag<&SimState::stabilizationEnabled>},
    {"airDragEnabled",       "checkBox_15", 0, 1, true, flag<&SimState::airDragEnabled>},
    // Motors on/off; the window also enables the matching duty box
    {"motors[0].enabled",    "checkBox_4", 0, 1, false, motorEnabled<TK2>},
    {"motors[1].enabled",    "checkBox_7", 0, 1, false, motorEnabled<TK1>},
    {"motors[2].enabled",    "checkBox_8", 0, 1, false, motorEnabled<TS11>},
    {"motors[3].enabled",    "checkBox_9", 0, 1, false, motorEnabled<TS12>},
    {"motors[4].enabled",    "checkBox_5", 0, 1, false, motorEnabled<TS21>},
    {"motors[5].enabled",    "checkBox_6", 0, 1, false, motorEnabled<TS22>},
    // Derived members and side effects
    {"rodThickness",         "spinBox_12", 1, huge, true, rodThickness},
    {"fixedMotorMass",       "doubleSpinBox_42", 0.0001, big, true, fixedMotorMass},
    {"tiltMotorMass",        "doubleSpinBox_43", 0.0001, big, true, tiltMotorMass},
    {"dragCoefTop",          "doubleSpinBox_63", 0, 99.99, true, dragCoefTop},
    {"dragCoefBottom",       "doubleSpinBox_64", 0, 99.99, true, dragCoefBottom},
    {"dragCoefSide",         "doubleSpinBox_65", 0, 99.99, true, dragCoefSide},
    {"airDensity",           "doubleSpinBox_74", 0, big, true, airDensity},
    {"bodyRadius",           "doubleSpinBox_41", 0, big, true, bodyRadius},
    {"escResponseMs",        "spinBox", 0, huge, false, escResponseMs},
    {"escDutyMin",           "doubleSpinBox_38", 0, 1, false, copy<&SimState::escDutyMin>},
    {"escDutyMax",           "doubleSpinBox_39", 0, 1, false, copy<&SimState::escDutyMax>},
    {"dutyStep",             "doubleSpinBox_40", 0.0001, 1, false, copy<&SimState::dutyStep>},
    {"targetCourseDeg",      "dial", -179, 180, true, copy<&SimState::targetCourseDeg>},
    {"targetSpeed",          "doubleSpinBox_53", -big, big, true, targetSpeed},
    {"cameraBound",          "checkBox", 0, 1, false, cameraBound},
    {"cableConnected",       "checkBox_11", 0, 1, true, cableConnected}, // the mast and the moved craft show at once
    // The tether window: the cable model and the electrics
    {"cableGroundContact",       "checkBoxGroundContact", 0, 1, true, flag<&SimState::cableGroundContact>}, // the drawing follows the model
    {"tetherElectric",           "checkBoxTetherElectric", 0, 1, false, flag<&SimState::tetherElectric>},
    {"tetherSupplyVoltage",      "doubleSpinBoxSupplyVoltage", 1, 100000, false, copy<&SimState::tetherSupplyVoltage>},
    {"tetherResistancePerMetre", "doubleSpinBoxResistance", 0.00001, 1000, false, copy<&SimState::tetherResistancePerMetre>},
    {"tetherMinCraftVoltage",    "doubleSpinBoxMinVoltage", 0.1, 100000, false, copy<&SimState::tetherMinCraftVoltage>},
};
// clang-format on

} // namespace

// The vector is const and is not resized after start-up, so references and row addresses taken
// from it stay valid. It is filled during this file's static initialisation, so initialisers of
// globals in other files should not rely on it.
const std::vector<Parameter>& parameterTable()
{
    return table;
}

const Parameter* findParameter(const QString& name)
{
    // The index is built on the first call and kept, so that call has to come after the table has
    // been filled. Names are matched whole: "liftPoly[0]" is found, "liftPoly" is not, and an
    // unknown name gives nullptr.
    static const QHash<QString, const Parameter*> byName = [] {
        QHash<QString, const Parameter*> index;
        // The reference matters, as the hash keeps the address of the table's own row. A second
        // row with the same name would replace the first in the index.
        for (const Parameter& p : table)
            index.insert(QString::fromLatin1(p.name), &p);
        return index;
    }();
    return byName.value(name, nullptr);
}

// A separate index for the way from an input to its binding. It needs each widget to appear in one
// row only, since a later row would hide an earlier one.
const Parameter* findParameterForWidget(const QString& objectName)
{
    static const QHash<QString, const Parameter*> byWidget = [] {
        QHash<QString, const Parameter*> index;
        for (const Parameter& p : table)
            index.insert(QString::fromLatin1(p.widget), &p);
        return index;
    }();
    return byWidget.value(objectName, nullptr);
}

// A step of 0.05 goes to 0.5 and then to 5, which is two multiplications and so 2 decimals. A step
// of 1 or more gives 0, and so does NaN, because its comparison with 1 is false.
int dutyDecimals(double dutyStep)
{
    int n = 0;
    for (double v = dutyStep; v < 1 && n < maxDutyDecimals; v *= 10)
        ++n;
    return n;
}
