#include "Physics.h"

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

        // The lock covers the tick's steps only, never the wait, so the GUI can write parameters and
        // copy snapshots between ticks. The repaint request goes out after the lock is released.
        const int rate = tickOnce();

        QThread::msleep(pacingWaitMs(rate, timer.elapsed()));
        emit time_HZ(int(timer.elapsed()));
    }
}
