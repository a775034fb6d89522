/*
 * Describes the simulation state as one ordered table of rows, each with a name, kind, scale, unit
 * and a pair of functions that read and write one value of SimState as a double. buildTable()
 * lists the rows by hand through TableBuilder, which takes the details of declared inputs from the
 * .inc lists and each plain member's kind from its C++ type. stateFields() builds that table once
 * and keeps it, and findField() indexes pointers into it. The getters return numbers as stored,
 * and siFactor() and storedUnit() tell how those relate to the row's SI unit.
 */
#include "fields.h"

#include "declaredinputs.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace {

// The kindOf overloads are picked by the type of the argument and ignore its value, so callers
// pass T {}. A type such as unsigned int matches several of them equally well and does not
// compile, which keeps an unsupported member out of the table.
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
// A long long counts as a clock in milliseconds, not as a plain number: its row gets the factor
// 0.001 in siFactor() and the unit "ms" in storedUnit(). A counter kept in this type would be read
// as a time.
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
    // Any nonzero number switches the flag on, so 0.5 and -1 both store true.
    member = v != 0;
}
void store(int& member, double v)
{
    // Both int limits are exact as doubles, so the clamp itself loses nothing. NaN is tested
    // first, because it fails both comparisons and would otherwise reach the cast. Thus 3e9 stores
    // 2147483647, 2.9 stores 2 and NaN stores 0.
    const double lo = std::numeric_limits<int>::min();
    const double hi = std::numeric_limits<int>::max();
    member = v != v ? 0 : int(v < lo ? lo : (v > hi ? hi : v));
}
void store(long long& member, double ms)
{
    // NaN has to be caught before the clamp, which would pass it through. The cast drops any
    // fraction of a millisecond.
    member = ms != ms ? 0 : (long long)(std::clamp(ms, -clockLimitMs, clockLimitMs));
}
void store(QTime& member, double ms)
{
    // Going through the int overload gives times the same treatment of NaN, fractions and huge
    // values. Milliseconds outside one day, such as 86400000 or -1, make an invalid QTime, which
    // load() reads back as 0.
    int whole = 0;
    store(whole, ms);
    member = QTime::fromMSecsSinceStartOfDay(whole);
}

double load(const QTime& t)
{
    // A null or invalid time has no place in the day, so it reads as 0, the same as midnight.
    return t.isValid() ? t.msecsSinceStartOfDay() : 0;
}
// Serves the number types and bool, which gives 0 or 1. For a QTime the overload above wins, since
// a plain function is preferred to a template that fits equally well.
template <typename T> double load(const T& v)
{
    return double(v);
}

// The part of the record a member is declared in.
template <class Part> constexpr FieldPart partOf();
// Only the three parts specialised here have a value. The general template has no body, so a
// member declared in any other class cannot be added until its part gets a specialisation.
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

// Collects the rows in the order of the calls, so the order of lines in buildTable() is the order
// of the table. Each add function derives what it can from the member pointer and leaves the name
// and unit to the caller. The placed flags link declared() with addUnplaced(), so that an input
// already given a row is not added again at the end.
class TableBuilder {
public:
    std::vector<Field> fields;

    // The column of a declared input, here; one declared and not placed follows at the end.
    void declared(DeclaredInput which)
    {
        // The flag only informs addUnplaced(). It does not stop a second declared() call for the
        // same input, which would add a second row.
        placed[std::size_t(which)] = true;
        addDeclared(which);
    }

    // The declared inputs that no line of the table placed, in their declared order.
    void addUnplaced()
    {
        // The enumerators count up from 0 in declared order, so the index is the enumerator. An
        // input newly written into an .inc list therefore gets a row without any change to
        // buildTable().
        for (std::size_t i = 0; i < placed.size(); ++i)
            if (!placed[i])
                addDeclared(DeclaredInput(i));
    }

    // `member` of a part of SimState; `&SimState::positionX` names the part it is declared in.
    template <class Part, typename T>
    void add(const char* name, T Part::*member, FieldScale scale, const char* unit)
    {
        // The lambdas capture the member pointer by value, so they depend on no particular
        // SimState and work on whichever one they are given. The type T settles the load and store
        // overloads at compile time, so every write passes the clamping that suits the member.
        fields.push_back({name, kindOf(T {}), scale, unit, partOf<Part>(),
            [member](const SimState& s) { return load(s.*member); },
            [member](SimState& s, double v) { store(s.*member, v); }});
    }
    template <class Part, typename T> void add(const char* name, T Part::*member, const char* unit)
    {
        // For a member already stored in the unit named here, with no dependence on the tick rate.
        add(name, member, FieldScale::None, unit);
    }

