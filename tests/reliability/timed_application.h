#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QString>
#include <QThread>
#include <QWidget>

// Times the delivery of every event in the GUI thread: the longest is the longest the window was
// unresponsive. Paint events of the view are kept apart as frames.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    QWidget* view = nullptr;
    qint64 slowestFrameNs = 0;
    qint64 slowestEventNs = 0;
    long frames = 0;
    QString slowestEvent; // event type and receiver class of the slowest delivery
    QString lastInput;    // the input changed last, to blame slow frames on
    QString slowestFrameAfter;

    bool notify(QObject* receiver, QEvent* event) override
    {
        // The worker's own event loop comes through here too; only the GUI thread is timed.
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        // Everything the report names is read before the delivery: a receiver may delete itself
        // in its own event (a deferred delete, a window closed with WA_DeleteOnClose). The class
        // name is the meta-object's static text, which outlives the object.
        const int type = int(event->type());
        const char* receiverClass = receiver->metaObject()->className();
        const bool paint = receiver == view && type == QEvent::Paint;
        QElapsedTimer t;
        t.start();
        const bool done = QApplication::notify(receiver, event);
        const qint64 ns = t.nsecsElapsed();
        if (paint) {
            if (ns > slowestFrameNs) {
                slowestFrameNs = ns;
                slowestFrameAfter = lastInput;
            }
            ++frames;
        }
        if (ns > slowestEventNs) {
            slowestEventNs = ns;
            slowestEvent = QStringLiteral("type %1 to %2 after %3")
                               .arg(type)
                               .arg(QLatin1String(receiverClass), lastInput);
        }
        return done;
    }

    // From now on: the start-up (first show, GL set-up) is not what is measured.
    void resetTimings()
    {
        slowestFrameNs = slowestEventNs = 0;
        frames = 0;
        slowestEvent.clear();
    }
};
