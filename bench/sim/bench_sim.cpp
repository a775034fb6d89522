// The runner's loop at 50 Hz: scripted changes, one tick, the battery read-out; and the same with the
// flight assessment watching every tick, whose cost is the difference; then the runner's batches,
// free, tethered and free on the battery pack (whose electrics may add at most 10 % to a free tick).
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

} // namespace

BENCHMARK(BM_Free)->MinTime(1.0);
BENCHMARK(BM_FreePack)->MinTime(1.0);
BENCHMARK(BM_Tethered)->MinTime(1.0);
BENCHMARK(BM_FreeAssessed)->MinTime(1.0);
BENCHMARK(BM_TetheredAssessed)->MinTime(1.0);
BENCHMARK(BM_FreeRunner)->MinTime(1.0);
BENCHMARK(BM_TetheredRunner)->MinTime(1.0);
BENCHMARK(BM_FreeRunnerPack)->MinTime(1.0);

BENCHMARK_MAIN();
