#include "Physics.h"

#include "Construct3D.h"
#include "flightrecorder.h"
#include "steps.h"

#include <QElapsedTimer>
#include <QThread>

Physics::Physics(QObject* parent)
    : QObject(parent)
{ }

int Physics::pacingWaitMs(int rate, qint64 elapsedMs)
{
    const qint64 wait = 1000 / rate - elapsedMs;
    return wait > 0 ? int(wait) : 1;
}

void Physics::Dinamika()
{
    while (running.load()) {
        QElapsedTimer timer;
        timer.start();

        // The lock covers the tick's steps only, never the wait, so the GUI
        // can write parameters and copy snapshots between ticks.
        const int rate = view->record().withState([this](SimState& s) {
            tick(s);
            ++ticksFlown;
            simulatedMs += 1000 / s.physicsRate;
            if (recorder)
                recorder->push(ticksFlown, simulatedMs, s);
            return s.physicsRate;
        });

        // Queued to the GUI thread by name: the call carries no data of ours
        // across the threads, only Qt's own event, which Qt synchronises.
        QMetaObject::invokeMethod(view, "update", Qt::QueuedConnection);

        QThread::msleep(pacingWaitMs(rate, timer.elapsed()));
        emit time_HZ(int(timer.elapsed()));
    }
}
