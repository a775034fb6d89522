#include "MainWindow.h"
#include "named_widgets.h"

#include "Physics.h"
#include "Simulation.h"
#include "record_probe.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

#include <random>

// Start/stop and closing the window while the worker is busy: no crash, no leak (run under the
// address sanitizer), and never more than one tick loop.
using testkit::panelWidget;

class TestLifecycle : public QObject {
    Q_OBJECT

    static int ticksSoFar(const SharedRecord& record)
    {
        const SimState s = record.snapshot();
        return QTime(0, 0).msecsTo(s.flightTime) / (1000 / s.physicsRate);
    }

    // Processes events for about `ms` milliseconds, without QTest::qWait's 10 ms naps.
    static void pump(int ms)
    {
        QElapsedTimer t;
        t.start();
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        while (t.elapsed() < ms);
    }

    // Processes events until `done` holds; false after `timeoutMs`.
    template <class F> static bool pumpUntil(F done, int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return true;
    }

    // Returns once every call queued to the worker so far, tick loops included, has returned.
    static void drainWorker(MainWindow& w)
    {
        QMetaObject::invokeMethod(
            w.simulation().worker(), [] {}, Qt::BlockingQueuedConnection);
    }

private slots:
    void thousandToggles()
    {
        // Not shown: the toggles are about the loop, and a software-drawn frame per tick would
        // only slow them down. The closes below run with the view drawing.
        MainWindow w;
        const SharedRecord& record = w.simulation().record();
        std::mt19937 random(7);
        std::uniform_int_distribution<int> pause(0, 3); // ms: some toggles land between ticks, some race them

        QElapsedTimer wall;
        wall.start();
        for (int i = 0; i < 1000; ++i) {
            panelWidget<QPushButton>(w, panelwidget::startStop)->click();
            QCOMPARE(w.simulation().worker()->running.load(), i % 2 == 0);
            QCOMPARE(panelWidget<QPushButton>(w, panelwidget::startStop)->text(),
                i % 2 == 0 ? QStringLiteral("Остановить") : QStringLiteral("Запуск"));
            pump(pause(random));
        }
        drainWorker(w);
        const qint64 elapsed = wall.elapsed();

        // One loop ticks at most once per 20 ms period (a tick never takes less than its period,
        // less the millisecond the timer rounds away); two loops would tick twice as often.
        const int ticks = ticksSoFar(record);
        QVERIFY(ticks > 0);
        QVERIFY2(ticks <= elapsed / 19 + 1,
            qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(elapsed)));

        // Stopped, with the queue drained: no loop is left behind, so a call queued now returns
        // with no tick before it.
        QVERIFY(!w.simulation().running());
        drainWorker(w);
        QCOMPARE(ticksSoFar(record), ticks);
        qInfo("1000 toggles in %lld ms, %d ticks", elapsed, ticks);
    }

    void closeInTheMiddleOfATick()
    {
        int closedInTick = 0;
        for (int i = 0; i < 100; ++i) {
            auto* w = new MainWindow;
            w->setAttribute(Qt::WA_DeleteOnClose);
            QPointer<MainWindow> alive(w);
            w->show();
            QVERIFY(pumpUntil([&] { return w->isVisible() && w->windowHandle()->isExposed(); }, 5000));
            SharedRecord& record = w->simulation().record();
            if (i % 2) // half of them with the tether, whose step is the longest
                testkit::inputWidget<QAbstractButton>(*w, "cableConnected")->click();
            panelWidget<QPushButton>(*w, panelwidget::startStop)->click();
            QVERIFY(pumpUntil([&] { return ticksSoFar(record) > 0; }, 5000));

            // Wait until the worker holds the record's lock, i.e. is inside a tick's steps, and
            // close right then; give up after a few periods and close anyway.
            QElapsedTimer spin;
            spin.start();
            bool inTick = false;
            while (!inTick && spin.elapsed() < 100) {
                if (RecordProbe::lock(record).try_lock())
                    RecordProbe::lock(record).unlock();
                else
                    inTick = true;
            }
            closedInTick += inTick;
            w->close();
            QVERIFY(pumpUntil([&] { return alive.isNull(); }, 5000));
        }
        qInfo("100 closes, %d of them while the worker held the record", closedInTick);
        QVERIFY(closedInTick > 0);
    }
};

QTEST_MAIN(TestLifecycle)
#include "test_lifecycle.moc"
