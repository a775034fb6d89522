// Cost of the tether shape search against the stepping search, and of a whole tick.
#include "catenary.h"
#include "stepping_search.h"
#include "steps.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>

namespace {

// r of the craft at the connect position (2, 0, 0) under a 15 m mast with a 70 m cable.
const double kConnectRatio = std::sqrt(70.0 * 70 - 15.0 * 15) / 2;

// Results go through a volatile store so that no compiler can drop the work.
volatile double sink;

void BM_SteppingSearch(benchmark::State& state)
{
    for (auto _ : state)
        sink = steppingSearch(kConnectRatio, 0.0001, 100);
}
BENCHMARK(BM_SteppingSearch)->Unit(benchmark::kMicrosecond);

void BM_CatenaryShape(benchmark::State& state, double r)
{
    volatile double input = r; // keeps r opaque, so the call is not folded
    for (auto _ : state)
        sink = solveCatenaryShape(input, 0.0001, 100);
}
BENCHMARK_CAPTURE(BM_CatenaryShape, r_1_01, 1.01);
BENCHMARK_CAPTURE(BM_CatenaryShape, r_2, 2.0);
BENCHMARK_CAPTURE(BM_CatenaryShape, r_3_5, 3.5);
BENCHMARK_CAPTURE(BM_CatenaryShape, r_34_connect, kConnectRatio);
BENCHMARK_CAPTURE(BM_CatenaryShape, r_1e3, 1e3);
BENCHMARK_CAPTURE(BM_CatenaryShape, r_1e4, 1e4);
BENCHMARK_CAPTURE(BM_CatenaryShape, r_infinite_l_0, std::numeric_limits<double>::infinity());

// With the rotors and body in moving air on, or as specified.
SimState hovering(bool tethered, bool inAir = false)
{
    SimState s;
    s.rotorAirflow = s.bodyDragByAreas = inAir;
    if (tethered) {
        s.cableConnected = true;
        s.positionX = 2;
        s.positionY = 0;
        s.positionZ = 0;
    }
    for (int i = 0; i < 200; ++i) // warm up: motors on, controller running, cable solved
        tick(s);
    return s;
}

void BM_Tick(benchmark::State& state, bool tethered, bool inAir = false)
{
    const SimState start = hovering(tethered, inAir);
    SimState s = start;
    int n = 0;
    for (auto _ : state) {
        tick(s);
        if (++n == 1000) { // stay near the same flight state
            state.PauseTiming();
            s = start;
            n = 0;
            state.ResumeTiming();
        }
    }
    sink = s.positionZ;
}
BENCHMARK_CAPTURE(BM_Tick, untethered, false);
BENCHMARK_CAPTURE(BM_Tick, tethered, true);
BENCHMARK_CAPTURE(BM_Tick, untethered_rotors_in_air, false, true);
BENCHMARK_CAPTURE(BM_Tick, tethered_rotors_in_air, true, true);

// The cable step alone at l = 0, straight above the mast foot.
void BM_CableStepAboveTheMast(benchmark::State& state)
{
    SimState s;
    s.cableConnected = true;
    s.positionX = 0;
    s.positionY = 0;
    s.positionZ = 10;
    for (auto _ : state) {
        stepCable(s);
        benchmark::ClobberMemory();
    }
    sink = s.catenaryParam;
}
BENCHMARK(BM_CableStepAboveTheMast);

// The tethered hover at 30 m in 8 m/s of turbulent wind with the cable's drag and the station
// keeping, after two minutes of flight: the runner's budget is 1000× real time, 20 µs a tick at
// 50 ticks/s. The cable hangs free (20 m out), or with the ground under it lies slack between two
// strands (10 m out) or along a straight run (30 m out).
SimState hoveringInWind(bool ground, double holdX, bool inAir = false)
{
    SimState s;
    s.rotorAirflow = s.bodyDragByAreas = inAir;
    s.cableConnected = true;
    s.cableGroundContact = ground;
    s.positionX = 2;
    s.positionY = 0;
    s.positionZ = 0;
    s.targetHeight = 30;
    s.windEnabled = true;
    s.windSpeed = 8;
    s.windTurbulence = true;
    s.positionHold = true;
    s.holdX = holdX;
    for (int i = 0; i < 50 * 120; ++i)
        tick(s);
    return s;
}

void BM_TickInWind(benchmark::State& state, bool ground, double holdX, bool inAir = false)
{
    const SimState start = hoveringInWind(ground, holdX, inAir);
    SimState s = start;
    int n = 0;
    for (auto _ : state) {
        tick(s);
        if (++n == 1000) {
            state.PauseTiming();
            s = start;
            n = 0;
            state.ResumeTiming();
        }
    }
    sink = s.positionZ;
}
BENCHMARK_CAPTURE(BM_TickInWind, free, false, 20.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TickInWind, slack, true, 10.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TickInWind, grounded, true, 30.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TickInWind, free_rotors_in_air, false, 20.0, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TickInWind, grounded_rotors_in_air, true, 30.0, true)->Unit(benchmark::kMicrosecond);

// One solve of the cable in wind, warm-started from the last tick's force and sensitivity, with the
// craft a tick's drift (2 mm) from where that was solved; the budget is 50 µs.
void BM_CableInWindWarm(benchmark::State& state, bool ground, double holdX)
{
    const SimState start = hoveringInWind(ground, holdX);
    SimState s = start;
    int n = 0;
    for (auto _ : state) {
        s.positionX += (n % 2 ? -0.002 : 0.002);
        stepCable(s);
        benchmark::ClobberMemory();
        if (++n == 1000) {
            state.PauseTiming();
            s = start;
            n = 0;
            state.ResumeTiming();
        }
    }
    sink = s.cableForceX;
}
BENCHMARK_CAPTURE(BM_CableInWindWarm, free, false, 20.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CableInWindWarm, slack, true, 10.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CableInWindWarm, grounded, true, 30.0)->Unit(benchmark::kMicrosecond);

// The free craft in the same wind, holding at 30 m over its start point: the wind field, the body's
// drag in the moving air and the hold, without the cable.
void BM_TickInWindUntethered(benchmark::State& state)
{
    SimState start;
    start.targetHeight = 30;
    start.windEnabled = true;
    start.windSpeed = 8;
    start.windTurbulence = true;
    start.positionHold = true;
    for (int i = 0; i < 50 * 120; ++i)
        tick(start);
    SimState s = start;
    int n = 0;
    for (auto _ : state) {
        tick(s);
        if (++n == 1000) {
            state.PauseTiming();
            s = start;
            n = 0;
            state.ResumeTiming();
        }
    }
    sink = s.positionZ;
}
BENCHMARK(BM_TickInWindUntethered)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