    template <class Part> void addTime(const char* name, QTime Part::*member)
    {
        // Times need their own function because kindOf has no overload for QTime. The accessors
        // work in milliseconds although the row's unit is "s"; siFactor() bridges the two.
        fields.push_back({name, FieldKind::Time, FieldScale::None, "s", partOf<Part>(),
            [member](const SimState& s) { return load(s.*member); },
            [member](SimState& s, double v) { store(s.*member, v); }});
    }

    template <class Part, std::size_t N>
    void addArray(const char* name, std::array<double, N> Part::*member, const char* unit)
    {
        // Each element becomes a row of its own, named like "attitude[0]", with N taken from the
        // array's type. The index is captured by value, since the loop variable is gone when the
        // lambdas run. The elements are doubles already, so they need no conversion.
        for (std::size_t i = 0; i < N; ++i)
            fields.push_back({QStringLiteral("%1[%2]").arg(QLatin1String(name)).arg(i), FieldKind::Double,
                FieldScale::None, unit, partOf<Part>(),
                [member, i](const SimState& s) { return (s.*member)[i]; },
                [member, i](SimState& s, double v) { (s.*member)[i] = v; }});
    }

    template <typename T>
    void addMotor(
        std::size_t motor, const char* name, T MotorRecord::*member, FieldScale scale, const char* unit)
    {
        // Gives names like "motors[0].duty". MotorRecord is not one of the parts known to partOf,
        // so the part is stated directly, and the lambdas capture the motor's index to reach its
        // record.
        fields.push_back({QStringLiteral("motors[%1].%2").arg(motor).arg(QLatin1String(name)), kindOf(T {}),
            scale, unit, FieldPart::Flight,
            [motor, member](const SimState& s) { return load(s.motors[motor].*member); },
            [motor, member](SimState& s, double v) { store(s.motors[motor].*member, v); }});
    }
    template <typename T>
    void addMotor(std::size_t motor, const char* name, T MotorRecord::*member, const char* unit)
    {
        addMotor(motor, name, member, FieldScale::None, unit);
    }

    // The guards' count of kept values at one kind of site (exact as a double up to 2^53).
    void addKept(const char* name, guard::Site site)
    {
        const std::size_t i = std::size_t(site);
        // The kind is given by hand, because kindOf and store have no overload for the 64-bit
        // unsigned counter.
        fields.push_back({name, FieldKind::Int, FieldScale::None, "values", FieldPart::Flight,
            [i](const SimState& s) { return double(s.guardKept.bySite[i]); },
            [i](SimState& s, double v) {
                // The comparison is false for NaN and for negative numbers, so both store 0. The
                // cap of 2^63 keeps the cast within the unsigned 64-bit range: infinity, for one,
                // stores 2^63.
                s.guardKept.bySite[i] = v > 0 ? std::uint64_t(std::min(v, 0x1p63)) : 0;
            }});
    }

    // A member of the view's own state: not in the record, so it reads its start value and takes
    // nothing.
    template <typename T> void addView(const char* name, T ViewState::*member, const char* unit)
    {
        // Read once, from a temporary ViewState, while the table is built. The getter returns this
        // captured number for every SimState, and the setter's empty body drops whatever is
        // written.
        const double start = load(ViewState {}.*member);
        fields.push_back({name, kindOf(T {}), FieldScale::None, unit, FieldPart::View,
            [start](const SimState&) { return start; }, [](SimState&, double) {}});
    }

private:
    // One flag per declared input, indexed by the enumerator. The braces start them all as false;
    // without them the array would hold indeterminate values.
    std::array<bool, declaredInputCount> placed {};

