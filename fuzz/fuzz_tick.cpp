// libFuzzer target over the tick. Each input is a rate, panel values within the ranges a flight
// accepts, a starting state, and a number of ticks; after every tick the record must be sound.
// The rest of an input, if any, is a healthy flight from the start values through the pilot's
// inputs only, where no guard may keep a value.
// A violated property aborts, which libFuzzer reports with the input that caused it.
#include "commands.h"
#include "constants.h"
#include "guards.h"
#include "inputs.h"
#include "invariants.h"
#include "steps.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what, int tickIndex, double value)
{
    std::fprintf(stderr, "after tick %d: %s (%.17g)\n", tickIndex, what, value);
    std::abort();
}

void startingState(FuzzedDataProvider& in, SimState& s)
{
    // Where the panel left the craft (connecting the cable puts it by the mast), within the cable's
    // reach of the mast foot, or anywhere.
    const int place = in.ConsumeIntegralInRange(0, 2);
    if (place > 0) {
        const double reach = place == 1 ? 100.0 : 1000.0;
        s.positionX = in.ConsumeFloatingPointInRange(-reach, reach);
        s.positionY = in.ConsumeFloatingPointInRange(-reach, reach);
        s.positionZ = in.ConsumeFloatingPointInRange(0.0, reach);
    }
    // Per tick: up to 50 m and 3 rad per tick, far beyond anything that flies.
    s.velocityX = in.ConsumeFloatingPointInRange(-50.0, 50.0);
    s.velocityY = in.ConsumeFloatingPointInRange(-50.0, 50.0);
    s.velocityZ = in.ConsumeFloatingPointInRange(-50.0, 50.0);
    s.angVelX = in.ConsumeFloatingPointInRange(-3.0, 3.0);
    s.angVelY = in.ConsumeFloatingPointInRange(-3.0, 3.0);
    s.angVelZ = in.ConsumeFloatingPointInRange(-3.0, 3.0);
    // "Задать" stores the attitude boxes as typed, so any matrix, singular ones included.
    if (in.ConsumeBool())
        for (double& m : s.attitude)
            m = in.ConsumeFloatingPointInRange(-2.0, 2.0);
    s.tiltAngle = in.ConsumeFloatingPointInRange(0.0, constants::pi);
    for (MotorRecord& m : s.motors)
        m.duty = in.ConsumeFloatingPointInRange(0.0, 1.0);
}

// What a pilot flies with: the switches, the duties, the set points and the tilt; the craft's
// own parameters stay at their start values.
bool isFlightInput(const Input& row)
{
    const QLatin1String name(row.name);
    return row.kind == InputWidget::Switch || row.coupling == InputCoupling::Duty
        || name == QLatin1String("targetHeight") || name == QLatin1String("targetCourseDeg")
        || name == QLatin1String("targetSpeed") || name == QLatin1String("tiltSteps");
}

// The rows a healthy flight may set; every row; the tool windows' rows (the tether, the pack, the
// wind and the hold), the catalogue's last.
enum class Rows { Flight, All, ToolWindows };
const std::vector<const Input*>& rowsToSet(Rows which)
{
    static const auto rows = [](Rows kind) {
        std::vector<const Input*> out;
        bool inToolWindows = false;
        for (const Input& row : inputCatalogue()) {
            inToolWindows = inToolWindows || QLatin1String(row.name) == QLatin1String("cableGroundContact");
            if (kind == Rows::All || (kind == Rows::Flight && isFlightInput(row))
                || (kind == Rows::ToolWindows && inToolWindows))
                out.push_back(&row);
        }
        return out;
    };
    static const std::vector<const Input*> flight = rows(Rows::Flight), all = rows(Rows::All),
                                           toolWindows = rows(Rows::ToolWindows);
    return which == Rows::Flight ? flight : (which == Rows::All ? all : toolWindows);
}

