// libFuzzer target over the tick. Each input is a rate, any panel values within the widgets'
// ranges, a starting state, and a number of ticks; after every tick the record must be sound.
// A violated property aborts, which libFuzzer reports with the input that caused it.
#include "commands.h"
#include "constants.h"
#include "invariants.h"
#include "parameters.h"
#include "steps.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, int tickIndex, double value)
{
    std::fprintf(stderr, "after tick %d: %s (%.17g)\n", tickIndex, what, value);
    std::abort();
}

void startingState(FuzzedDataProvider& in, SimState& s)
{
    s.positionX = in.ConsumeFloatingPointInRange(-1000.0, 1000.0);
    s.positionY = in.ConsumeFloatingPointInRange(-1000.0, 1000.0);
    s.positionZ = in.ConsumeFloatingPointInRange(0.0, 1000.0);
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

void panelValues(FuzzedDataProvider& in, SimState& s)
{
    for (const Parameter& row : parameterTable()) {
        if (!in.ConsumeBool())
            continue;
        double v;
        if (std::isinf(row.minimum) || std::isinf(row.maximum))
            v = in.ConsumeFloatingPoint<double>(); // line edits: any finite number
        else
            v = in.ConsumeFloatingPointInRange(row.minimum, row.maximum);
        if (row.minimum == 0 && row.maximum == 1 && in.ConsumeBool())
            v = std::round(v); // check boxes and the duty limits at their ends
        row.apply(s, v);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    SimState s;

    static const int rates[] = {1, 2, 5, 10, 20, 25, 40, 50};
    RateChangeInputs atRate {};
    atRate.gravity = 9.8164;
    changePhysicsRate(s, in.PickValueInArray(rates), atRate);
    startingState(in, s);
    panelValues(in, s);
    const int ticks = in.ConsumeIntegralInRange(1, 400);

    bool insideCable = false;
    for (int t = 0; t < ticks; ++t) {
        const auto began = std::chrono::steady_clock::now();
        tick(s);
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

        QString bad;
        if (!reliability::allFinite(s, &bad))
            fail(qPrintable(QStringLiteral("non-finite ") + bad), t, 0);
        const double floor = reliability::groundFloor(s);
        if (s.positionZ < floor)
            fail("below the floor", t, s.positionZ - floor);
        if (!(s.tiltAngle >= 0 && s.tiltAngle <= constants::pi))
            fail("tilt outside 0 ... pi", t, s.tiltAngle);
        // Once inside the cable's reach the craft stays there, up to rounding. The ground wins over
        // the cable: a craft the floor has lifted out of reach counts as outside again.
        if (s.cableConnected) {
            const double d = reliability::distanceToMastTop(s);
            const double slack = 1e-9 * std::max(1.0, std::fabs(s.cableLength));
            const bool onFloor = s.positionZ <= floor;
            if (insideCable && d > s.cableLength + slack && !onFloor)
                fail("beyond the cable's length", t, d - s.cableLength);
            insideCable = d <= s.cableLength || (insideCable && !onFloor);
        }
        if (seconds > 0.5)
            fail("a tick took longer than half a second", t, seconds);
    }
    return 0;
}
