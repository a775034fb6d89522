#include "LiveReport.h"

#include "Simulation.h"

LiveReport::LiveReport(Simulation& simulation, QObject* parent)
    : QObject(parent)
    , sim(&simulation)
{
    sim->setTickObserver([this](long long ticks, long long ms, const SimState& s,
                             const guard::KeptValues& kept) { push(ticks, ms, s, kept); });
    timer.setInterval(catchUpMs);
    connect(&timer, &QTimer::timeout, this, &LiveReport::catchUp);
    timer.start();
}

LiveReport::~LiveReport()
{
    if (sim)
        sim->setTickObserver(nullptr);
}

void LiveReport::push(long long ticks, long long ms, const SimState& s, const guard::KeptValues& kept)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (queue.size() >= capacity) {
        overflowed = true;
        return;
    }
    queue.push_back({ticks, ms, s, kept});
}

bool LiveReport::complete() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return !overflowed;
}

void LiveReport::catchUp()
{
    std::deque<Tick> ticks;
    {
        std::lock_guard<std::mutex> lock(mutex);
        ticks.swap(queue);
    }
    for (const Tick& t : ticks) {
        // Any input may have changed between two ticks of the window, so the lift margin is
        // recomputed every tick; with unchanged inputs it is the same margin the runner takes once.
        assessment.afterTick(t.state, t.ms, t.kept, true);
        lastTicks = t.ticks;
        lastMs = t.ms;
        lastKept = t.kept;
    }
    if (!ticks.empty())
        last = ticks.back().state;
}

FlightReport LiveReport::report() const
{
    return assessment.report(last, lastMs, lastTicks, QStringLiteral("window"), lastKept);
}
