// The sweep on one core and on every core: 240 one-hour hover cases, rows to /dev/null.
#include "sweep.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void sweep240HoverHours(benchmark::State& state)
{
    Sweep sweep;
    sweep.base.seconds = 3600;
    sweep.jobs = int(state.range(0));
    if (!sweep.cases.addVary(QStringLiteral("payloadMass=0.05:12:0.05")).isEmpty()) {
        state.SkipWithError("no cases");
        return;
    }
    std::FILE* sink = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        if (flySweep(sweep, sink).kind != SweepOutcome::Done) {
            state.SkipWithError("the sweep failed");
            break;
        }
    }
    std::fclose(sink);
    state.counters["cases_per_s"]
        = benchmark::Counter(240.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    // --jobs 1, 4 (a figure a shared machine disturbs less) and every core this process may use.
    benchmark::RegisterBenchmark("BM_Sweep240HoverHours", sweep240HoverHours)
        ->ArgName("jobs")
        ->Arg(1)
        ->Arg(4)
        ->Arg(usableCores())
        ->Unit(benchmark::kSecond)
        ->UseRealTime()
        ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
