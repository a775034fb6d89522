#include "fields.h"

#include "declaredinputs.h"

#include <algorithm>
#include <limits>

namespace {

FieldKind kindOf(double)
{
    return FieldKind::Double;
}
FieldKind kindOf(float)
{
    return FieldKind::Float;
}
FieldKind kindOf(int)
{
    return FieldKind::Int;
}
FieldKind kindOf(bool)
{
    return FieldKind::Bool;
}
FieldKind kindOf(long long)
{
    return FieldKind::Clock;
}

// Conversions from the common double form; casting an out-of-range double to int is undefined, so
// clamp first.
void store(double& member, double v)
{
    member = v;
}
void store(float& member, double v)
{
    member = float(v);
}
void store(bool& member, double v)
{
    member = v != 0;
}
void store(int& member, double v)
{
    const double lo = std::numeric_limits<int>::min();
    const double hi = std::numeric_limits<int>::max();
    member = v != v ? 0 : int(v < lo ? lo : (v > hi ? hi : v));
}
void store(long long& member, double ms)
{
    member = ms != ms ? 0 : (long long)(std::clamp(ms, -clockLimitMs, clockLimitMs));
}
void store(QTime& member, double ms)
{
    int whole = 0;
    store(whole, ms);
    member = QTime::fromMSecsSinceStartOfDay(whole);
}

double load(const QTime& t)
{
    return t.isValid() ? t.msecsSinceStartOfDay() : 0;
}
template <typename T> double load(const T& v)
{
    return double(v);
}

// The part of the record a member is declared in.
template <class Part> constexpr FieldPart partOf();
template <> constexpr FieldPart partOf<CraftParameters>()
{
    return FieldPart::Parameters;
}
template <> constexpr FieldPart partOf<FlightState>()
{
    return FieldPart::Flight;
}
template <> constexpr FieldPart partOf<CameraState>()
{
    return FieldPart::Camera;
}

class TableBuilder {
public:
    std::vector<Field> fields;

    // The column of a declared input, here; one declared and not placed follows at the end.
    void declared(DeclaredInput which)
    {
        placed[std::size_t(which)] = true;
        addDeclared(which);
    }

    // The declared inputs that no line of the table placed, in their declared order.
    void addUnplaced()
    {
        for (std::size_t i = 0; i < placed.size(); ++i)
            if (!placed[i])
                addDeclared(DeclaredInput(i));
    }

    // `member` of a part of SimState; `&SimState::positionX` names the part it is declared in.
    template <class Part, typename T>
    void add(const char* name, T Part::*member, FieldScale scale = FieldScale::None, const char* unit = "")
    {
        fields.push_back({name, kindOf(T {}), scale, unit, partOf<Part>(),
            [member](const SimState& s) { return load(s.*member); },
            [member](SimState& s, double v) { store(s.*member, v); }});
    }

    template <class Part> void addTime(const char* name, QTime Part::*member)
    {
        fields.push_back({name, FieldKind::Time, FieldScale::None, "s", partOf<Part>(),
            [member](const SimState& s) { return load(s.*member); },
            [member](SimState& s, double v) { store(s.*member, v); }});
    }

    template <class Part, std::size_t N> void addArray(const char* name, std::array<double, N> Part::*member)
    {
        for (std::size_t i = 0; i < N; ++i)
            fields.push_back({QStringLiteral("%1[%2]").arg(QLatin1String(name)).arg(i), FieldKind::Double,
                FieldScale::None, "", partOf<Part>(),
                [member, i](const SimState& s) { return (s.*member)[i]; },
                [member, i](SimState& s, double v) { (s.*member)[i] = v; }});
    }

    template <typename T>
    void addMotor(std::size_t motor, const char* name, T MotorRecord::*member,
        FieldScale scale = FieldScale::None, const char* unit = "")
    {
        fields.push_back({QStringLiteral("motors[%1].%2").arg(motor).arg(QLatin1String(name)), kindOf(T {}),
            scale, unit, FieldPart::Flight,
            [motor, member](const SimState& s) { return load(s.motors[motor].*member); },
            [motor, member](SimState& s, double v) { store(s.motors[motor].*member, v); }});
    }

