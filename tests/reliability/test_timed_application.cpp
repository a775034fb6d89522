#include "timed_application.h"

#include <QPointer>
#include <QTimer>
#include <QtTest>

// The stress's event timing: it names the slowest delivery, whose receiver may be gone by the
// time the delivery returns.
class TestTimedApplication : public QObject {
    Q_OBJECT

private slots:
    void receiverDeletedByItsOwnEvent()
    {
        auto& app = static_cast<TimedApplication&>(*QCoreApplication::instance());
        app.resetTimings();
        app.lastInput = QStringLiteral("deleteLater");
        QPointer<QTimer> doomed = new QTimer;
        doomed->deleteLater();
        // The first delivery after the reset is the slowest so far, so it is the one reported;
        // the object is deleted inside it.
        QCoreApplication::sendPostedEvents(doomed, QEvent::DeferredDelete);
        QVERIFY(doomed.isNull());
        QCOMPARE(app.slowestEvent,
            QStringLiteral("type %1 to QTimer after deleteLater").arg(int(QEvent::DeferredDelete)));
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // no window is shown
    TimedApplication app(argc, argv);
    TestTimedApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_timed_application.moc"
