#include "invariants.h"
#include "steps.h"

#include <QtTest>

// The attitude is turned by rotations every tick and never re-orthonormalised, so rounding must
// not pile up: after a million ticks of steady spin M·Mᵀ is still what it was at the start.
class TestDrift : public QObject {
    Q_OBJECT

private slots:
    void steadySpin_data()
    {
        QTest::addColumn<double>("wx");
        QTest::addColumn<double>("wy");
        QTest::addColumn<double>("wz");
        // rad per tick; 0.05 rad per tick is 2.5 rad/s at 50 Hz
        QTest::newRow("about X only") << 0.013 << 0.0 << 0.0;
        QTest::newRow("about all three axes") << 0.013 << -0.021 << 0.034;
        QTest::newRow("fast tumble") << 0.4 << 0.3 << -0.5;
    }
    void steadySpin()
    {
        QFETCH(double, wx);
        QFETCH(double, wy);
        QFETCH(double, wz);

        // Free flight far above the ground with nothing acting on the spin: no motors, gravity,
        // drag or controller.
        SimState s;
        s.gravityEnabled = false;
        s.airDragEnabled = false;
        s.stabilizationEnabled = false;
        s.positionZ = 1000;
        s.angVelX = wx;
        s.angVelY = wy;
        s.angVelZ = wz;
        const std::array<double, 9> start = s.attitude;

        double worst = 0;
        for (int t = 0; t < 1000000; ++t) {
            tick(s);
            if (t % 1000 == 999) {
                worst = std::max(worst, testkit::gramDrift(s.attitude, start));
                QString bad;
                QVERIFY2(testkit::allFinite(s, &bad), qPrintable(bad));
            }
        }
        QCOMPARE(s.angVelX, wx); // the spin really stayed constant
        QCOMPARE(s.angVelY, wy);
        QCOMPARE(s.angVelZ, wz);
        QVERIFY(s.attitude != start);
        qInfo("largest |M·Mt - M0·M0t| over 1e6 ticks: %.3g", worst);
        QVERIFY2(worst < 1e-9, qPrintable(QString::number(worst)));
    }
};

QTEST_APPLESS_MAIN(TestDrift)
#include "test_drift.moc"
