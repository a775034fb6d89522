// The runner's loop at 50 Hz: scripted changes, one tick, the battery read-out; and the same with the
// flight assessment watching every tick, whose cost is the difference; then the runner's batches,
// free, tethered and free on the battery pack (whose electrics may add at most 10 % to a free tick);
// then the assessed flight in wind, free, on the tether and on the physical cable.
#include "assessedflight.h"
#include "flight.h"

#include <benchmark/benchmark.h>

namespace {

RunPlan endless(bool tethered, bool pack = false)
{
    RunPlan plan;
    plan.countTicks = true;
    plan.ticks = std::numeric_limits<long long>::max();
    if (tethered)
        plan.settings.push_back({"cableConnected", "true", false, "bench"});
    if (pack)
        plan.settings.push_back({"batteryPack", "true", false, "bench"});
    return plan;
}

void countRate(benchmark::State& state)
{
    state.counters["sim_s_per_wall_s"]
        = benchmark::Counter(double(state.iterations()) / 50, benchmark::Counter::kIsRate);
}

template <class Kind> void flyAt50Hz(benchmark::State& state, bool tethered, bool pack = false)
{
    const RunPlan plan = endless(tethered, pack);
    Kind flight;
    if (!flight.start(plan).isEmpty()) {
        state.SkipWithError("the plan was refused");
        return;
    }
    for (auto _ : state)
        flight.step();
    benchmark::DoNotOptimize(&flight);
    countRate(state);
}

// The runner's own loop: ticks in batches under one take of the record's lock.
template <class Kind> void flyInBatchesAt50Hz(benchmark::State& state, bool tethered, bool pack = false)
{
    constexpr long long batch = 1024;
    const RunPlan plan = endless(tethered, pack);
    Kind flight;
    if (!flight.start(plan).isEmpty()) {
        state.SkipWithError("the plan was refused");
        return;
    }
    for (auto _ : state) {
        long long n = 0;
        flight.fly([&](const SimState&) { return ++n < batch; });
    }
    benchmark::DoNotOptimize(&flight);
    state.counters["sim_s_per_wall_s"]
        = benchmark::Counter(double(state.iterations() * batch) / 50, benchmark::Counter::kIsRate);
    state.counters["s_per_tick"] = benchmark::Counter(
        double(state.iterations() * batch), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Free(benchmark::State& state)
{
    flyAt50Hz<Flight>(state, false);
}
void BM_Tethered(benchmark::State& state)
{
    flyAt50Hz<Flight>(state, true);
}
void BM_FreeAssessed(benchmark::State& state)
{
    flyAt50Hz<AssessedFlight>(state, false);
}
void BM_TetheredAssessed(benchmark::State& state)
{
    flyAt50Hz<AssessedFlight>(state, true);
}

void BM_FreeRunner(benchmark::State& state)
{
    flyInBatchesAt50Hz<AssessedFlight>(state, false);
}
void BM_TetheredRunner(benchmark::State& state)
{
    flyInBatchesAt50Hz<AssessedFlight>(state, true);
}

void BM_FreePack(benchmark::State& state)
{
    flyAt50Hz<Flight>(state, false, true);
}
void BM_FreeRunnerPack(benchmark::State& state)
{
    flyInBatchesAt50Hz<AssessedFlight>(state, false, true);
}

// In wind: 8 m/s at 10 m with turbulence and the hold, timed after two minutes of flight (the climb
// over). Free, holding at 30 m; on the tether as the wind flights of the README fly it, 55 m out at
// 30 m with the cable's drag (the cable hangs free); on the physical cable 30 m out, where it lies
// along the ground in a straight run.
enum class InWind { Free, Tethered, Grounded };

RunPlan inWind(InWind where)
{
    RunPlan plan = endless(where != InWind::Free);
    const auto set = [&plan](const char* name, const char* value) {
        plan.settings.push_back({name, value, false, "bench"});
    };
    set("targetHeight", "30");
    set("windEnabled", "true");
    set("windSpeed", "8");
    set("windTurbulence", "true");
    if (where == InWind::Grounded)
        set("cableGroundContact", "true");
    if (where != InWind::Free)
        set("positionX", where == InWind::Grounded ? "30" : "55");
    set("positionHold", "true");
    set("holdX", where == InWind::Free ? "0" : where == InWind::Grounded ? "30" : "55");
    set("holdY", "0");
    return plan;
}

template <class Kind> void flyInWindAt50Hz(benchmark::State& state, InWind where)
{
    const RunPlan plan = inWind(where);
    Kind flight;
    if (!flight.start(plan).isEmpty()) {
        state.SkipWithError("the plan was refused");
        return;
    }
    for (int i = 0; i < 50 * 120; ++i)
        flight.step();
    for (auto _ : state)
        flight.step();
    benchmark::DoNotOptimize(&flight);
    countRate(state);
}

void BM_WindFree(benchmark::State& state)
{
    flyInWindAt50Hz<AssessedFlight>(state, InWind::Free);
}
void BM_WindTethered(benchmark::State& state)
{
    flyInWindAt50Hz<AssessedFlight>(state, InWind::Tethered);
}
void BM_WindGrounded(benchmark::State& state)
{
    flyInWindAt50Hz<AssessedFlight>(state, InWind::Grounded);
}

} // namespace

BENCHMARK(BM_Free)->MinTime(1.0);
BENCHMARK(BM_FreePack)->MinTime(1.0);
BENCHMARK(BM_Tethered)->MinTime(1.0);
BENCHMARK(BM_FreeAssessed)->MinTime(1.0);
BENCHMARK(BM_TetheredAssessed)->MinTime(1.0);
BENCHMARK(BM_FreeRunner)->MinTime(1.0);
BENCHMARK(BM_TetheredRunner)->MinTime(1.0);
BENCHMARK(BM_FreeRunnerPack)->MinTime(1.0);
BENCHMARK(BM_WindFree)->MinTime(1.0);
BENCHMARK(BM_WindTethered)->MinTime(1.0);
BENCHMARK(BM_WindGrounded)->MinTime(1.0);

BENCHMARK_MAIN();