// A value the runner would take for the row: a switch 0 or 1, a whole number for the integer boxes,
// and often one of the range's ends, where the models meet their extremes. An end at infinity (a
// line edit) stands for any finite number.
double valueFor(FuzzedDataProvider& in, const Input& row)
{
    if (inputKind(row) == InputKind::Switch)
        return in.ConsumeBool() ? 1 : 0;
    const AcceptedRange range = acceptedRange(row);
    const double lowest = std::max(range.lowest, std::numeric_limits<double>::lowest());
    const double highest = std::min(range.highest, std::numeric_limits<double>::max());
    double v;
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        v = lowest;
        break;
    case 1:
        v = highest;
        break;
    default:
        v = in.ConsumeFloatingPointInRange(lowest, highest);
        break;
    }
    if (inputKind(row) == InputKind::Integer)
        v = std::clamp(std::round(v), std::ceil(lowest), std::floor(highest));
    return v;
}

// Rows picked by index, in any order and as often as the input says, half of them from the tool
// windows, so the catalogue's last rows are as near as its first.
void panelValues(FuzzedDataProvider& in, SimState& s, bool flightInputsOnly)
{
    const int edits = in.ConsumeIntegralInRange(0, int(rowsToSet(Rows::All).size()));
    for (int k = 0; k < edits && in.remaining_bytes() > 0; ++k) {
        const std::vector<const Input*>& rows
            = rowsToSet(flightInputsOnly ? Rows::Flight : (in.ConsumeBool() ? Rows::ToolWindows : Rows::All));
        const Input& row = *rows[in.ConsumeIntegralInRange<std::size_t>(0, rows.size() - 1)];
        row.apply(s, valueFor(in, row));
    }
}

// Ticks s and checks the record after every tick; a healthy flight must also need no guard.
void fly(SimState& s, int ticks, bool healthy)
{
    const guard::KeptValues keptBefore = s.guardKept;
    bool insideCable = false;
    for (int t = 0; t < ticks; ++t) {
        const auto began = std::chrono::steady_clock::now();
        tick(s);
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

        QString bad;
        if (!testkit::allFinite(s, &bad))
            fail(qPrintable(QStringLiteral("non-finite ") + bad), t, 0);
        const double floor = testkit::groundFloor(s);
        if (s.positionZ < floor)
            fail("below the floor", t, s.positionZ - floor);
        if (!(s.tiltAngle >= 0 && s.tiltAngle <= constants::pi))
            fail("tilt outside 0 ... pi", t, s.tiltAngle);
        // Once inside the cable's reach the craft stays there, up to rounding. The ground wins over
        // the cable: a craft the floor has lifted out of reach counts as outside again.
        if (s.cableConnected) {
            const double d = testkit::distanceToMastTop(s);
            const double slack = 1e-9 * std::max(1.0, std::fabs(s.cableLength));
            const bool onFloor = s.positionZ <= floor;
            if (insideCable && d > s.cableLength + slack && !onFloor)
                fail("beyond the cable's length", t, d - s.cableLength);
            insideCable = d <= s.cableLength || (insideCable && !onFloor);
        }
        if (seconds > 0.5)
            fail("a tick took longer than half a second", t, seconds);
        const std::uint64_t keptInFlight = s.guardKept.total() - keptBefore.total();
        if (healthy && keptInFlight != 0)
            fail("a guard kept a value in a healthy flight", t, double(keptInFlight));
    }
}

SimState atRate(FuzzedDataProvider& in)
{
    static const int rates[] = {1, 2, 5, 10, 20, 25, 40, 50};
    RateChangeInputs panel {};
    panel.gravity = 9.8164;
    SimState s;
    changePhysicsRate(s, in.PickValueInArray(rates), panel);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);

    SimState s = atRate(in);
    panelValues(in, s, false);
    startingState(in, s);
    fly(s, in.ConsumeIntegralInRange(1, 400), false);

    // What the input holds beyond that is a healthy flight: the record's start values flown through
    // the pilot's inputs only.
    if (in.remaining_bytes() > 0) {
        SimState healthy = atRate(in);
        panelValues(in, healthy, true);
        fly(healthy, in.ConsumeIntegralInRange(1, 400), true);
    }
    return 0;
}