    // Builds the switch from the same .inc lists that define the enumeration, so each enumerator
    // has its case. A list line supplies the row's name, member and unit, and buildTable() decides
    // only where the row stands.
    void addDeclared(DeclaredInput which)
    {
        switch (which) {
// The first word of an INPUT line is pasted onto PART_ to choose the class that owns the member. A
// new part needs its own line here, or its inputs will not compile.
#define PART_craft CraftParameters
#define PART_flight FlightState
#define PART_camera CameraState
// A member read as stored is in the unit it is stored in; a per-tick one in the typed SI unit.
#define SCALE_none(storedIn, unit) FieldScale::None, storedIn
// Each SCALE_ macro expands to two arguments of add(), the scale and the unit, so that one word in
// the list selects both together.
#define SCALE_perTick(storedIn, unit) FieldScale::PerTick, unit
#define SCALE_perTickSquared(storedIn, unit) FieldScale::PerTickSquared, unit
// A line with part flight, member m and scale perTick becomes add("m", &FlightState::m,
// FieldScale::PerTick, unit). The row's name is thus always the member's own spelling, and
// renaming the member renames the row.
#define INPUT(part, member, type, start, storedIn, scale, widget, page, group, label, unit, ...)             \
    case DeclaredInput::member:                                                                              \
        add(#member, &PART_##part::member, SCALE_##scale(storedIn, unit));                                   \
        break;
// ELEMENT lines stand in the same list but declare no input, so they must expand to nothing here.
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
// The second list has a shorter line with no part and no scale. Its inputs all belong to
// CraftParameters and are read in the unit they are stored in.
#define INPUT(member, type, start, storedIn, ...)                                                            \
    case DeclaredInput::member:                                                                              \
        add(#member, &CraftParameters::member, storedIn);                                                    \
        break;
#include "declaredinputs.inc"
#undef INPUT
        }
    }
};

// Lists the rows group by group, with declared inputs set among the computed values they belong
// with. Moving a line moves its row and with it the position of the rows after it. If two rows
// share a name, findField() returns the earlier one.
std::vector<Field> buildTable()
{
    using S = SimState;
    constexpr FieldScale tick = FieldScale::PerTick;
    constexpr FieldScale tick2 = FieldScale::PerTickSquared;
    TableBuilder t;

    t.addTime("flightTime", &S::flightTime);
    t.addTime("flightTimeEstimate", &S::flightTimeEstimate);
    t.add("previousRate", &S::previousRate, "ticks/s");
    t.add("physicsRate", &S::physicsRate, "ticks/s");

    t.add("viewAngleX", &S::viewAngleX, "deg");
    t.add("viewAngleY", &S::viewAngleY, "deg");
    t.add("viewAngleZ", &S::viewAngleZ, "deg");
    t.add("viewShiftX", &S::viewShiftX, "m");
    t.add("viewShiftY", &S::viewShiftY, "m");
    t.add("viewShiftZ", &S::viewShiftZ, "m");
    t.add("cameraOffsetX", &S::cameraOffsetX, "m");
    t.add("cameraOffsetY", &S::cameraOffsetY, "m");
    t.add("cameraOffsetZ", &S::cameraOffsetZ, "m");
    // Only the position is chosen here; the name, scale and unit come from the input's line in the
    // .inc list.
    t.declared(DeclaredInput::onlineReadout);

    t.add("positionX", &S::positionX, "m");
    t.add("positionY", &S::positionY, "m");
    t.add("positionZ", &S::positionZ, "m");
    t.add("accelBodyX", &S::accelBodyX, tick2, "m/s²");
    t.add("accelBodyY", &S::accelBodyY, tick2, "m/s²");
    t.add("accelBodyZ", &S::accelBodyZ, tick2, "m/s²");
    t.declared(DeclaredInput::accelAddX);
    t.declared(DeclaredInput::accelAddY);
    t.declared(DeclaredInput::accelAddZ);
    // The tick tag says that the stored number is per tick and the unit names the value after
    // multiplying by the rate. At 100 ticks/s a stored 0.02 stands for 2 rad/s.
    t.add("angVelX", &S::angVelX, tick, "rad/s");
    t.add("angVelY", &S::angVelY, tick, "rad/s");
    t.add("angVelZ", &S::angVelZ, tick, "rad/s");
    t.add("headingDeg", &S::headingDeg, "deg");
    t.addArray("attitude", &S::attitude, "1");
    t.add("angAccelX", &S::angAccelX, tick2, "rad/s²");
    t.add("angAccelY", &S::angAccelY, tick2, "rad/s²");
    t.add("angAccelZ", &S::angAccelZ, tick2, "rad/s²");
    t.declared(DeclaredInput::angAccelAddX);
    t.declared(DeclaredInput::angAccelAddY);
    t.declared(DeclaredInput::angAccelAddZ);
    t.add("groundTipX", &S::groundTipX, "flag");
    t.add("groundTipY", &S::groundTipY, "flag");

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
    t.add("fixedMotorRadius", &S::fixedMotorRadius, "m");
    t.add("tiltMotorRadius", &S::tiltMotorRadius, "m");

    t.declared(DeclaredInput::cameraBound);
    t.add("tiltAngle", &S::tiltAngle, "rad");
    t.declared(DeclaredInput::gravityEnabled);
    t.declared(DeclaredInput::gravity);

    t.add("pitchDeg", &S::pitchDeg, "deg");
    t.add("rollDeg", &S::rollDeg, "deg");
    t.add("uprightDeg", &S::uprightDeg, "deg");
    t.add("velocityX", &S::velocityX, tick, "m/s");
    t.add("velocityY", &S::velocityY, tick, "m/s");
    t.add("velocityZ", &S::velocityZ, tick, "m/s");
    t.add("bodyVelocityX", &S::bodyVelocityX, tick, "m/s");
    t.add("bodyVelocityY", &S::bodyVelocityY, tick, "m/s");
    t.add("bodyVelocityZ", &S::bodyVelocityZ, tick, "m/s");
    t.addArray("attitudeInvT", &S::attitudeInvT, "1");

    t.declared(DeclaredInput::armRadius);
    t.declared(DeclaredInput::propellerRadius);
    t.add("massTotal", &S::massTotal, "kg");
    t.declared(DeclaredInput::torqueArm);
    t.add("inertiaX", &S::inertiaX, "kg·m²");
    t.add("inertiaY", &S::inertiaY, "kg·m²");
    t.add("inertiaZ", &S::inertiaZ, "kg·m²");
    t.add("energyTotalWh", &S::energyTotalWh, "Wh");
    t.add("travelX", &S::travelX, "m");

    t.declared(DeclaredInput::escDutyMin);
    t.declared(DeclaredInput::escDutyMax);
    t.declared(DeclaredInput::dutyStep);
    t.add("escSlewRate", &S::escSlewRate, "duty/s");

    // Adds nine rows per motor, all of one motor before the next, so the same member of two
    // neighbouring motors lies nine rows apart.
    for (std::size_t i = 0; i < MOTOR_COUNT; ++i) {
        using M = MotorRecord;
        t.addMotor(i, "dutyTarget", &M::dutyTarget, "duty");
        t.addMotor(i, "duty", &M::duty, "duty");
        t.addMotor(i, "enabled", &M::enabled, "switch");
        t.addMotor(i, "rotorSpeed", &M::rotorSpeed, tick, "rad/s");
        t.addMotor(i, "rotorAngle", &M::rotorAngle, "rad");
        // Forces and torques are stored per tick squared, so the rate enters twice: at 100 ticks/s
        // a stored 0.001 stands for 10 N.
        t.addMotor(i, "thrust", &M::thrust, tick2, "N");
        t.addMotor(i, "torque", &M::torque, tick2, "N·m");
        // The stored number is the energy of one tick in joules, so a single factor of the rate
        // gives watts: 0.5 J at 100 ticks/s is 50 W.
        t.addMotor(i, "powerPerTick", &M::powerPerTick, tick, "W");
        t.addMotor(i, "energyWh", &M::energyWh, "Wh");
    }

    t.declared(DeclaredInput::stabilizationEnabled);
    t.declared(DeclaredInput::airDragEnabled);
    t.declared(DeclaredInput::targetHeight);
    t.declared(DeclaredInput::targetCourseDeg);
    t.declared(DeclaredInput::targetSpeed);
    t.add("yawCorrection", &S::yawCorrection, "duty");
    t.add("pitchCorrection", &S::pitchCorrection, "duty");
    t.add("liftCorrection", &S::liftCorrection, "duty");
    t.add("rollCorrection", &S::rollCorrection, "duty");
    t.declared(DeclaredInput::courseDutyLimit);
    t.declared(DeclaredInput::pitchDutyLimit);
    t.declared(DeclaredInput::rollDutyLimit);
    t.add("liftDutyLimit", &S::liftDutyLimit, "duty");
    t.declared(DeclaredInput::tiltDutyCut);

    t.add("dragTop", &S::dragTop, "kg/m");
    t.add("dragBottom", &S::dragBottom, "kg/m");
    t.add("dragSide", &S::dragSide, "kg/m");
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

    t.addArray("liftPoly", &S::liftPoly, "kg");
    t.addArray("torquePoly", &S::torquePoly, "N·m");
    t.addArray("propSpeedPoly", &S::propSpeedPoly, "rad/s");
    t.addArray("powerPoly", &S::powerPoly, "W");

    t.declared(DeclaredInput::cableConnected);
    t.add("cableSpan", &S::cableSpan, "m");
    t.add("mastBaseX", &S::mastBaseX, "m");
    t.add("mastBaseY", &S::mastBaseY, "m");
    t.add("cableVertexOffset", &S::cableVertexOffset, "m");
    t.add("cableSag", &S::cableSag, "m");
    t.declared(DeclaredInput::cableLinearDensity);
    t.add("catenaryParam", &S::catenaryParam, "m");
    t.add("cableHorizForce", &S::cableHorizForce, "N");
    t.add("cableWeightPerMetre", &S::cableWeightPerMetre, "N/m");
    t.declared(DeclaredInput::cableLength);
    t.add("cableHeightDiff", &S::cableHeightDiff, "m");
    t.add("cableTension", &S::cableTension, "N");
    t.add("cableVertForce", &S::cableVertForce, "N");
    t.declared(DeclaredInput::beadRadius);
    t.declared(DeclaredInput::beadsPerMetre);
    t.declared(DeclaredInput::beadStretch);
    t.declared(DeclaredInput::mastRadius);
    t.declared(DeclaredInput::mastHeight);
    t.declared(DeclaredInput::sinhSearchStep);
    t.add("cableAzimuth", &S::cableAzimuth, "rad");
    t.add("cableDirX", &S::cableDirX, "1");
    t.add("cableDirY", &S::cableDirY, "1");
    t.add("sinhSearchLimit", &S::sinhSearchLimit, "1");
    t.declared(DeclaredInput::cableGroundContact);
    t.add("cableMastTension", &S::cableMastTension, "N");
    t.add("cableGroundLength", &S::cableGroundLength, "m");
    t.add("cableTouchdownMast", &S::cableTouchdownMast, "m");
    t.add("cableTouchdownCraft", &S::cableTouchdownCraft, "m");
    t.declared(DeclaredInput::tetherElectric);
    t.declared(DeclaredInput::tetherSupplyVoltage);
    t.declared(DeclaredInput::tetherResistancePerMetre);
    t.declared(DeclaredInput::tetherMinCraftVoltage);
    t.add("tetherCurrent", &S::tetherCurrent, "A");
    t.add("tetherCraftVoltage", &S::tetherCraftVoltage, "V");
    t.add("tetherLoss", &S::tetherLoss, "W");
    t.add("tetherGroundPower", &S::tetherGroundPower, "W");
    t.add("tetherEfficiency", &S::tetherEfficiency, "1");
    t.add("tetherBrownout", &S::tetherBrownout, "flag");

    t.declared(DeclaredInput::windEnabled);
    t.declared(DeclaredInput::windSpeed);
    t.declared(DeclaredInput::windHeadingDeg);
    t.declared(DeclaredInput::windShearExponent);
    t.declared(DeclaredInput::windTurbulence);
    t.declared(DeclaredInput::windTurbulenceSeed);
    t.declared(DeclaredInput::windGustAmplitude);
    t.declared(DeclaredInput::windGustStart);
    t.declared(DeclaredInput::windGustDuration);
    t.add("windX", &S::windX, "m/s");
    t.add("windY", &S::windY, "m/s");
    t.add("windZ", &S::windZ, "m/s");
    t.add("windMeanAtCraft", &S::windMeanAtCraft, "m/s");
    t.add("airspeed", &S::airspeed, "m/s");
    t.addArray("windFilter", &S::windFilter, "1");
    t.add("windSeedInUse", &S::windSeedInUse, "1");
    t.add("windNoiseState", &S::windNoiseState, "1");
    t.declared(DeclaredInput::positionHold);
    t.declared(DeclaredInput::holdX);
    t.declared(DeclaredInput::holdY);
    t.declared(DeclaredInput::holdGain);
    t.declared(DeclaredInput::holdMaxSpeed);
    t.declared(DeclaredInput::holdTolerance);
    t.add("holdError", &S::holdError, "m");
    t.declared(DeclaredInput::holdIntegralGain);
    t.add("holdIntegralX", &S::holdIntegralX, "m·s");
    t.add("holdIntegralY", &S::holdIntegralY, "m·s");
    t.declared(DeclaredInput::cableDiameter);
    t.declared(DeclaredInput::cableDragCoefficient);
    t.add("cableWindActive", &S::cableWindActive, "flag");
    t.add("cableForceX", &S::cableForceX, "N");
    t.add("cableForceY", &S::cableForceY, "N");
    t.add("cableForceZ", &S::cableForceZ, "N");
    t.add("cableMastForceX", &S::cableMastForceX, "N");
    t.add("cableMastForceY", &S::cableMastForceY, "N");
    t.add("cableMastForceZ", &S::cableMastForceZ, "N");
    t.addArray("cableWindSensitivity", &S::cableWindSensitivity, "m/N");
    t.add("cableWindCraftArc", &S::cableWindCraftArc, "m");
    t.add("cableWindGroundLength", &S::cableWindGroundLength, "m");
    t.add("cableWindSlack", &S::cableWindSlack, "flag");
    t.add("cableWindCraftFootX", &S::cableWindCraftFootX, "m");
    t.add("cableWindCraftFootY", &S::cableWindCraftFootY, "m");
    t.add("cableWindMastFootX", &S::cableWindMastFootX, "m");
    t.add("cableWindMastFootY", &S::cableWindMastFootY, "m");
    t.add("cableWindMastArc", &S::cableWindMastArc, "m");
    t.add("cableWindRunTension", &S::cableWindRunTension, "N");
    t.add("cableWindMisses", &S::cableWindMisses, "ticks");
    // An array has one unit text for all its elements, so an array of mixed units names both.
    t.addArray("cableWindGroundedSensitivity", &S::cableWindGroundedSensitivity, "1 and m/N");
    t.addArray("cableWindStrandSensitivity", &S::cableWindStrandSensitivity, "1");

    t.add("powerAccum", &S::powerAccum, "J");
    t.add("powerTickCount", &S::powerTickCount, "ticks");
    t.add("powerAverage", &S::powerAverage, "W");

    // The view's members have rows for their names and places only, as SimState does not hold
    // them.
    t.addView("mouseLastX", &ViewState::mouseLastX, "px");
    t.addView("mouseLastY", &ViewState::mouseLastY, "px");
    t.addView("viewRotatePending", &ViewState::viewRotatePending, "flag");
    t.addView("cameraMovePending", &ViewState::cameraMovePending, "flag");
    t.addView("viewYawStep", &ViewState::viewYawStep, "deg");
    t.addView("viewPitchStep", &ViewState::viewPitchStep, "deg");
    t.addView("cameraForwardStep", &ViewState::cameraForwardStep, "m");
    t.addView("cameraStrafeStep", &ViewState::cameraStrafeStep, "m");
    t.addView("terrainList", &ViewState::terrainList, "1");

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
    t.add("batteryCurvePoints", &S::batteryCurvePoints, "points");
    t.addArray("batteryCurveSoc", &S::batteryCurveSoc, "%");
    t.addArray("batteryCurveVolts", &S::batteryCurveVolts, "V");
    t.declared(DeclaredInput::thrustFollowsVoltage);
    t.declared(DeclaredInput::motorNominalVoltage);
    t.add("batteryPackMass", &S::batteryPackMass, "kg");
    t.add("batteryChargeDrawnAh", &S::batteryChargeDrawnAh, "Ah");
    t.add("batteryStateOfCharge", &S::batteryStateOfCharge, "%");
    t.add("batteryRcVoltage", &S::batteryRcVoltage, "V");
    t.add("batteryOpenVoltage", &S::batteryOpenVoltage, "V");
    t.add("batteryVoltage", &S::batteryVoltage, "V");
    t.add("batteryCurrent", &S::batteryCurrent, "A");
    t.add("batteryLoss", &S::batteryLoss, "W");
    t.add("batteryCRate", &S::batteryCRate, "1/h");
    t.add("batteryCellEnergyWh", &S::batteryCellEnergyWh, "Wh");
    t.add("batteryLossWh", &S::batteryLossWh, "Wh");
    t.add("batteryBrownout", &S::batteryBrownout, "flag");
    t.add("batteryFeeding", &S::batteryFeeding, "flag");
    t.add("batteryCutOff", &S::batteryCutOff, "flag");

    t.add("catenarySearchSteps", &S::catenarySearchSteps, "steps");
    t.add("cableWindIterations", &S::cableWindIterations, "steps");
    t.add("cableWindIntegrationSteps", &S::cableWindIntegrationSteps, "steps");
    t.add("cableWindShapeMisses", &S::cableWindShapeMisses, "flag");
    // The row names are written out, while the counter is found by the value of the guard::Site
    // enumerator.
    t.addKept("guardKeptMotors", guard::Site::Motors);
    t.addKept("guardKeptMotion", guard::Site::Motion);
    t.addKept("guardKeptCable", guard::Site::Cable);
    t.addKept("guardKeptBinding", guard::Site::Binding);
    t.addKept("guardKeptCommand", guard::Site::Command);
    t.addKept("guardKeptBattery", guard::Site::Battery);
    // Has to follow the last declared() call, since an input placed later would already have been
    // added here and would get two rows. The rows below it stay behind any input it adds.
    t.addUnplaced();
    t.add("flightClockMs", &S::flightClockMs, FieldScale::None, "s");
    t.add("batteryChargeRefused", &S::batteryChargeRefused, "flag");
    t.addArray("rotorInducedVelocity", &S::rotorInducedVelocity, "m/s");
    // Writing out FieldScale::None makes the same row as the shorter form of add(): these forces
    // are stored in newtons, free of the tick rate.
    t.add("rotorDragX", &S::rotorDragX, FieldScale::None, "N");
    t.add("rotorDragY", &S::rotorDragY, FieldScale::None, "N");
    t.add("rotorDragZ", &S::rotorDragZ, FieldScale::None, "N");
    t.add("rotorDragMomentX", &S::rotorDragMomentX, FieldScale::None, "N·m");
    t.add("rotorDragMomentY", &S::rotorDragMomentY, FieldScale::None, "N·m");
    t.add("rotorDragMomentZ", &S::rotorDragMomentZ, FieldScale::None, "N·m");
    t.add("rotorVortexRing", &S::rotorVortexRing, "flag");
    t.add("rotorUncalibrated", &S::rotorUncalibrated, "flag");

    // A member of a local object is not moved by a plain return, so without std::move the whole
    // table would be copied.
    return std::move(t.fields);
}

} // namespace

// The table is built on the first call, and the language makes that initialisation happen once
// even with several threads. It is const and lives until the program ends, so references and
// pointers to its rows stay valid.
const std::vector<Field>& stateFields()
{
    static const std::vector<Field> table = buildTable();
    return table;
}

// Returns the row with exactly this name, case included, or null when there is none. The pointer
// leads into the table of stateFields(), so the caller must not delete it.
const Field* findField(const QString& name)
{
    // Built once, on first use from any thread; the first member of a name wins, as the table's
    // order has it.
    static const QHash<QString, const Field*> byName = [] {
        QHash<QString, const Field*> index;
        // Going by reference matters, because the index keeps the addresses of the table's own
        // rows. The contains() test is needed because insert() would replace an earlier entry and
        // let the last row of a name win.
        for (const Field& f : stateFields())
            if (!index.contains(f.name))
                index.insert(f.name, &f);
        return index;
    }();
    return byName.value(name, nullptr);
}

// Gives the number that turns a stored value into the row's SI unit by multiplication. It depends
// on the rate in the given state, so a factor kept from before a rate change no longer fits. At 50
// ticks/s a PerTick value of 0.04 becomes 2, and a PerTickSquared value of 0.002 becomes 5. A rate
// of 0 gives the factor 0, which cannot be divided by on the way back.
double siFactor(const Field& field, const SimState& s)
{
    // Times are settled before the scale is looked at: their getters return milliseconds while the
    // row's unit is seconds, so 1500 becomes 1.5.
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

// Names the unit of the number as stored. It tests kind and scale in the same order as siFactor(),
// and the two must change together, or the label would no longer fit the factor. A PerTick row in
// "m/s" is labelled "m/s ÷ rate".
QString storedUnit(const Field& field)
{
    if (field.kind == FieldKind::Time || field.kind == FieldKind::Clock)
        return QStringLiteral("ms");
    // Units such as "m/s²" and "N·m" hold characters outside ASCII, which would come out garbled
    // if the bytes were read as Latin-1.
    const QString si = QString::fromUtf8(field.siUnit);
    switch (field.scale) {
    case FieldScale::PerTick:
        return si + QStringLiteral(" ÷ rate");
    case FieldScale::PerTickSquared:
        return si + QStringLiteral(" ÷ rate²");
    case FieldScale::None:
        break;
    }
    return si;
}
