#include "flight.h"

#include "assessment.h"

#include "battery.h"
#include "batterycurve.h"
#include "fields.h"
#include "inputs.h"
#include "parameterset.h"
#include "readouts.h"
#include "safefile.h"
#include "steps.h"
#include "telemetry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double readoutLimit = 1000000; // most read-out boxes hold ±1000000
constexpr double msPerDay = 24 * 60 * 60 * 1000;

// A value as a read-out box holds it after a refresh: rounded to 4 decimals, clamped to its range.
double shown(double value, double lo = -readoutLimit, double hi = readoutLimit)
{
    return std::clamp(QString::number(value, 'f', 4).toDouble(), lo, hi);
}

InputKind kindOfInput(const Input* p, const Field* f)
{
    if (p)
        return inputKind(*p);
    switch (f->kind) {
    case FieldKind::Bool:
        return InputKind::Switch;
    case FieldKind::Int:
        return InputKind::Integer;
    default:
        return InputKind::Number;
    }
}

// The value text as a finite number of the kind; an empty string or the problem.
QString readValue(const QString& text, InputKind kind, double& out)
{
    switch (parseValue(text, kind, out)) {
    case ValueProblem::None:
        return {};
    case ValueProblem::NotASwitch:
        return QStringLiteral("expected true, false, 1 or 0");
    case ValueProblem::NotANumber:
        return QStringLiteral("expected a finite number");
    case ValueProblem::NotWhole:
        return QStringLiteral("expected a whole number");
    }
    return {};
}

// The camera's mouse and key state lives in the window's view, not in a flight: storing it would do
// nothing, so it is refused rather than taken in silence.
QString viewStateRefused()
{
    return QStringLiteral("the view's own state, not part of a flight");
}

QString outOfRange(double lo, double hi)
{
    // As a parameter set writes numbers: exact, and a limit the box rounds shows as the box shows it.
    return QStringLiteral("out of range %1 … %2")
        .arg(valueText(lo, InputKind::Number), valueText(hi, InputKind::Number));
}

// The first whole millisecond of the clock at or past `seconds`, as double(ms) / 1000 >= seconds
// decides it; a time no flight reaches for NaN or beyond the clock's range.
long long firstMsAtOrPast(double seconds)
{
    if (!(seconds > 0))
        return seconds <= 0 ? 0 : std::numeric_limits<long long>::max(); // the clock starts at 0
    if (!(seconds < 1e15))
        return std::numeric_limits<long long>::max();
    long long ms = std::llround(std::ceil(seconds * 1000));
    while (ms > 0 && double(ms - 1) / 1000 >= seconds)
        --ms;
    while (double(ms) / 1000 < seconds)
        ++ms;
    return ms;
}

// The chemistry "from a file" with no file read would fly the built-in table in its place.
bool curveMissing(const SimState& s)
{
    return s.batteryChemistry == userChemistry && s.batteryCurvePoints < 2;
}

QString curveMissingProblem(const Assignment* chose)
{
    const QString what = QStringLiteral("the chemistry from a file needs its file: batteryCurve = FILE");
    return chose ? QStringLiteral("%1: %2=%3: %4").arg(chose->origin, chose->name, chose->text, what)
                 : QStringLiteral("batteryChemistry=2: ") + what;
}

} // namespace

QString checkValueAlone(const QString& origin, const QString& name, const QString& text)
{
    const QString where
        = QStringLiteral("%1: %2=%3: ").arg(origin, fileio::excerpt(name), fileio::excerpt(text));
    double v = 0;
    if (name == QLatin1String("physicsRate")) {
        const QString problem = readValue(text, InputKind::Integer, v);
        if (!problem.isEmpty())
            return where + problem;
        if (!(v >= 1 && v <= 50) || !isOfferedRate(int(v)))
            return where + QStringLiteral("unknown rate: the rate box offers 1, 2, 5, 10, 20, 25, 40 and 50");
        return {};
    }
    const Input* input = findInput(name);
    const Field* field = findField(name);
    if (!input && !field)
        return {};
    if (!input && field->part == FieldPart::View)
        return where + viewStateRefused();
    const QString problem = readValue(text, kindOfInput(input, field), v);
    if (!problem.isEmpty())
        return where + problem;
    if (input) {
        const AcceptedRange range = acceptedRange(*input);
        if (!range.contains(v))
            return where + outOfRange(range.lowest, range.highest);
    }
    return {};
}

