#pragma once

#include <QObject>

#include <atomic>

class Construct3D;
class FlightRecorder;

// The worker: runs the tick loop in its own thread at the physics rate.
class Physics : public QObject {
    Q_OBJECT

public:
    explicit Physics(QObject* parent = nullptr);

    Construct3D* view = nullptr;       // holds the record; not owned
    std::atomic<bool> running {false}; // written by the GUI thread, polled before every tick

    // Guarded by the record's lock: the ticks flown since the window opened and the simulated
    // time they took (ms, counted as the runner counts it), and the recorder that takes the
    // record after every tick while a flight is recorded (not owned).
    long long ticksFlown = 0;
    long long simulatedMs = 0;
    FlightRecorder* recorder = nullptr;

    // The pacing wait after a tick: one period (1000 / rate, an integer
    // quotient) less the work, but at least 1 ms so the worker always yields.
    static int pacingWaitMs(int rate, qint64 elapsedMs);

signals:
    void time_HZ(int ms); // one tick's wall time: work plus pacing wait

public slots:
    void Dinamika(); // the tick loop; returns once running is cleared
};
