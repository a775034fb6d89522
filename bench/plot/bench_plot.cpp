#include "LiveReport.h"
#include "MainWindow.h"
#include "PlotChannels.h"
#include "PlotsWindow.h"
#include "ReportWindow.h"
#include "SampleRing.h"
#include "Simulation.h"
#include "TimePlot.h"
#include "toolwidgets.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QSpinBox>
#include <QWindow>

#include <cmath>
#include <random>

namespace {

constexpr int tenMinutes = 10 * 60 * 50; // ticks at 50 per second

// Ten minutes of a flight that never settles: every channel moves and is noisy, so no pixel
// column of a plot holds a flat run.
const PlotHistory& tenMinutesOfHistory()
{
    static PlotHistory history;
    static bool filled = false;
    if (!filled) {
        std::mt19937 random(1);
        std::normal_distribution<double> noise(0, 0.05);
        SimState s;
        for (int i = 0; i < tenMinutes; ++i) {
            s.flightTime = QTime(0, 0).addMSecs(20 * (i + 1));
            s.flightClockMs = 20LL * (i + 1);
            s.positionZ = 5 + 3 * std::sin(i * 0.002) + noise(random);
            s.bodyVelocityX = 0.1 * std::cos(i * 0.01) + noise(random) / 50;
            s.bodyVelocityZ = 0.05 * std::sin(i * 0.03) + noise(random) / 50;
            s.headingDeg = std::fmod(i * 0.01, 360) - 180;
            s.powerAverage = 1900 + 300 * std::sin(i * 0.004) + 100 * noise(random);
            s.cableTension = 40 + 10 * std::sin(i * 0.001) + noise(random);
            history.record(s);
        }
        filled = true;
    }
    return history;
}

// Shows a window and waits until the display has exposed it, so that repaints really paint.
void showExposed(QWidget& window)
{
    window.show();
    for (int i = 0; i < 200 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
}

int channel(const char* title)
{
    const std::vector<PlotChannel>& channels = plotChannels();
    for (std::size_t c = 0; c < channels.size(); ++c)
        if (QByteArray(channels[c].title) == title)
            return int(c);
    return 0;
}

// Counts the paint events a widget receives, to show that a redraw really painted.
class PaintCounter : public QObject {
public:
    long paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// The reduction alone: 30 000 samples to the columns of a 900-pixel canvas.
void BM_ColumnEnvelope(benchmark::State& state)
{
    const SampleRing& ring = tenMinutesOfHistory().ring();
    for (auto _ : state)
        benchmark::DoNotOptimize(columnEnvelope(ring, 0, ring.time(0), ring.newestTime(), 900));
}
BENCHMARK(BM_ColumnEnvelope)->Unit(benchmark::kMicrosecond);

// One plot, shown, redrawn over the whole ten minutes: reduction, layout and the painting of the
// plot with its canvas.
void BM_TimePlotRedraw(benchmark::State& state)
{
    const SampleRing& ring = tenMinutesOfHistory().ring();
    TimePlot plot(QStringLiteral("H, м"));
    plot.resize(900, 200);
    showExposed(plot);
    PaintCounter counter;
    plot.canvas()->installEventFilter(&counter);
    for (auto _ : state) {
        plot.draw(ring, channel("H, м"), ring.newestTime() - 600, ring.newestTime());
        plot.repaint(); // what the event loop does next with the canvas's update
    }
    state.counters["paints/redraw"] = double(counter.paints) / double(state.iterations());
}
BENCHMARK(BM_TimePlotRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plots window with six channels over the whole ten minutes: one of its periodic redraws.
void BM_PlotsWindowSixChannels(benchmark::State& state)
{
    PlotsWindow window(tenMinutesOfHistory());
    for (int c = 0; c < int(plotChannels().size()); ++c)
        if (window.channelBox(c))
            window.channelBox(c)->setChecked(c < 6);
    auto* span = window.findChild<QComboBox*>(QLatin1String(toolwidget::plotSpan));
    span->setCurrentIndex(span->findData(600));
    window.resize(1000, 720);
    showExposed(window);
    PaintCounter counter;
    for (int c = 0; c < 6; ++c)
        window.plot(c)->canvas()->installEventFilter(&counter);
    for (auto _ : state) {
        window.redraw();
        window.repaint();
    }
    state.counters["paints/redraw"] = double(counter.paints) / double(state.iterations());
}
BENCHMARK(BM_PlotsWindowSixChannels)->Unit(benchmark::kMillisecond)->UseRealTime();

// One refresh of "Отчёт полёта" in the GUI thread, shown: half a second of the flight at 50 ticks/s
// assessed from the queued copies, the report made and the table and warnings updated and painted.
// The ticks themselves (the worker's) are not timed.
void BM_ReportWindowRefresh(benchmark::State& state)
{
    MainWindow window;
    window.findChild<QAction*>(QStringLiteral("actionFlightReport"))->trigger();
    auto* report = window.findChild<ReportWindow*>(QString(), Qt::FindDirectChildrenOnly);
    showExposed(*report);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 25; ++i)
            window.simulation().tickOnce();
        state.ResumeTiming();
        report->refresh();
        report->repaint();
    }
}
BENCHMARK(BM_ReportWindowRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

// One tick of the window's simulation while the report watches it: the tick and, under the same
// lock, the copy of the record into the report's queue (drained as the window would drain it).
void BM_TickWatchedByTheReport(benchmark::State& state)
{
    MainWindow window;
    auto* live = window.findChild<LiveReport*>();
    int ticks = 0;
    for (auto _ : state) {
        window.simulation().tickOnce();
        if (++ticks % 1000 == 0) {
            state.PauseTiming();
            live->catchUp();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_TickWatchedByTheReport)->Unit(benchmark::kMicrosecond);

// What every read-out refresh adds in the GUI thread: one snapshot into the history.
void BM_HistoryRecord(benchmark::State& state)
{
    PlotHistory history;
    SimState s;
    int ms = 0;
    for (auto _ : state) {
        s.flightTime = QTime(0, 0).addMSecs(ms = (ms + 20) % 3600000);
        s.flightClockMs = ms;
        history.record(s);
    }
}
BENCHMARK(BM_HistoryRecord)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