QString Flight::start(const RunPlan& runPlan)
{
    plan = &runPlan;
    endMs = firstMsAtOrPast(plan->seconds);
    dueMs.clear();
    for (const ScriptedChange& c : plan->scripted)
        dueMs.push_back(firstMsAtOrPast(c.atSeconds));
    // The rate the record has already changes nothing, so the boxes a change reads are not read.
    record.withState([&](SimState& s) {
        if (plan->rate != s.physicsRate)
            changePhysicsRate(s, plan->rate, rateChangeInputs(s));
    });
    const Assignment* chemistry = nullptr;
    for (const Assignment& a : plan->settings) {
        const QString problem = apply(a);
        if (!problem.isEmpty())
            return problem;
        if (a.name == QLatin1String("batteryChemistry"))
            chemistry = &a;
    }
    if (plan->statsFrom)
        record.withState([&](SimState& s) { setStatisticsStart(s, *plan->statsFrom); });
    // Checked once all are in: a set may name its curve file after the chemistry.
    if (record.withState([](SimState& s) { return curveMissing(s); }))
        return curveMissingProblem(chemistry);
    // The first row shows what the inputs set make of the craft, as every later row does: the
    // tick recomputes these from the inputs, so the flight itself is the same.
    record.withState([](SimState& s) { updateMassAndInertia(s); });
    return {};
}

QString Flight::checkScripted()
{
    for (const ScriptedChange& c : plan->scripted) {
        const QString problem = apply(c.change);
        if (!problem.isEmpty())
            return problem;
        if (record.withState([](SimState& s) { return curveMissing(s); }))
            return curveMissingProblem(&c.change);
    }
    return {};
}

QString Flight::applyDueChanges(SimState& s)
{
    while (nextScripted < dueMs.size() && elapsed >= dueMs[nextScripted]) {
        const Assignment& change = plan->scripted[nextScripted++].change;
        const QString problem = apply(change, s);
        if (!problem.isEmpty())
            return problem;
        if (curveMissing(s))
            return curveMissingProblem(&change);
    }
    return {};
}

void Flight::tickOnce(SimState& s)
{
    tick(s);
    ++tickCount;
    elapsed += 1000 / s.physicsRate;
    const int percent = updateBattery(s, bar);
    if (percent >= 0)
        bar = percent;
    if (s.cableConnected)
        largestTension = std::max(largestTension, s.cableTension);
}

bool Flight::cableInRun() const
{
    if (record.snapshot().cableConnected)
        return true;
    return std::any_of(plan->scripted.begin(), plan->scripted.end(),
        [](const ScriptedChange& c) { return c.change.name == "cableConnected"; });
}

RateChangeInputs Flight::rateChangeInputs() const
{
    return rateChangeInputs(record.snapshot());
}

RateChangeInputs Flight::rateChangeInputs(const SimState& s) const
{
    // What a read-out box shows after the last refresh, and what an input box holds.
    const auto box
        = [&s](const char* name) { return shown(readoutValue(*findReadout(QLatin1String(name)), s)); };
    const auto typed = [this](const char* name) { return panel.value(*findInput(QLatin1String(name))); };
    return {
        {box("bodyVelocityX"), box("bodyVelocityY"), box("bodyVelocityZ")},
        {typed("accelAddX"), typed("accelAddY"), typed("accelAddZ")},
        {box("angVelX"), box("angVelY"), box("angVelZ")},
        {typed("angAccelAddX"), typed("angAccelAddY"), typed("angAccelAddZ")},
        panelValue(*findInput(QStringLiteral("gravity")), s),
        typed("targetSpeed"),
        box("tiltDeflection"),
    };
}

double Flight::panelValue(const Input& input, const SimState& s) const
{
    // The refresh writes "g:" from the record every tick, so the box holds the record's value.
    if (QLatin1String(input.name) == QLatin1String("gravity"))
        return shown(readoutValue(*findReadout(QStringLiteral("gravity")), s), input.minimum, input.maximum);
    return panel.value(input);
}

