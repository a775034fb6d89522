#include "envelopecheck.h"

#include "assessedflight.h"
#include "flight.h"
#include "flightcsv.h"
#include "sweep.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace {

// The warnings that say a flight did not come to its station: its height, its point, its control,
// its cable or its power. (touched-down and hold-lost say something of the way there; the steady
// part's tolerances judge the arrival.)
constexpr Warning goalsMissed[] = {Warning::NeverLeftGround, Warning::HeightNotReached,
    Warning::CannotDescend, Warning::HoldNotReached, Warning::LostControl, Warning::CableOutOfDomain,
    Warning::CableShapeLost, Warning::TetherBrownout, Warning::WindBeyondThrust};

Assignment setting(const char* name, const QString& text)
{
    return {QString::fromLatin1(name), text, false, QStringLiteral("envelope --verify")};
}

QString number(double v)
{
    return QString::number(v, 'g', 17);
}

// The record a flight of the plan starts from, for the static trims.
QString startState(const RunPlan& plan, SimState& s)
{
    Flight flight;
    const QString problem = flight.start(plan);
    if (problem.isEmpty())
        s = flight.state();
    return problem;
}

std::size_t jobsFor(const EnvelopeCheckSettings& how, std::size_t flights)
{
    return std::min<std::size_t>(
        std::size_t(how.jobs > 0 ? how.jobs : usableCores()), std::max<std::size_t>(1, flights));
}

// Flies the stations (span, height) `how.jobs` at a time; a flight not started after a stop reads
// not feasible.
std::vector<bool> flownFeasibleAt(
    const RunPlan& plan, const std::vector<double>& spans, double height, const EnvelopeCheckSettings& how)
{
    std::vector<char> feasible(spans.size(), 0);
    std::atomic<std::size_t> next {0};
    const auto work = [&] {
        for (std::size_t k; (!how.stop || !how.stop->load()) && (k = next++) < spans.size();)
            feasible[k] = flyStation(plan, spans[k], height, how).flownFeasible;
    };
    std::vector<std::thread> workers;
    for (std::size_t j = 0, jobs = jobsFor(how, spans.size()); j < jobs; ++j)
        workers.emplace_back(work);
    for (std::thread& w : workers)
        w.join();
    return {feasible.begin(), feasible.end()};
}

} // namespace

std::vector<std::size_t> drawnStations(std::size_t spans, std::size_t heights, std::size_t count)
{
    const std::size_t total = spans * heights;
    std::vector<std::size_t> drawn;
    if (count >= total) {
        for (std::size_t i = 0; i < total; ++i)
            drawn.push_back(i);
        return drawn;
    }
    // The plastic number's additive sequence spreads points evenly over the square, both axes at
    // once: a draw of a few hundred covers every part of a grid of ten thousand.
    constexpr double plastic = 1.32471795724474602596;
    constexpr double a1 = 1 / plastic, a2 = 1 / (plastic * plastic);
    std::vector<bool> taken(total, false);
    for (std::size_t i = 0; drawn.size() < count && i < 64 * total; ++i) {
        const double u = std::fmod(0.5 + a1 * double(i), 1.0), v = std::fmod(0.5 + a2 * double(i), 1.0);
        const std::size_t k = std::min(std::size_t(v * double(heights)), heights - 1) * spans
            + std::min(std::size_t(u * double(spans)), spans - 1);
        if (!taken[k]) {
            taken[k] = true;
            drawn.push_back(k);
        }
    }
    for (std::size_t k = 0; k < total && drawn.size() < count; ++k) // a draw nearly the whole grid
        if (!taken[k]) {
            taken[k] = true;
            drawn.push_back(k);
        }
    std::sort(drawn.begin(), drawn.end());
    return drawn;
}

RunPlan stationPlan(const RunPlan& base, double span, double height, double seconds)
{
    RunPlan p;
    p.rate = base.rate;
    p.settings = base.settings;
    p.inputFiles = base.inputFiles;
    p.seconds = seconds;
    // The hold takes the craft's place when switched on, so the point is set after it.
    for (const Assignment& a : {setting("cableConnected", "true"), setting("positionX", number(span)),
             setting("positionY", "0"), setting("targetHeight", number(height)),
             setting("positionHold", "true"), setting("holdX", number(span)), setting("holdY", "0")})
        p.settings.push_back(a);
    return p;
}

