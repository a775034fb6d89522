#include "polar.h"

#include "cable.h"
#include "constants.h"
#include "flight.h"
#include "flightcsv.h"
#include "lift_authority.h"
#include "motor_model.h"
#include "range.h"
#include "rotor_air.h"
#include "steps.h"
#include "tether_power.h"
#include "wind.h"

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <cmath>

namespace {

using Vec3 = Eigen::Vector3d;

constexpr std::size_t mostSpeeds = 10000;
constexpr int bisections = 64;    // each halves the bracket: far below a double's last place of 0 … 1
constexpr int tiltScanSteps = 90; // 1° apart, from upright to flat
constexpr int yawRounds = 12;     // the nose follows the horizontal pull; a few rounds settle it
constexpr double balanced = 1e-6; // N per N of weight: a trim whose forces leave more is none (the
                                  // momentum solves converge to about a millionth)

// The forces on the craft at one set of duties and tilt, world axes (N) and what they cost.
struct Forces {
    Vec3 tiltPush;     // the tilting pair's thrust
    Vec3 rest;         // everything else: the fixed motors' thrust, drags, weight, cable
    double power = 0;  // W
    double thrust = 0; // N, the six thrusts' sizes summed
    Vec3 rotorDrag = Vec3::Zero();
    Vec3 bodyDrag = Vec3::Zero();
    bool unsolved = false; // a rotor's momentum solve kept its warm start
};

// What stays fixed over one airspeed's trim.
struct TrimSetting {
    SimState state;      // the record, the air set up; the attitude, duties and tilt are the trim's
    Vec3 air;            // m/s, the craft's velocity through the air
    Vec3 weightAndCable; // N
    bool rotorsInAir;
    double tiltDuty;
};

// Level, the nose turned so that the body's X axis points along ψ (the tilting pair push along −X).
void setAttitude(SimState& s, double yaw)
{
    const double c = std::cos(yaw), n = std::sin(yaw);
    s.attitude = {c, -n, 0, n, c, 0, 0, 0, 1}; // columns: X = (c, n, 0), Y = (−n, c, 0), Z up
}

Forces forcesAt(TrimSetting& t, double fixedDuty, double tilt)
{
    SimState& s = t.state;
    for (std::size_t i = 0; i < s.motors.size(); ++i) {
        MotorRecord& m = s.motors[i];
        m.enabled = true;
        m.duty = m.dutyTarget = i == TK1 || i == TK2 ? t.tiltDuty : fixedDuty;
    }
    // The motor step's outputs at those duties (its tilt stepper's move is undone: the trim sets it).
    stepMotors(s);
    s.tiltAngle = tilt;
    const double hz = s.physicsRate, hz2 = hz * hz;
    std::array<double, MOTOR_COUNT> thrust {};
    Forces f;
    if (t.rotorsInAir) {
        const CraftAirLoads loads = craftAirLoads(s);
        for (std::size_t i = 0; i < thrust.size(); ++i) {
            thrust[i] = loads.thrustN[i];
            f.power += loads.powerW[i];
            f.unsolved = f.unsolved || loads.rotors[i].unsolved;
            if (std::isfinite(loads.rotors[i].inducedVelocity))
                s.rotorInducedVelocity[i] = loads.rotors[i].inducedVelocity; // the next solve's start
        }
        f.rotorDrag = Vec3(loads.rotorDragN[0], loads.rotorDragN[1], loads.rotorDragN[2]);
    } else {
        for (std::size_t i = 0; i < thrust.size(); ++i) {
            thrust[i] = s.motors[i].thrust * hz2;
            f.power += s.motors[i].powerPerTick * hz;
        }
    }
    if (s.airDragEnabled) {
        // As the motion step takes it: quadratic on each horizontal axis (level flight has no vertical air).
        const double k = s.bodyDragByAreas ? sideDragByAreas(s) : s.dragSide;
        f.bodyDrag = Vec3(-k * t.air.x() * std::fabs(t.air.x()), -k * t.air.y() * std::fabs(t.air.y()), 0);
    }
    const std::array<double, 9>& M = s.attitude;
    const Vec3 axisX(M[0], M[3], M[6]), up(M[2], M[5], M[8]);
    const Vec3 tilted = -std::cos(tilt) * axisX + std::sin(tilt) * up;
    f.tiltPush = (thrust[TK1] + thrust[TK2]) * tilted;
    double fixedThrust = 0;
    for (int i : {TS11, TS12, TS21, TS22})
        fixedThrust += thrust[std::size_t(i)];
    f.rest = fixedThrust * up + f.rotorDrag + f.bodyDrag + t.weightAndCable;
    for (double v : thrust)
        f.thrust += v;
    return f;
}

// The fixed duty in 0 … 1 that balances the vertical forces at `tilt`, by bisection (the lift rises
// with the duty); `limit` says which end held it where none does.
double liftingDuty(TrimSetting& t, double tilt, TrimLimit& limit)
{
    const auto vertical = [&](double d) {
        const Forces f = forcesAt(t, d, tilt);
        return f.tiltPush.z() + f.rest.z();
    };
    limit = TrimLimit::None;
    if (vertical(1) < 0) {
        limit = TrimLimit::Lift;
        return 1;
    }
    if (vertical(0) > 0) {
        limit = TrimLimit::Descend;
        return 0;
    }
    double lo = 0, hi = 1;
    for (int k = 0; k < bisections && lo < hi; ++k) {
        const double mid = 0.5 * (lo + hi);
        if (mid == lo || mid == hi)
            break;
        (vertical(mid) < 0 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

} // namespace

PolarPoint polarPoint(const SimState& record, const PolarStation& station, double speed, double headingDeg)
{
    PolarPoint p;
    p.speed = speed;
    const double hz = record.physicsRate, hz2 = hz * hz;
    const double heading = headingDeg / constants::degPerRad;
    const Vec3 along(std::cos(heading), std::sin(heading), 0);

    TrimSetting t {record, Vec3::Zero(), Vec3::Zero(), record.rotorAirflow, liftAuthority(record).tiltDuty};
    SimState& s = t.state;
    s.angVelX = s.angVelY = s.angVelZ = 0;
    s.tiltSteps = 0;
    s.rotorInducedVelocity = {};
    const double g = s.gravityEnabled ? s.gravity * hz2 : 0.0; // m/s²
    Vec3 cable = Vec3::Zero();
    if (station.tethered) {
        // Held still at the station, the mast at the origin as the envelope has it, in a steady wind of
        // `speed` at the craft's height blowing towards the heading: no gust, no turbulence.
        s.positionX = station.span;
        s.positionY = 0;
        s.positionZ = station.height;
        s.velocityX = s.velocityY = s.velocityZ = 0;
        s.windEnabled = true;
        s.windHeadingDeg = headingDeg;
        s.windGustAmplitude = 0;
        s.windSpeed = 1;
        const double atCraft = meanWindAt(s, station.height); // per m/s of the wind at 10 m
        s.windSpeed = atCraft > 0 ? speed / atCraft : speed;
        s.windX = speed * along.x();
        s.windY = speed * along.y();
        s.windZ = 0;
        t.air = -speed * along;
        // Beyond the cable's reach the free catenary still gives a nearly straight cable the length
        // limit would not let the craft reach: no station there, as the envelope has it.
        if (!(std::hypot(station.span, station.height - s.mastHeight) < s.cableLength)
            || solveTether(s, station.span, station.height).regime == CableRegime::OutOfDomain) {
            p.reason = "reach";
            p.cableKnown = false;
            return p;
        }
        // The cable's pull as the tether step gives it, in the wind too.
        s.cableWindMisses = 0;
        s.cableWindShapeMisses = 0;
        stepCable(s);
        if (s.cableWindShapeMisses > 0) {
            p.reason = "shape-lost";
            p.cableKnown = false;
            return p;
        }
        cable = Vec3(s.cableForceX, s.cableForceY, s.cableForceZ);
        p.cableHorizN = std::hypot(cable.x(), cable.y());
        p.cableVertN = -cable.z();
    } else {
        // Moving through still air: the stored velocity points against the motion, per tick.
        s.windEnabled = false;
        s.velocityX = -speed * along.x() / hz;
        s.velocityY = -speed * along.y() / hz;
        s.velocityZ = 0;
        t.air = speed * along;
    }
    const double weight = craftMass(s) * g;
    t.weightAndCable = Vec3(0, 0, -weight) + cable;

    // The nose along the flight (into the wind) to begin with; then turned so that the tilting pair's
    // push lies against the horizontal pull of all the rest.
    double yaw = std::atan2(-along.y(), -along.x());
    if (station.tethered)
        yaw = std::atan2(along.y(), along.x());
    double tilt = constants::halfPi, duty = 0;
    TrimLimit dutyLimit = TrimLimit::None;
    bool tiltShort = false;
    Forces f;
    for (int round = 0; round < yawRounds; ++round) {
        setAttitude(s, yaw);
        // The force left along the body's X with the pair turned `th` from flat (they push along −X).
        const auto alongX = [&](double th) {
            duty = liftingDuty(t, th, dutyLimit);
            f = forcesAt(t, duty, th);
            return (f.tiltPush + f.rest).dot(Vec3(std::cos(yaw), std::sin(yaw), 0));
        };
        // From upright down towards flat, the first tilt at which the pair's push meets the pull (the
        // one the speed loop reaches first): in moving air the pair's thrust changes with their tilt,
        // so the push need not grow all the way, and a scan finds the bracket a bisection then closes.
        tilt = constants::halfPi;
        tiltShort = false;
        if (alongX(tilt) > 0) {
            double hi = tilt, lo = tilt;
            tiltShort = true;
            for (int k = 1; k <= tiltScanSteps; ++k) {
                lo = constants::halfPi * (1 - double(k) / tiltScanSteps);
                if (!(alongX(lo) > 0)) {
                    tiltShort = false;
                    break;
                }
                hi = lo;
            }
            if (!tiltShort) {
                for (int k = 0; k < bisections; ++k) {
                    const double mid = 0.5 * (lo + hi);
                    if (mid == lo || mid == hi)
                        break;
                    (alongX(mid) > 0 ? hi : lo) = mid;
                }
                tilt = 0.5 * (lo + hi);
                alongX(tilt);
            }
        }
        const Vec3 pull = f.rest;
        const double size = std::hypot(pull.x(), pull.y());
        const double next = size > 0 ? std::atan2(pull.y(), pull.x()) : yaw;
        const double turn = std::remainder(next - yaw, constants::twoPi);
        if (tiltShort || std::fabs(turn) < 1e-12)
            break;
        yaw = next;
    }
    p.tiltDuty = t.tiltDuty;
    if (tiltShort) {
        p.reason = trimLimitCode(TrimLimit::Tilt);
        return p;
    }
    if (dutyLimit != TrimLimit::None) {
        p.reason = trimLimitCode(dutyLimit);
        return p;
    }
    const Vec3 left = f.tiltPush + f.rest;
    if (f.unsolved || !(left.norm() <= balanced * std::max(weight, 1.0))) {
        p.reason = "unsolved";
        return p;
    }
    p.trimmed = true;
    p.fixedDuty = duty;
    p.tiltDeg = (constants::halfPi - tilt) * constants::degPerRad;
    p.pitchDeg = 0;
    const double flight
        = station.tethered ? std::atan2(along.y(), along.x()) : std::atan2(-along.y(), -along.x());
    p.yawDeg = std::remainder(yaw - flight, constants::twoPi) * constants::degPerRad;
    p.powerW = f.power;
    p.thrustN = f.thrust;
    p.rotorDragN = f.rotorDrag.norm();
    p.bodyDragN = f.bodyDrag.norm();
    const LiftAuthority a = liftAuthority(s);
    if (duty > a.fixedHighest)
        p.reason = trimLimitCode(TrimLimit::Lift);
    else if (duty < a.fixedLowest)
        p.reason = trimLimitCode(TrimLimit::Descend);
    else if (huntTakesTheTilt(s, duty, constants::halfPi - tilt))
        p.reason = trimLimitCode(TrimLimit::Hunt);
    else if (station.tethered && s.tetherElectric
        && !tetherPower(s.tetherSupplyVoltage, s.tetherResistancePerMetre * s.cableLength, p.powerW,
            s.tetherMinCraftVoltage)
                .delivers)
        p.reason = "electrics";
    p.feasible = p.reason.empty();
    return p;
}

PolarMarks polarMarks(const std::vector<PolarPoint>& points)
{
    PolarMarks m;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PolarPoint& p = points[i];
        if (!p.feasible)
            continue;
        if (!m.bestEndurance || p.powerW < points[*m.bestEndurance].powerW)
            m.bestEndurance = i;
        if (p.speed > 0
            && (!m.bestRange
                || p.powerW / p.speed < points[*m.bestRange].powerW / points[*m.bestRange].speed))
            m.bestRange = i;
        if (!m.largest || p.speed > points[*m.largest].speed)
            m.largest = i;
    }
    return m;
}

QString polarOf(const RunPlan& plan, const std::vector<double>& speeds, double headingDeg,
    std::optional<double> span, std::optional<double> height, std::vector<PolarPoint>& out)
{
    Flight flight;
    const QString problem = flight.start(plan);
    if (!problem.isEmpty())
        return problem;
    const SimState s = flight.state();
    PolarStation station;
    station.tethered = s.cableConnected;
    if ((span || height) && !station.tethered)
        return QStringLiteral("--span and --height place the craft on the tether: connect the cable "
                              "(cableConnected=1)");
    station.span = span ? *span : std::hypot(s.positionX, s.positionY);
    station.height = height ? *height : s.positionZ;
    std::vector<PolarPoint> points;
    points.reserve(speeds.size());
    for (double v : speeds)
        points.push_back(polarPoint(s, station, v, headingDeg));
    out = std::move(points);
    return {};
}

QString polarSpeeds(const QString& text, std::vector<double>& speeds)
{
    std::vector<double> read;
    QString problem = rangeValues(text, mostSpeeds, read);
    if (problem.isEmpty() && read.size() > 1 && read[1] < read[0])
        problem = QStringLiteral("the step must be above 0");
    if (problem.isEmpty() && !read.empty() && read.front() < 0)
        problem = QStringLiteral("airspeeds are not negative");
    if (problem.isEmpty())
        speeds = std::move(read);
    return problem;
}

QStringList polarColumns()
{
    return {QStringLiteral("speed"), QStringLiteral("feasible"), QStringLiteral("fixedDuty"),
        QStringLiteral("tiltDuty"), QStringLiteral("tiltDeg"), QStringLiteral("pitchDeg"),
        QStringLiteral("yawDeg"), QStringLiteral("power"), QStringLiteral("thrust"),
        QStringLiteral("rotorDrag"), QStringLiteral("bodyDrag"), QStringLiteral("cableHorizForce"),
        QStringLiteral("cableVertForce")};
}

std::string polarCsv(const std::vector<PolarPoint>& points)
{
    std::string out = polarColumns().join(',').toStdString() + ",reason\n";
    for (const PolarPoint& p : points) {
        appendNumber(out, p.speed);
        out += p.feasible ? ",1" : ",0";
        for (double v : {p.fixedDuty, p.tiltDuty, p.tiltDeg, p.pitchDeg, p.yawDeg, p.powerW, p.thrustN,
                 p.rotorDragN, p.bodyDragN}) {
            out += ',';
            if (p.trimmed)
                appendNumber(out, v);
        }
        for (double v : {p.cableHorizN, p.cableVertN}) {
            out += ',';
            if (p.cableKnown)
                appendNumber(out, v);
        }
        out += ',' + p.reason + '\n';
    }
    return out;
}

std::string polarSummary(const std::vector<PolarPoint>& points)
{
    const PolarMarks m = polarMarks(points);
    std::string out;
    // For reading: the speed as the row has it, the power to a tenth of a watt.
    const auto line = [&](const char* name, const std::optional<std::size_t>& at, bool perMetre) {
        out += "# ";
        out += name;
        if (!at) {
            out += ": none\n";
            return;
        }
        const PolarPoint& p = points[*at];
        out += ": ";
        appendNumber(out, p.speed);
        out += " m/s, " + QString::number(p.powerW, 'f', 1).toStdString() + " W";
        if (perMetre)
            out += ", " + QString::number(p.powerW / p.speed, 'f', 1).toStdString() + " J/m";
        out += '\n';
    };
    line("best endurance (least power)", m.bestEndurance, false);
    line("best range (least power per speed)", m.bestRange, true);
    line("largest feasible speed", m.largest, false);
    return out;
}
