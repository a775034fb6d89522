// A flight recording's two costs. On the worker: push(), the copy of a tick's record into the
// queue, while the writer thread empties it into a file (the queue is long enough for every
// iteration, so no push finds it full). On the writer: one row of the default columns, the work
// per tick that decides how far ahead of the flight the disk may fall.
#include "flightcsv.h"
#include "flightrecorder.h"
#include "steps.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

SimState flyingRecord()
{
    SimState s;
    for (int i = 0; i < 500; ++i)
        tick(s);
    return s;
}

void BM_RecorderPush(benchmark::State& state)
{
    const SimState s = flyingRecord();
    QTemporaryDir dir;
    FlightRecorder recorder(defaultColumns(true), FlightRecorder::defaultCapacity);
    if (!recorder.open(dir.filePath("bench.csv")).isEmpty()) {
        state.SkipWithError("cannot write the recording");
        return;
    }
    recorder.begin(0, 0, s, 100);
    long long tick = 0;
    for (auto _ : state) {
        ++tick;
        recorder.push(tick, tick * 20, s);
    }
    if (recorder.finish() != FlightRecorder::Outcome::Complete)
        state.SkipWithError("the queue filled");
}
BENCHMARK(BM_RecorderPush)->Iterations(FlightRecorder::defaultCapacity - 1);

void BM_DefaultRow(benchmark::State& state)
{
    const SimState s = flyingRecord();
    const std::vector<Column> columns = defaultColumns(true);
    std::string text;
    long long tick = 0;
    for (auto _ : state) {
        text.clear();
        ++tick;
        appendRow(text, columns, RowSource {tick, tick * 20, 87, s}, Units::SI);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["rows_per_s"]
        = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DefaultRow);

} // namespace

BENCHMARK_MAIN();