    // The guards' count of kept values at one kind of site (exact as a double up to 2^53).
    void addKept(const char* name, guard::Site site)
    {
        const std::size_t i = std::size_t(site);
        fields.push_back({name, FieldKind::Int, FieldScale::None, "", FieldPart::Flight,
            [i](const SimState& s) { return double(s.guardKept.bySite[i]); },
            [i](SimState& s, double v) {
                s.guardKept.bySite[i] = v > 0 ? std::uint64_t(std::min(v, 0x1p63)) : 0;
            }});
    }

    // A member of the view's own state: not in the record, so it reads its start value and takes
    // nothing.
    template <typename T> void addView(const char* name, T ViewState::*member)
    {
        const double start = load(ViewState {}.*member);
        fields.push_back({name, kindOf(T {}), FieldScale::None, "", FieldPart::View,
            [start](const SimState&) { return start; }, [](SimState&, double) {}});
    }

private:
    std::array<bool, declaredInputCount> placed {};

    void addDeclared(DeclaredInput which)
    {
        switch (which) {
#define PART_craft CraftParameters
#define PART_flight FlightState
#define PART_camera CameraState
#define SCALE_none(unit) FieldScale::None, ""
#define SCALE_perTick(unit) FieldScale::PerTick, unit
#define SCALE_perTickSquared(unit) FieldScale::PerTickSquared, unit
#define INPUT(part, member, type, start, storedIn, scale, widget, page, group, label, unit, ...)             \
    case DeclaredInput::member:                                                                              \
        add(#member, &PART_##part::member, SCALE_##scale(unit));                                             \
        break;
#define ELEMENT(...)
#include "panelinputs.inc"
#undef INPUT
#undef ELEMENT
#undef PART_craft
#undef PART_flight
#undef PART_camera
#undef SCALE_none
#undef SCALE_perTick
#undef SCALE_perTickSquared
#define INPUT(member, ...)                                                                                   \
    case DeclaredInput::member:                                                                              \
        add(#member, &CraftParameters::member);                                                              \
        break;
#include "declaredinputs.inc"
#undef INPUT
        }
    }
};

std::vector<Field> buildTable()
{
    using S = SimState;
    constexpr FieldScale tick = FieldScale::PerTick;
    constexpr FieldScale tick2 = FieldScale::PerTickSquared;
    TableBuilder t;

    t.addTime("flightTime", &S::flightTime);
    t.addTime("flightTimeEstimate", &S::flightTimeEstimate);
    t.add("previousRate", &S::previousRate);
    t.add("physicsRate", &S::physicsRate);

    t.add("viewAngleX", &S::viewAngleX);
    t.add("viewAngleY", &S::viewAngleY);
    t.add("viewAngleZ", &S::viewAngleZ);
    t.add("viewShiftX", &S::viewShiftX);
    t.add("viewShiftY", &S::viewShiftY);
    t.add("viewShiftZ", &S::viewShiftZ);
    t.add("cameraOffsetX", &S::cameraOffsetX);
    t.add("cameraOffsetY", &S::cameraOffsetY);
    t.add("cameraOffsetZ", &S::cameraOffsetZ);
    t.declared(DeclaredInput::onlineReadout);

    t.add("positionX", &S::positionX);
    t.add("positionY", &S::positionY);
    t.add("positionZ", &S::positionZ);
    t.add("accelBodyX", &S::accelBodyX, tick2, "m/s²");
    t.add("accelBodyY", &S::accelBodyY, tick2, "m/s²");
    t.add("accelBodyZ", &S::accelBodyZ, tick2, "m/s²");
    t.declared(DeclaredInput::accelAddX);
    t.declared(DeclaredInput::accelAddY);
    t.declared(DeclaredInput::accelAddZ);
    t.add("angVelX", &S::angVelX, tick, "rad/s");
    t.add("angVelY", &S::angVelY, tick, "rad/s");
    t.add("angVelZ", &S::angVelZ, tick, "rad/s");
    t.add("headingDeg", &S::headingDeg);
    t.addArray("attitude", &S::attitude);
    t.add("angAccelX", &S::angAccelX, tick2, "rad/s²");
    t.add("angAccelY", &S::angAccelY, tick2, "rad/s²");
    t.add("angAccelZ", &S::angAccelZ, tick2, "rad/s²");
    t.declared(DeclaredInput::angAccelAddX);
    t.declared(DeclaredInput::angAccelAddY);
    t.declared(DeclaredInput::angAccelAddZ);
    t.add("groundTipX", &S::groundTipX);
    t.add("groundTipY", &S::groundTipY);

    t.declared(DeclaredInput::tiltSteps);
    t.declared(DeclaredInput::tiltStepsPer90);
    t.declared(DeclaredInput::tiltTravelMs);
    t.add("tiltDeflection", &S::tiltDeflection, tick, "rad/s");

    t.declared(DeclaredInput::detailLevel);
    t.declared(DeclaredInput::bodyRadius);
    t.declared(DeclaredInput::fixedMotorMass);
    t.declared(DeclaredInput::tiltMotorMass);
    t.declared(DeclaredInput::rodThickness);
    t.declared(DeclaredInput::bodyMass);
    t.declared(DeclaredInput::payloadMass);
    t.declared(DeclaredInput::batteryMass);
    t.declared(DeclaredInput::batteryGramsPerWh);
    t.add("fixedMotorRadius", &S::fixedMotorRadius);
    t.add("tiltMotorRadius", &S::tiltMotorRadius);

    t.declared(DeclaredInput::cameraBound);
    t.add("tiltAngle", &S::tiltAngle);
    t.declared(DeclaredInput::gravityEnabled);
    t.declared(DeclaredInput::gravity);

    t.add("pitchDeg", &S::pitchDeg);
    t.add("rollDeg", &S::rollDeg);
    t.add("uprightDeg", &S::uprightDeg);
    t.add("velocityX", &S::velocityX, tick, "m/s");
    t.add("velocityY", &S::velocityY, tick, "m/s");
    t.add("velocityZ", &S::velocityZ, tick, "m/s");
    t.add("bodyVelocityX", &S::bodyVelocityX, tick, "m/s");
    t.add("bodyVelocityY", &S::bodyVelocityY, tick, "m/s");
    t.add("bodyVelocityZ", &S::bodyVelocityZ, tick, "m/s");
    t.addArray("attitudeInvT", &S::attitudeInvT);

    t.declared(DeclaredInput::armRadius);
    t.declared(DeclaredInput::propellerRadius);
    t.add("massTotal", &S::massTotal);
    t.declared(DeclaredInput::torqueArm);
    t.add("inertiaX", &S::inertiaX);
    t.add("inertiaY", &S::inertiaY);
    t.add("inertiaZ", &S::inertiaZ);
    t.add("energyTotalWh", &S::energyTotalWh);
    t.add("travelX", &S::travelX);

    t.declared(DeclaredInput::escDutyMin);
    t.declared(DeclaredInput::escDutyMax);
    t.declared(DeclaredInput::dutyStep);
    t.add("escSlewRate", &S::escSlewRate);

    for (std::size_t i = 0; i < MOTOR_COUNT; ++i) {
        using M = MotorRecord;
        t.addMotor(i, "dutyTarget", &M::dutyTarget);
        t.addMotor(i, "duty", &M::duty);
        t.addMotor(i, "enabled", &M::enabled);
        t.addMotor(i, "rotorSpeed", &M::rotorSpeed, tick, "rad/s");
        t.addMotor(i, "rotorAngle", &M::rotorAngle);
        t.addMotor(i, "thrust", &M::thrust, tick2, "N");
        t.addMotor(i, "torque", &M::torque, tick2, "N·m");
        t.addMotor(i, "powerPerTick", &M::powerPerTick, tick, "W");
        t.addMotor(i, "energyWh", &M::energyWh);
    }

    t.declared(DeclaredInput::stabilizationEnabled);
    t.declared(DeclaredInput::airDragEnabled);
    t.declared(DeclaredInput::targetHeight);
    t.declared(DeclaredInput::targetCourseDeg);
    t.declared(DeclaredInput::targetSpeed);
    t.add("yawCorrection", &S::yawCorrection);
    t.add("pitchCorrection", &S::pitchCorrection);
    t.add("liftCorrection", &S::liftCorrection);
    t.add("rollCorrection", &S::rollCorrection);
    t.declared(DeclaredInput::courseDutyLimit);
    t.declared(DeclaredInput::pitchDutyLimit);
    t.declared(DeclaredInput::rollDutyLimit);
    t.add("liftDutyLimit", &S::liftDutyLimit);
    t.declared(DeclaredInput::tiltDutyCut);

    t.add("dragTop", &S::dragTop);
    t.add("dragBottom", &S::dragBottom);
    t.add("dragSide", &S::dragSide);
    t.declared(DeclaredInput::dragCoefTop);
    t.declared(DeclaredInput::dragCoefBottom);
    t.declared(DeclaredInput::dragCoefSide);
    t.declared(DeclaredInput::airDensity);

    t.declared(DeclaredInput::stabDeadbandDeg);
    t.declared(DeclaredInput::stabIntensityX);
    t.declared(DeclaredInput::stabIntensityY);
    t.declared(DeclaredInput::speedIntensityCourse);
    t.declared(DeclaredInput::speedIntensityHeight);
    t.declared(DeclaredInput::speedIntensityMotion);

    t.addArray("liftPoly", &S::liftPoly);
    t.addArray("torquePoly", &S::torquePoly);
    t.addArray("propSpeedPoly", &S::propSpeedPoly);
    t.addArray("powerPoly", &S::powerPoly);

    t.declared(DeclaredInput::cableConnected);
    t.add("cableSpan", &S::cableSpan);
    t.add("mastBaseX", &S::mastBaseX);
    t.add("mastBaseY", &S::mastBaseY);
    t.add("cableVertexOffset", &S::cableVertexOffset);
    t.add("cableSag", &S::cableSag);
    t.declared(DeclaredInput::cableLinearDensity);
    t.add("catenaryParam", &S::catenaryParam);
    t.add("cableHorizForce", &S::cableHorizForce);
    t.add("cableWeightPerMetre", &S::cableWeightPerMetre);
    t.declared(DeclaredInput::cableLength);
    t.add("cableHeightDiff", &S::cableHeightDiff);
    t.add("cableTension", &S::cableTension);
    t.add("cableVertForce", &S::cableVertForce);
    t.declared(DeclaredInput::beadRadius);
    t.declared(DeclaredInput::beadsPerMetre);
    t.declared(DeclaredInput::beadStretch);
    t.declared(DeclaredInput::mastRadius);
    t.declared(DeclaredInput::mastHeight);
    t.declared(DeclaredInput::sinhSearchStep);
    t.add("cableAzimuth", &S::cableAzimuth);
    t.add("cableDirX", &S::cableDirX);
    t.add("cableDirY", &S::cableDirY);
    t.add("sinhSearchLimit", &S::sinhSearchLimit);
    t.declared(DeclaredInput::cableGroundContact);
    t.add("cableMastTension", &S::cableMastTension);
    t.add("cableGroundLength", &S::cableGroundLength);
    t.add("cableTouchdownMast", &S::cableTouchdownMast);
    t.add("cableTouchdownCraft", &S::cableTouchdownCraft);
    t.declared(DeclaredInput::tetherElectric);
    t.declared(DeclaredInput::tetherSupplyVoltage);
    t.declared(DeclaredInput::tetherResistancePerMetre);
    t.declared(DeclaredInput::tetherMinCraftVoltage);
    t.add("tetherCurrent", &S::tetherCurrent);
    t.add("tetherCraftVoltage", &S::tetherCraftVoltage);
    t.add("tetherLoss", &S::tetherLoss);
    t.add("tetherGroundPower", &S::tetherGroundPower);
    t.add("tetherEfficiency", &S::tetherEfficiency);
    t.add("tetherBrownout", &S::tetherBrownout);

    t.declared(DeclaredInput::windEnabled);
    t.declared(DeclaredInput::windSpeed);
    t.declared(DeclaredInput::windHeadingDeg);
    t.declared(DeclaredInput::windShearExponent);
    t.declared(DeclaredInput::windTurbulence);
    t.declared(DeclaredInput::windTurbulenceSeed);
    t.declared(DeclaredInput::windGustAmplitude);
    t.declared(DeclaredInput::windGustStart);
    t.declared(DeclaredInput::windGustDuration);
    t.add("windX", &S::windX);
    t.add("windY", &S::windY);
    t.add("windZ", &S::windZ);
    t.add("windMeanAtCraft", &S::windMeanAtCraft);
    t.add("airspeed", &S::airspeed);
    t.addArray("windFilter", &S::windFilter);
    t.add("windSeedInUse", &S::windSeedInUse);
    t.add("windNoiseState", &S::windNoiseState);
    t.declared(DeclaredInput::positionHold);
    t.declared(DeclaredInput::holdX);
    t.declared(DeclaredInput::holdY);
    t.declared(DeclaredInput::holdGain);
    t.declared(DeclaredInput::holdMaxSpeed);
    t.declared(DeclaredInput::holdTolerance);
    t.add("holdError", &S::holdError);
    t.declared(DeclaredInput::holdIntegralGain);
    t.add("holdIntegralX", &S::holdIntegralX);
    t.add("holdIntegralY", &S::holdIntegralY);
    t.declared(DeclaredInput::cableDiameter);
    t.declared(DeclaredInput::cableDragCoefficient);
    t.add("cableWindActive", &S::cableWindActive);
    t.add("cableForceX", &S::cableForceX);
    t.add("cableForceY", &S::cableForceY);
    t.add("cableForceZ", &S::cableForceZ);
    t.add("cableMastForceX", &S::cableMastForceX);
    t.add("cableMastForceY", &S::cableMastForceY);
    t.add("cableMastForceZ", &S::cableMastForceZ);
    t.addArray("cableWindSensitivity", &S::cableWindSensitivity);
    t.add("cableWindCraftArc", &S::cableWindCraftArc);
    t.add("cableWindGroundLength", &S::cableWindGroundLength);
    t.add("cableWindSlack", &S::cableWindSlack);
    t.add("cableWindCraftFootX", &S::cableWindCraftFootX);
    t.add("cableWindCraftFootY", &S::cableWindCraftFootY);
    t.add("cableWindMastFootX", &S::cableWindMastFootX);
    t.add("cableWindMastFootY", &S::cableWindMastFootY);
    t.add("cableWindMastArc", &S::cableWindMastArc);
    t.add("cableWindRunTension", &S::cableWindRunTension);
    t.add("cableWindMisses", &S::cableWindMisses);
    t.addArray("cableWindGroundedSensitivity", &S::cableWindGroundedSensitivity);
    t.addArray("cableWindStrandSensitivity", &S::cableWindStrandSensitivity);

    t.add("powerAccum", &S::powerAccum);
    t.add("powerTickCount", &S::powerTickCount);
    t.add("powerAverage", &S::powerAverage);

    t.addView("mouseLastX", &ViewState::mouseLastX);
    t.addView("mouseLastY", &ViewState::mouseLastY);
    t.addView("viewRotatePending", &ViewState::viewRotatePending);
    t.addView("cameraMovePending", &ViewState::cameraMovePending);
    t.addView("viewYawStep", &ViewState::viewYawStep);
    t.addView("viewPitchStep", &ViewState::viewPitchStep);
    t.addView("cameraForwardStep", &ViewState::cameraForwardStep);
    t.addView("cameraStrafeStep", &ViewState::cameraStrafeStep);
    t.addView("terrainList", &ViewState::terrainList);

    t.declared(DeclaredInput::batteryPack);
    t.declared(DeclaredInput::cellsSeries);
    t.declared(DeclaredInput::cellsParallel);
    t.declared(DeclaredInput::cellCapacityAh);
    t.declared(DeclaredInput::cellResistanceOhm);
    t.declared(DeclaredInput::cellMassKg);
    t.declared(DeclaredInput::packMassOverhead);
    t.declared(DeclaredInput::cellCutoffVoltage);
    t.declared(DeclaredInput::cellMaxCRate);
    t.declared(DeclaredInput::batteryReserve);
    t.declared(DeclaredInput::cellR1Ohm);
    t.declared(DeclaredInput::cellC1Farad);
    t.declared(DeclaredInput::batteryChemistry);
    t.add("batteryCurvePoints", &S::batteryCurvePoints);
    t.addArray("batteryCurveSoc", &S::batteryCurveSoc);
    t.addArray("batteryCurveVolts", &S::batteryCurveVolts);
    t.declared(DeclaredInput::thrustFollowsVoltage);
    t.declared(DeclaredInput::motorNominalVoltage);
    t.add("batteryPackMass", &S::batteryPackMass);
    t.add("batteryChargeDrawnAh", &S::batteryChargeDrawnAh);
    t.add("batteryStateOfCharge", &S::batteryStateOfCharge);
    t.add("batteryRcVoltage", &S::batteryRcVoltage);
    t.add("batteryOpenVoltage", &S::batteryOpenVoltage);
    t.add("batteryVoltage", &S::batteryVoltage);
    t.add("batteryCurrent", &S::batteryCurrent);
    t.add("batteryLoss", &S::batteryLoss);
    t.add("batteryCRate", &S::batteryCRate);
    t.add("batteryCellEnergyWh", &S::batteryCellEnergyWh);
    t.add("batteryLossWh", &S::batteryLossWh);
    t.add("batteryBrownout", &S::batteryBrownout);
    t.add("batteryFeeding", &S::batteryFeeding);
    t.add("batteryCutOff", &S::batteryCutOff);

    t.add("catenarySearchSteps", &S::catenarySearchSteps);
    t.add("cableWindIterations", &S::cableWindIterations);
    t.add("cableWindIntegrationSteps", &S::cableWindIntegrationSteps);
    t.add("cableWindShapeMisses", &S::cableWindShapeMisses);
    t.addKept("guardKeptMotors", guard::Site::Motors);
    t.addKept("guardKeptMotion", guard::Site::Motion);
    t.addKept("guardKeptCable", guard::Site::Cable);
    t.addKept("guardKeptBinding", guard::Site::Binding);
    t.addKept("guardKeptCommand", guard::Site::Command);
    t.addKept("guardKeptBattery", guard::Site::Battery);
    t.addUnplaced();
    t.add("flightClockMs", &S::flightClockMs, FieldScale::None, "s");
    t.add("batteryChargeRefused", &S::batteryChargeRefused);
    t.addArray("rotorInducedVelocity", &S::rotorInducedVelocity);
    t.add("rotorDragX", &S::rotorDragX, FieldScale::None, "N");
    t.add("rotorDragY", &S::rotorDragY, FieldScale::None, "N");
    t.add("rotorDragZ", &S::rotorDragZ, FieldScale::None, "N");
    t.add("rotorDragMomentX", &S::rotorDragMomentX, FieldScale::None, "N·m");
    t.add("rotorDragMomentY", &S::rotorDragMomentY, FieldScale::None, "N·m");
    t.add("rotorDragMomentZ", &S::rotorDragMomentZ, FieldScale::None, "N·m");
    t.add("rotorVortexRing", &S::rotorVortexRing);
    t.add("rotorUncalibrated", &S::rotorUncalibrated);

    return std::move(t.fields);
}

} // namespace

const std::vector<Field>& stateFields()
{
    static const std::vector<Field> table = buildTable();
    return table;
}

const Field* findField(const QString& name)
{
    for (const Field& f : stateFields())
        if (f.name == name)
            return &f;
    return nullptr;
}

double siFactor(const Field& field, const SimState& s)
{
    if (field.kind == FieldKind::Time || field.kind == FieldKind::Clock)
        return 0.001;
    switch (field.scale) {
    case FieldScale::PerTick:
        return double(s.physicsRate);
    case FieldScale::PerTickSquared:
        return double(s.physicsRate * s.physicsRate);
    case FieldScale::None:
        break;
    }
    return 1;
}