StationCheck flyStation(const RunPlan& base, double span, double height, const EnvelopeCheckSettings& how)
{
    StationCheck c;
    const RunPlan plan = stationPlan(base, span, height, how.seconds);
    AssessedFlight flight;
    if (!flight.start(plan).isEmpty()) {
        c.failures << QStringLiteral("input");
        return c;
    }
    const long long steadyFromMs = std::llround((how.seconds - how.steadyS) * 1000);
    long long samples = 0;
    double fixed = 0, tilt = 0, watts = 0, tension = 0, x = 0, y = 0, z = 0;
    long long atLimit = 0;
    flight.fly([&](const SimState& s) {
        if (flight.flight().elapsedMs() <= steadyFromMs)
            return true;
        ++samples;
        fixed
            += 0.25 * (s.motors[TS11].duty + s.motors[TS12].duty + s.motors[TS21].duty + s.motors[TS22].duty);
        tilt += 0.5 * (s.motors[TK1].duty + s.motors[TK2].duty);
        double perTick = 0;
        for (const MotorRecord& m : s.motors)
            perTick += m.powerPerTick;
        watts += perTick * s.physicsRate;
        tension += s.cableTension;
        x += s.positionX;
        y += s.positionY;
        z += s.positionZ;
        c.largestM = std::max(c.largestM, std::hypot(s.positionX - span, s.positionY));
        c.holdToleranceM = s.holdTolerance;
        atLimit += s.liftCorrection >= s.liftDutyLimit;
        return true;
    });
    if (samples > 0) {
        const double n = double(samples);
        c.fixedDuty = fixed / n;
        c.tiltDuty = tilt / n;
        c.power = watts / n;
        c.tension = tension / n;
        c.offsetM = std::hypot(x / n - span, y / n);
        c.heightErrorM = std::fabs(z / n - height);
        c.atLiftLimit = double(atLimit) / n;
    }
    const FlightReport r = flight.report();
    for (const FlightWarning& w : r.warnings)
        if (std::find(std::begin(goalsMissed), std::end(goalsMissed), w.kind) != std::end(goalsMissed))
            c.failures << QString::fromLatin1(warningCode(w.kind));
    if (!(c.offsetM <= how.offsetToleranceM))
        c.failures << QStringLiteral("offset");
    if (!(c.heightErrorM <= how.offsetToleranceM))
        c.failures << QStringLiteral("height");
    if (!(c.largestM <= c.holdToleranceM))
        c.failures << QStringLiteral("hold");
    c.flownFeasible = samples > 0 && c.failures.isEmpty();
    return c;
}

QString checkEnvelope(const RunPlan& plan, const std::vector<double>& spans,
    const std::vector<double>& heights, const EnvelopeCheckSettings& how, std::vector<StationCheck>& out)
{
    SimState s;
    QString problem = startState(plan, s);
    if (problem.isEmpty() && !spans.empty() && !heights.empty())
        problem = checkPlan(stationPlan(plan, spans.front(), heights.front(), how.seconds));
    if (!problem.isEmpty())
        return problem;
    const std::vector<std::size_t> drawn = drawnStations(spans.size(), heights.size(), how.stations);
    std::vector<StationCheck> checks(drawn.size());
    std::atomic<std::size_t> next {0};
    const auto work = [&] {
        for (std::size_t k; (!how.stop || !how.stop->load()) && (k = next++) < drawn.size();) {
            const double span = spans[drawn[k] % spans.size()];
            const double height = heights[drawn[k] / spans.size()];
            checks[k] = flyStation(plan, span, height, how);
            checks[k].statics = tether::stationAt(s, span, height);
            checks[k].flown = true;
        }
    };
    std::vector<std::thread> workers;
    for (std::size_t j = 0, jobs = jobsFor(how, drawn.size()); j < jobs; ++j)
        workers.emplace_back(work);
    for (std::thread& w : workers)
        w.join();
    out = std::move(checks);
    return {};
}

QString heaviestPayload(
    const RunPlan& plan, double span, double height, const EnvelopeCheckSettings& how, PayloadCheck& out)
{
    SimState s;
    const QString problem = startState(plan, s);
    if (!problem.isEmpty())
        return problem;
    constexpr double lightest = 0.0001; // kg, the payload box's least
    const auto feasibleWith = [&](double kg) {
        SimState loaded = s;
        loaded.payloadMass = kg;
        return tether::stationAt(loaded, span, height).feasible;
    };
    const auto flownWith = [&](double kg) {
        if (how.stop && how.stop->load())
            return false; // stopped: the answer is not used
        RunPlan loaded = plan;
        loaded.settings.push_back(setting("payloadMass", number(kg)));
        return flyStation(loaded, span, height, how).flownFeasible;
    };
    // Statically: a craft too light climbs away, so up in 0.25 kg steps to the first feasible
    // payload, on in 1 kg steps to the first too heavy, then bisected.
    double lo = lightest;
    while (lo < 1000 && !feasibleWith(lo))
        lo += 0.25;
    double hi = lo;
    if (lo < 1000) {
        while (hi < 1000 && feasibleWith(hi))
            hi += 1;
        for (int i = 0; i < 60 && hi - lo > 1e-6; ++i)
            (feasibleWith(0.5 * (lo + hi)) ? lo : hi) = 0.5 * (lo + hi);
    } else {
        lo = 0; // feasible with no payload up to 1 t
    }
    out.staticKg = lo;
    lo = std::max(lightest, out.staticKg - 3);
    hi = out.staticKg + 3;
    if (!flownWith(lo)) {
        out.flownKg = lo;
        return {};
    }
    if (flownWith(hi)) {
        out.flownKg = hi;
        return {};
    }
    while (hi - lo > 0.01)
        (flownWith(0.5 * (lo + hi)) ? lo : hi) = 0.5 * (lo + hi);
    out.flownKg = lo;
    return {};
}

