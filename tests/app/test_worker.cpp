#include "Construct3D.h"
#include "MainWindow.h"
#include "Physics.h"
#include "record_probe.h"
#include "ui_mainwindow.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

// The worker loop: pacing, stopping, restarting and shutdown.
class TestWorker : public QObject {
    Q_OBJECT

    // A worker in its own thread around a view that is never shown.
    struct Rig {
        Construct3D view;
        QThread thread;
        Physics physics;
        Rig()
        {
            physics.moveToThread(&thread);
            thread.start();
            physics.view = &view;
        }
        ~Rig()
        {
            physics.running = false;
            thread.quit();
            thread.wait();
        }
        void start()
        {
            physics.running = true;
            QMetaObject::invokeMethod(&physics, &Physics::Dinamika, Qt::QueuedConnection);
        }
    };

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

    void reportsAtLeastOnePeriodPerTick()
    {
        Rig rig;
        QSignalSpy spy(&rig.physics, &Physics::time_HZ);
        rig.start();
        QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 5, 5000);
        rig.physics.running = false;
        for (const QList<QVariant>& report : spy)
            QVERIFY2(report.at(0).toInt() >= 19, qPrintable(QString::number(report.at(0).toInt())));
    }

    void stopDuringATickGivesThatTicksReportOnly()
    {
        Rig rig;
        QSignalSpy spy(&rig.physics, &Physics::time_HZ);
        {
            // Holding the record's lock keeps the worker inside its first tick.
            std::unique_lock<std::mutex> lock(RecordProbe::lock(rig.view.record()));
            rig.start();
            QTest::qWait(50);
            QCOMPARE(spy.count(), 0);
            rig.physics.running = false;
        }
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 2000);
        QTest::qWait(150);
        QCOMPARE(spy.count(), 1);
    }

    void stopThenStartInOneTickKeepsOneLoop()
    {
        Rig rig;
        QSignalSpy spy(&rig.physics, &Physics::time_HZ);
        {
            std::unique_lock<std::mutex> lock(RecordProbe::lock(rig.view.record()));
            rig.start();
            QTest::qWait(30);
            rig.physics.running = false;
            rig.start(); // the second call waits in the worker's queue
        }
        // The first loop went on; the second call, delivered after the final
        // stop, finds the flag clear and returns without ticking.
        QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 3, 3000);
        rig.physics.running = false;
        QTest::qWait(100);
        const int settled = spy.count();
        QTest::qWait(150);
        QCOMPARE(spy.count(), settled);
    }

    void startButtonTogglesTheLoopAndItsCaption()
    {
        MainWindow window;
        QSignalSpy spy(window.physics, &Physics::time_HZ);
        QCOMPARE(window.ui->pushButton->text(), QStringLiteral("Запуск"));
        QTest::mouseClick(window.ui->pushButton, Qt::LeftButton);
        QCOMPARE(window.ui->pushButton->text(), QStringLiteral("Остановить"));
        QVERIFY(window.physics->running);
        QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 2, 3000);
        QTest::mouseClick(window.ui->pushButton, Qt::LeftButton);
        QCOMPARE(window.ui->pushButton->text(), QStringLiteral("Запуск"));
        QVERIFY(!window.physics->running);
        QTest::qWait(100);
        const int settled = spy.count();
        QTest::qWait(150);
        QCOMPARE(spy.count(), settled);
    }

    void closingWhileRunningStopsTheWorkerFirst()
    {
        for (int round = 0; round < 5; ++round) {
            auto* window = new MainWindow;
            window->show();
            QTest::mouseClick(window->ui->pushButton, Qt::LeftButton);
            QSignalSpy spy(window->physics, &Physics::time_HZ);
            QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 1, 3000);
            QThread* worker = window->thread;
            QVERIFY(worker->isRunning());
            delete window; // must join the worker before the record goes
        }
    }
};

QTEST_MAIN(TestWorker)
#include "test_worker.moc"
