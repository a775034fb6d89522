#pragma once

#include "SharedRecord.h"

#include <QObject>

#include <functional>

class FlightRecorder;
class Physics;
class QThread;

// The simulation a session runs: the shared record (the state, its lock and the guard counts), the
// worker that ticks it in a thread of its own, how far it has flown, and the recorder that takes
// every tick's record while a flight is recorded. main makes one and hands it to the window. The
// view, the panel, the plots and the tool windows observe it through snapshots of the record and
// edit it through the record's lock; none of them holds the record.
class Simulation : public QObject {
    Q_OBJECT

public:
    // Starts the worker's thread; the worker waits in its event loop until it is started.
    explicit Simulation(QObject* parent = nullptr);
    ~Simulation() override; // shutdown()

    SharedRecord& record() { return shared; }
    const SharedRecord& record() const { return shared; }

    // The worker, living in workerThread(). Its slot Dinamika is the tick loop, which runs while its
    // flag `running` is set; its signal time_HZ reports every tick's wall time.
    Physics* worker() const { return physics; }
    QThread* workerThread() const { return thread; }

    // Sets the running flag and queues the tick loop; clears the flag (the tick in progress is the
    // last, and stop does not wait for it).
    void start();
    void stop();
    bool running() const;

    // Clears the running flag, ends the worker's thread and waits for it: the tick in progress is the
    // last. Whoever receives the worker's reports (the window, its view) calls this before it goes;
    // called again, it does nothing.
    void shutdown();

    // The ticks flown since the simulation was made and the simulated time they took (ms, counted
    // as the runner counts it), read under the record's lock.
    long long ticksFlown() const;
    long long simulatedMs() const;

    // Under the record's lock, between two ticks: gives `recorder` its first row (the record as it
    // stands) and then hands it every tick's record, until endRecording(). See FlightRecorder::begin
    // for the battery bar and `ended`.
    void beginRecording(FlightRecorder& recorder, int batteryBar, std::function<void()> ended);
    void endRecording();

    // Called under the record's lock after every tick, with the ticks flown, the simulated ms, the
    // record and the guards' counts: whoever watches every tick (the live flight report) copies
    // what it needs there and does its work elsewhere. One observer; an empty one removes it.
    using TickObserver = std::function<void(long long, long long, const SimState&, const guard::KeptValues&)>;
    void setTickObserver(TickObserver observer);

    // One tick under the record's lock, counted and handed to the recorder, then ticked(). Returns the
    // physics rate the tick ran at. The worker's loop calls it.
    int tickOnce();

signals:
    // After every tick, sent from the worker's thread: whoever draws the record repaints (connected
    // queued), once per tick.
    void ticked();

private:
    SharedRecord shared;
    QThread* thread = nullptr;  // owned; made without a parent, as a thread object must outlive its loop
    Physics* physics = nullptr; // owned; lives in thread, so it has no parent

    // Guarded by the record's lock.
    long long flown = 0;
    long long simulated = 0;            // ms
    FlightRecorder* recorder = nullptr; // not owned
    TickObserver observer;
};
