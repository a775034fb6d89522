#include "MainWindow.h"
#include "Physics.h"
#include "Simulation.h"
#include "named_widgets.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>

// The worker loop: pacing, stopping, restarting and shutdown. Where a test needs to know that
// nothing more happens, it waits for the worker to leave its loop (a call queued behind it returns),
// never for a while.
using testkit::panelWidget;

class TestWorker : public QObject {
    Q_OBJECT

    // Returns once every call queued to the worker so far, tick loops included, has returned; what
    // the worker wrote or emitted before is then visible here.
    static void drain(Simulation& sim)
    {
        QMetaObject::invokeMethod(
            sim.worker(), [] {}, Qt::BlockingQueuedConnection);
    }

    // Runs `f` in the worker's thread inside every tick, after the steps and before the pacing wait
    // and the tick's report (`ticked` is sent there).
    template <class F> static void duringEveryTick(Simulation& sim, F f)
    {
        connect(&sim, &Simulation::ticked, &sim, f, Qt::DirectConnection);
    }

private slots:
    void pacingWait_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<int>("wait");
        QTest::newRow("light tick at 50 Hz") << 50 << 3 << 17;
        QTest::newRow("exactly one period") << 50 << 20 << 1;
        QTest::newRow("overlong tick still yields") << 50 << 25 << 1;
        QTest::newRow("1 Hz") << 1 << 0 << 1000;
        QTest::newRow("40 Hz, 25 ms period") << 40 << 5 << 20;
    }
    void pacingWait()
    {
        QFETCH(int, rate);
        QFETCH(int, elapsed);
        QFETCH(int, wait);
        QCOMPARE(Physics::pacingWaitMs(rate, elapsed), wait);
    }

    // Every tick is counted, asks once for a repaint and reports at least one period of wall time.
    void reportsAtLeastOnePeriodPerTick()
    {
        Simulation sim;
        QSignalSpy reports(sim.worker(), &Physics::time_HZ);
        QSignalSpy repaints(&sim, &Simulation::ticked);
        std::atomic<int> ticks {0}; // counted in the worker thread
        duringEveryTick(sim, [&sim, &ticks] {
            if (++ticks == 5)
                sim.stop();
        });
        sim.start();
        drain(sim);
        QCOMPARE(reports.count(), 5);
        QCOMPARE(repaints.count(), 5);
        QCOMPARE(sim.ticksFlown(), 5LL);
        QCOMPARE(sim.simulatedMs(), 5LL * 20);
        for (const QList<QVariant>& report : reports)
            QVERIFY2(report.at(0).toInt() >= 19, qPrintable(QString::number(report.at(0).toInt())));
    }

    void stopDuringATickGivesThatTicksReportOnly()
    {
        Simulation sim;
        QSignalSpy reports(sim.worker(), &Physics::time_HZ);
        duringEveryTick(sim, [&sim] { sim.stop(); });
        sim.start();
        drain(sim); // the loop has returned
        QCOMPARE(reports.count(), 1);
        QCOMPARE(sim.ticksFlown(), 1LL);
    }

    // Stop, then start, while the first tick runs: the loop simply goes on, and the second start,
    // delivered after the final stop, finds the flag clear and returns without ticking.
    void stopThenStartInOneTickKeepsOneLoop()
    {
        Simulation sim;
        QSignalSpy reports(sim.worker(), &Physics::time_HZ);
        std::atomic<int> ticks {0}; // counted in the worker thread
        duringEveryTick(sim, [&sim, &ticks] {
            const int tick = ++ticks;
            if (tick == 1) {
                sim.stop();
                sim.start(); // the second call waits in the worker's queue
            } else if (tick == 3) {
                sim.stop();
            }
        });
        sim.start();
        drain(sim); // queued before the second call: the first loop has returned
        drain(sim); // the second call has returned too
        QCOMPARE(ticks.load(), 3);
        QCOMPARE(reports.count(), 3);
        QCOMPARE(sim.ticksFlown(), 3LL);
        QVERIFY(!sim.running());
    }

    void startButtonTogglesTheLoopAndItsCaption()
    {
        MainWindow window;
        Simulation& sim = window.simulation();
        QSignalSpy reports(sim.worker(), &Physics::time_HZ);
        QCOMPARE(panelWidget<QPushButton>(window, panelwidget::startStop)->text(), QStringLiteral("Запуск"));
        QTest::mouseClick(panelWidget<QPushButton>(window, panelwidget::startStop), Qt::LeftButton);
        QCOMPARE(
            panelWidget<QPushButton>(window, panelwidget::startStop)->text(), QStringLiteral("Остановить"));
        QVERIFY(sim.running());
        QTRY_VERIFY_WITH_TIMEOUT(sim.ticksFlown() >= 2, 3000);
        QTest::mouseClick(panelWidget<QPushButton>(window, panelwidget::startStop), Qt::LeftButton);
        QCOMPARE(panelWidget<QPushButton>(window, panelwidget::startStop)->text(), QStringLiteral("Запуск"));
        QVERIFY(!sim.running());
        drain(sim); // the loop has returned: nothing ticks any more
        const long long flown = sim.ticksFlown();
        QCOMPARE(reports.count(), int(flown));
        QCoreApplication::processEvents(); // the window takes up the last reports
        drain(sim);
        QCOMPARE(sim.ticksFlown(), flown);
        // Started again, it flies on from the same record.
        QTest::mouseClick(panelWidget<QPushButton>(window, panelwidget::startStop), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(sim.ticksFlown() > flown, 3000);
    }

    // Closing the window while its simulation runs: by the time the view it repaints (a child of the
    // window, destroyed last) goes, the worker has finished its last tick and its thread has ended.
    // The simulation, which outlives the window, keeps the record with every tick flown, each of
    // them reported, and ticks no more.
    void closingWhileRunningStopsTheWorkerFirst()
    {
        for (int round = 0; round < 5; ++round) {
            Simulation sim;
            auto* window = new MainWindow(sim);
            window->show();
            QSignalSpy reports(sim.worker(), &Physics::time_HZ);
            QTest::mouseClick(panelWidget<QPushButton>(*window, panelwidget::startStop), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(sim.ticksFlown() >= 1, 3000);
            QVERIFY(sim.workerThread()->isRunning());
            bool stoppedFirst = false;
            connect(panelWidget<QWidget>(*window, panelwidget::view), &QObject::destroyed, this,
                [&] { stoppedFirst = sim.workerThread()->isFinished() && !sim.running(); });
            delete window;
            QVERIFY(stoppedFirst);
            const long long flown = sim.ticksFlown();
            QCOMPARE(reports.count(), int(flown));
            QCoreApplication::processEvents(); // reports queued to the gone window are dropped
            QCOMPARE(sim.ticksFlown(), flown);
            QVERIFY(sim.record().snapshot().flightTime > QTime(0, 0));
        }
    }
};

QTEST_MAIN(TestWorker)
#include "test_worker.moc"
