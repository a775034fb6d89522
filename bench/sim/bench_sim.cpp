// The runner's loop at 50 Hz: scripted changes, one tick, the battery read-out.
#include "flight.h"

#include <benchmark/benchmark.h>

namespace {

void flyAt50Hz(benchmark::State& state, bool tethered)
{
    RunPlan plan;
    plan.countTicks = true;
    plan.ticks = std::numeric_limits<long long>::max();
    if (tethered)
        plan.settings.push_back({"cableConnected", "true", false, "bench"});
    Flight flight;
    if (!flight.start(plan).isEmpty()) {
        state.SkipWithError("the plan was refused");
        return;
    }
    for (auto _ : state)
        flight.step();
    benchmark::DoNotOptimize(flight.state().positionZ);
    state.counters["sim_s_per_wall_s"]
        = benchmark::Counter(double(state.iterations()) / 50, benchmark::Counter::kIsRate);
}

void BM_Free(benchmark::State& state)
{
    flyAt50Hz(state, false);
}
void BM_Tethered(benchmark::State& state)
{
    flyAt50Hz(state, true);
}

} // namespace

BENCHMARK(BM_Free)->MinTime(1.0);
BENCHMARK(BM_Tethered)->MinTime(1.0);

BENCHMARK_MAIN();
