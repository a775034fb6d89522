#pragma once

#include "SimState.h"
#include "assessment.h"
#include "guards.h"
#include "report.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <mutex>

class Simulation;

// The report of the window's flight, the one `vintorel-sim --report` writes for the same flight:
// every tick's record is copied into a queue under the tick's lock (cheap: a copy), and the GUI
// thread assesses the queued ticks from its event loop, never under the lock. It watches from the
// window's opening, whether or not the report is shown.
class LiveReport : public QObject {
    Q_OBJECT

public:
    // Observes `simulation`'s ticks until either is destroyed.
    LiveReport(Simulation& simulation, QObject* parent = nullptr);
    ~LiveReport() override;

    // Assesses every tick queued so far; the timer does this every catchUpMs.
    void catchUp();
    // The report as of the last assessed tick; "window" as what stopped it.
    FlightReport report() const;
    // The record of the last assessed tick (the report window shows its masses and tensions).
    const SimState& lastState() const { return last; }
    long long ticks() const { return lastTicks; }
    // False once the queue overflowed (the GUI thread held up for a minute of flight): the report
    // then misses ticks.
    bool complete() const;

    static constexpr std::size_t capacity = 3000; // ticks: a minute at 50 ticks/s
    static constexpr int catchUpMs = 200;

private:
    struct Tick {
        long long ticks; // flown, this one included
        long long ms;    // simulated
        SimState state;
        guard::KeptValues kept;
    };
    void push(long long ticks, long long ms, const SimState& s, const guard::KeptValues& kept);

    QPointer<Simulation> sim; // null once it is gone (a window's own goes before the window's children)
    mutable std::mutex mutex; // guards queue and overflowed
    std::deque<Tick> queue;
    bool overflowed = false;

    // The GUI thread's own.
    FlightAssessment assessment;
    SimState last;
    long long lastTicks = 0;
    long long lastMs = 0;
    guard::KeptValues lastKept;
    QTimer timer;
};
