#pragma once

#include <QObject>

#include <atomic>
#include <functional>

// The worker: runs the tick loop in its own thread at the physics rate.
class Physics : public QObject {
    Q_OBJECT

public:
    explicit Physics(QObject* parent = nullptr);

    // One tick of the simulation that owns the worker, returning the physics rate it ran at, in
    // ticks per second; set before the worker's thread starts.
    std::function<int()> tickOnce;
    std::atomic<bool> running {false}; // written by the GUI thread, polled before every tick

    // The pacing wait after a tick: one period (1000 / rate, an integer
    // quotient) less the work, but at least 1 ms so the worker always yields.
    static int pacingWaitMs(int rate, qint64 elapsedMs);

signals:
    void time_HZ(int ms); // one tick's wall time: work plus pacing wait

public slots:
    void Dinamika(); // the tick loop; returns once running is cleared
};
