// Frame cost of the 3D view: the geometry of one frame alone, the lock the
// worker may wait on, whole frames drawn under a GL context, and the time to
// the first frame (which compiles the ground into its display list).
#include "Camera.h"
#include "Construct3D.h"
#include "Scene.h"
#include "steps.h"

#include <QApplication>
#include <QElapsedTimer>

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Consumes the geometry with a checksum, so nothing of it can be dropped.
class ChecksumSink : public GeometrySink {
public:
    double sum = 0;
    long vertices = 0;
    void begin(Primitive) override { }
    void colour(float r, float g, float b, float a) override { sum += r + g + b + a; }
    void vertex(double x, double y, double z) override
    {
        sum += x + y + z;
        ++vertices;
    }
    void end() override { }
};

// The tether at full span: 70 m of cable nearly taut to a craft 69.5 m out,
// 12 beads per metre (about 840 beads), as the cable model leaves it.
SimState fullSpan()
{
    SimState s;
    s.cableConnected = true;
    s.positionX = 69.5 * std::cos(0.3);
    s.positionY = 69.5 * std::sin(0.3);
    s.positionZ = 10;
    stepCable(s);
    return s;
}

void generate(benchmark::State& state, const SimState& s)
{
    long vertices = 0;
    for (auto _ : state) {
        ChecksumSink sink;
        drawScene(s, sink);
        benchmark::DoNotOptimize(sink.sum);
        vertices = sink.vertices;
    }
    state.counters["vertices"] = double(vertices);
}

void BM_GenerateDefaultFrame(benchmark::State& state)
{
    generate(state, SimState());
}
BENCHMARK(BM_GenerateDefaultFrame)->Unit(benchmark::kMillisecond);

void BM_GenerateFullSpanFrame(benchmark::State& state)
{
    const SimState s = fullSpan();
    generate(state, s);
    state.counters["span_m"] = s.cableSpan;
}
BENCHMARK(BM_GenerateFullSpanFrame)->Unit(benchmark::kMillisecond);

// The same span in an 8 m/s crosswind: the beads follow the cable the wind blows aside, integrated
// from the recorded pull each frame.
void BM_GenerateFullSpanFrameInWind(benchmark::State& state)
{
    SimState s = fullSpan();
    s.windEnabled = true;
    s.windSpeed = 8;
    s.windHeadingDeg = 90;
    stepCable(s);
    if (!s.cableWindActive)
        state.SkipWithError("the cable in wind did not solve");
    generate(state, s);
}
BENCHMARK(BM_GenerateFullSpanFrameInWind)->Unit(benchmark::kMillisecond);

// What the worker can wait for while a frame is drawn: the camera step and
// the copy of the record, under the lock.
void BM_FrameLockHold(benchmark::State& state)
{
    SimState shared = fullSpan();
    ViewState input;
    std::mutex mutex;
    for (auto _ : state) {
        std::lock_guard<std::mutex> lock(mutex);
        applyCameraSteps(shared, input);
        SimState copy = shared;
        benchmark::DoNotOptimize(copy); // the whole record, not one member: the copy must happen
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameLockHold)->Unit(benchmark::kNanosecond);

// paintGL made callable; each frame is finished (glFinish) before the clock stops.
class BenchView : public Construct3D {
public:
    using Construct3D::paintGL;
};

void drawFrames(benchmark::State& state, const SimState& s)
{
    SharedRecord record;
    BenchView view;
    view.setRecord(&record);
    view.resize(800, 600);
    view.show();
    QElapsedTimer wait;
    wait.start();
    while (!view.isValid() && wait.elapsed() < 5000)
        QApplication::processEvents();
    if (!view.isValid()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    record.withState([&](SimState& own) { own = s; });
    view.makeCurrent();
    for (auto _ : state) {
        view.paintGL();
        glFinish();
    }
    view.doneCurrent();
}

void BM_DrawDefaultFrame(benchmark::State& state)
{
    drawFrames(state, SimState());
}
BENCHMARK(BM_DrawDefaultFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawFullSpanFrame(benchmark::State& state)
{
    drawFrames(state, fullSpan());
}
BENCHMARK(BM_DrawFullSpanFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The most the boxes allow: detail 1e9 and 1e6 beads per metre, held to
// the frame's bounds (detail 64, at most 1.2 million bead vertices).
SimState worstCase()
{
    SimState s = fullSpan();
    s.detailLevel = 1e9;
    s.beadsPerMetre = 1e6;
    return s;
}

void BM_GenerateWorstCaseFrame(benchmark::State& state)
{
    generate(state, worstCase());
}
BENCHMARK(BM_GenerateWorstCaseFrame)->Unit(benchmark::kMillisecond);

void BM_DrawWorstCaseFrame(benchmark::State& state)
{
    drawFrames(state, worstCase());
}
BENCHMARK(BM_DrawWorstCaseFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// From creating the view to its first frame on screen: context, display
// list of 199 600 quads, the frame itself.
class FirstFrameView : public Construct3D {
public:
    bool painted = false;

protected:
    void paintGL() override
    {
        Construct3D::paintGL();
        glFinish();
        painted = true;
    }
};

void BM_FirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        SharedRecord record;
        FirstFrameView view;
        view.setRecord(&record);
        view.resize(800, 600);
        view.show();
        while (!view.painted && clock.elapsed() < 10000)
            QApplication::processEvents();
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        if (!view.painted)
            state.SkipWithError("no frame within 10 s");
    }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
