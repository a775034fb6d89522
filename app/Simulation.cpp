/*
 * Ticks the simulation in a worker thread and lets other threads look in between ticks. The
 * worker's loop calls back tickOnce(), which advances the state and the counters and serves the
 * recorder and the observer in a single hold of the record's lock. The methods that read the
 * counters or change the recorder or the observer take that same lock, so they never meet a
 * half-done tick.
 */
#include "Simulation.h"

#include "Physics.h"
#include "flightrecorder.h"
#include "steps.h"

#include <QThread>

Simulation::Simulation(QObject* parent)
    : QObject(parent)
    , thread(new QThread)
    , physics(new Physics)
{
    physics->tickOnce = [this] { return tickOnce(); };
    physics->moveToThread(thread);
    thread->start(QThread::NormalPriority);
}

Simulation::~Simulation()
{
    shutdown();
    delete thread;
    delete physics;
}

void Simulation::start()
{
    physics->running = true;
    QMetaObject::invokeMethod(physics, &Physics::Dinamika, Qt::QueuedConnection);
}

void Simulation::stop()
{
    physics->running = false;
}

bool Simulation::running() const
{
    return physics->running;
}

void Simulation::shutdown()
{
    // The flag goes first: quit() takes effect only once the tick loop has returned to the
    // thread's event loop, and wait() would otherwise block.
    physics->running = false;
    thread->quit();
    thread->wait();
}

long long Simulation::ticksFlown() const
{
    return shared.withState([this](const SimState&) { return flown; });
}

long long Simulation::simulatedMs() const
{
    return shared.withState([this](const SimState&) { return simulated; });
}

void Simulation::beginRecording(FlightRecorder& r, int batteryBar, std::function<void()> ended)
{
    shared.withState([&](SimState& s) {
        r.begin(flown, simulated, s, batteryBar, std::move(ended));
        recorder = &r;
    });
}

void Simulation::endRecording()
{
    shared.withState([this](SimState&) { recorder = nullptr; });
}

void Simulation::setTickObserver(TickObserver next)
{
    shared.withState([&](SimState&) { observer = std::move(next); });
}

int Simulation::tickOnce()
{
    const int rate = shared.withState([this](SimState& s) {
        tick(s);
        ++flown;
        // Whole milliseconds: a rate of 500 adds 2.
        simulated += 1000 / s.physicsRate;
        if (recorder)
            recorder->push(flown, simulated, s);
        if (observer)
            observer(flown, simulated, s, s.guardKept);
        return s.physicsRate;
    });
    // Emitted after the lock is released, so a directly connected slot can take it.
    emit ticked();
    return rate;
}