QString farthestStation(
    const RunPlan& plan, double fromSpan, double height, const EnvelopeCheckSettings& how, FarthestCheck& out)
{
    SimState s;
    const QString problem = startState(plan, s);
    if (!problem.isEmpty())
        return problem;
    const auto feasibleAt = [&](double span) { return tether::stationAt(s, span, height).feasible; };
    // Statically: out in 0.1 m steps to the first span not feasible (the cable's reach ends the row
    // long before the bound), then bisected between the two.
    constexpr double step = 0.1, farthest = 1e4; // m
    double lo = fromSpan;
    while (lo < farthest && feasibleAt(lo + step))
        lo += step;
    double hi = lo + step;
    for (int i = 0; i < 60 && hi - lo > 1e-6; ++i)
        (feasibleAt(0.5 * (lo + hi)) ? lo : hi) = 0.5 * (lo + hi);
    out.staticM = lo;
    // Flown: the lattice's every fifth span first, then the four between the last one held and the
    // first one not; the same spans whatever the number of flights at a time.
    constexpr int coarse = 5, halfWidth = 40; // lattice steps
    const long long centre = std::llround(out.staticM / step);
    const auto spanOf = [&](long long k) { return std::max(0.0, double(k) * step); };
    std::vector<double> spans;
    for (int k = -halfWidth; k <= halfWidth; k += coarse)
        spans.push_back(spanOf(centre + k));
    std::vector<bool> held = flownFeasibleAt(plan, spans, height, how);
    const std::size_t firstNot = std::size_t(std::find(held.begin(), held.end(), false) - held.begin());
    if (firstNot == 0 || firstNot == held.size()) {
        out.flownM = firstNot == 0 ? spans.front() : spans.back();
        return {};
    }
    const long long heldK = centre - halfWidth + coarse * (long long)(firstNot - 1);
    spans.clear();
    for (int k = 1; k < coarse; ++k)
        spans.push_back(spanOf(heldK + k));
    held = flownFeasibleAt(plan, spans, height, how);
    const std::size_t fineNot = std::size_t(std::find(held.begin(), held.end(), false) - held.begin());
    out.flownM = spanOf(heldK + (long long)fineNot);
    return {};
}

std::string stationCheckHeader()
{
    return "span,height,staticFixedDuty,staticTiltDuty,staticPower,staticTension,staticFeasible,"
           "infeasibleBy,flownFixedDuty,flownTiltDuty,flownPower,flownTension,flownOffset,flownHeightError,"
           "flownLargest,flownAtLiftLimit,flownFeasible,flownFailures\n";
}

void appendStationCheckRow(std::string& out, const StationCheck& c)
{
    const tether::StationPoint& p = c.statics;
    const bool cable = p.cable.regime != CableRegime::OutOfDomain && !p.cableShapeLost;
    const auto cell = [&](bool known, double v) {
        if (known && std::isfinite(v))
            appendNumber(out, v);
        out += ',';
    };
    cell(true, p.span);
    cell(true, p.height);
    cell(p.trimmed, p.duty);
    cell(p.trimmed, p.tiltDuty);
    cell(p.trimmed, p.power);
    cell(cable, p.cable.tension);
    out += p.feasible ? "1," : "0,";
    out += tether::infeasibleBy(p);
    out += ',';
    const bool flown = !c.failures.contains(QStringLiteral("input"));
    for (double v :
        {c.fixedDuty, c.tiltDuty, c.power, c.tension, c.offsetM, c.heightErrorM, c.largestM, c.atLiftLimit})
        cell(flown, v);
    out += c.flownFeasible ? "1," : "0,";
    out += c.failures.join(';').toStdString();
    out += '\n';
}
