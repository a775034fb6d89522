// The runner's loop at 50 Hz: scripted changes, one tick, the battery read-out; and the same with the
// flight assessment watching every tick, whose cost is the difference.
#include "assessedflight.h"
#include "flight.h"

#include <benchmark/benchmark.h>

namespace {

RunPlan endless(bool tethered)
{
    RunPlan plan;
    plan.countTicks = true;
    plan.ticks = std::numeric_limits<long long>::max();
    if (tethered)
        plan.settings.push_back({"cableConnected", "true", false, "bench"});
    return plan;
}

void countRate(benchmark::State& state)
{
    state.counters["sim_s_per_wall_s"]
        = benchmark::Counter(double(state.iterations()) / 50, benchmark::Counter::kIsRate);
}

template <class Kind> void flyAt50Hz(benchmark::State& state, bool tethered)
{
    const RunPlan plan = endless(tethered);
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

} // namespace

BENCHMARK(BM_Free)->MinTime(1.0);
BENCHMARK(BM_Tethered)->MinTime(1.0);
BENCHMARK(BM_FreeAssessed)->MinTime(1.0);
BENCHMARK(BM_TetheredAssessed)->MinTime(1.0);

BENCHMARK_MAIN();