std::vector<SetLine> Flight::parameterSet() const
{
    const SimState s = record.snapshot();
    std::vector<SetLine> set {{physicsRateName, QString::number(s.physicsRate), 0}};
    // Ahead of the rows, so that the chemistry row after it keeps the choice made.
    if (!batteryCurve.isEmpty())
        set.push_back({batteryCurveName, batteryCurve, 0});
    for (const Input* p : setOrder())
        set.push_back({QLatin1String(p->name), valueText(panelValue(*p, s), inputKind(*p)), 0});
    return set;
}

QString Flight::apply(const Assignment& a)
{
    return record.withState([&](SimState& s) { return apply(a, s); });
}

QString Flight::apply(const Assignment& a, SimState& s)
{
    const QString where
        = QStringLiteral("%1: %2=%3: ").arg(a.origin, fileio::excerpt(a.name), fileio::excerpt(a.text));
    const auto fail = [&](const QString& problem) { return where + problem; };

    // The battery's curve file: read whole and checked before the record changes.
    if (a.name == batteryCurveName) {
        CellTable table;
        const QString problem = readBatteryCurve(a.text, table);
        if (!problem.isEmpty())
            return fail(problem);
        storeBatteryCurve(s, table);
        batteryCurve = a.text;
        panel.hold(*findInput(QStringLiteral("batteryChemistry")), s.batteryChemistry);
        return {};
    }

    // The rate box: a change rescales the per-tick members; --raw only stores the number.
    if (a.name == "physicsRate") {
        double v = 0;
        const QString problem = readValue(a.text, InputKind::Integer, v);
        if (!problem.isEmpty())
            return fail(problem);
        if (!(v >= 1 && v <= 50) || !isOfferedRate(int(v)))
            return fail(QStringLiteral("unknown rate: the rate box offers 1, 2, 5, 10, 20, 25, 40 and 50"));
        if (a.raw)
            s.physicsRate = int(v);
        else if (int(v) != s.physicsRate) // choosing the rate the box shows changes nothing
            changePhysicsRate(s, int(v), rateChangeInputs(s));
        return {};
    }

    const Field* field = findField(a.name);
    const Input* binding = a.raw ? nullptr : findInput(a.name);
    if (!field && !binding) {
        if (a.raw && findInput(a.name))
            return fail(QStringLiteral("a panel input without a member of its own: use --set"));
        return fail(QStringLiteral("unknown name"));
    }
    if (!binding && field->part == FieldPart::View)
        return fail(viewStateRefused());

    double v = 0;
    const QString problem = readValue(a.text, kindOfInput(binding, field), v);
    if (!problem.isEmpty())
        return fail(problem);

    if (binding) {
        const auto [lo, hi] = panel.accepted(*binding);
        if (v < lo || v > hi)
            return fail(outOfRange(lo, hi));
        // The refresh wrote "g:" after the last tick, so that box holds the record's value.
        const Input& gravity = *findInput(QStringLiteral("gravity"));
        panel.hold(gravity, panelValue(gravity, s));
        panel.set(*binding, v, s);
        return {};
    }

    // No panel input: --set takes the value in SI (as --units si prints it), --raw as stored.
    const double stored = a.raw ? v : v / siFactor(*field, s);
    if (field->kind == FieldKind::Int
        && !(stored >= std::numeric_limits<int>::min() && stored <= std::numeric_limits<int>::max()))
        return fail(outOfRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (field->kind == FieldKind::Time && !(stored >= 0 && stored < msPerDay))
        return fail(a.raw ? outOfRange(0, msPerDay - 1) : outOfRange(0, (msPerDay - 1) / 1000));
    if (field->kind == FieldKind::Clock && !(stored >= 0 && stored <= clockLimitMs))
        return fail(a.raw ? outOfRange(0, clockLimitMs) : outOfRange(0, clockLimitMs / 1000));
    if (!std::isfinite(stored))
        return fail(QStringLiteral("not finite in the record's units"));
    // A float member would turn a larger value into infinity.
    if (field->kind == FieldKind::Float && std::abs(stored) > std::numeric_limits<float>::max())
        return fail(outOfRange(-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()));
    field->set(s, stored);
    return {};
}
