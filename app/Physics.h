#pragma once

#include <QObject>

#include <atomic>

class Simulation;

// The worker: runs the tick loop in its own thread at the physics rate.
class Physics : public QObject {
    Q_OBJECT

public:
    explicit Physics(QObject* parent = nullptr);

    Simulation* simulation = nullptr;  // the record it ticks and who repaints after a tick; not owned
    std::atomic<bool> running {false}; // written by the GUI thread, polled before every tick

    // The pacing wait after a tick: one period (1000 / rate, an integer
    // quotient) less the work, but at least 1 ms so the worker always yields.
    static int pacingWaitMs(int rate, qint64 elapsedMs);

signals:
    void time_HZ(int ms); // one tick's wall time: work plus pacing wait

public slots:
    void Dinamika(); // the tick loop; returns once running is cleared
};
