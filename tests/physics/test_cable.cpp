#include "stepping_search.h"
#include "steps.h"

#include <QtTest>

#include <cmath>

namespace {

// Tethered craft under the default 15 m mast and 70 m cable.
SimState tetheredAt(double x, double y, double z)
{
    SimState s;
    s.cableConnected = true;
    s.positionX = x;
    s.positionY = y;
    s.positionZ = z;
    return s;
}

} // namespace

// The tether step.
class TestCable : public QObject {
    Q_OBJECT

private slots:
    // (20, 0, 15): h = 0, l = 20, r = 3.5; 30 697 steps to u ≈ 3.0697.
    void worked()
    {
        SimState s = tetheredAt(20, 0, 15);
        stepCable(s);
        std::int64_t steps = 0;
        const double u = steppingSearch(3.5, s.sinhSearchStep, s.sinhSearchLimit, &steps);
        QCOMPARE(steps, std::int64_t(30697));
        QCOMPARE(s.cableHeightDiff, 0.0);
        QCOMPARE(s.cableSpan, 20.0);
        QVERIFY(s.catenaryParam == 20 / (2 * u));
        QVERIFY(std::fabs(s.catenaryParam - 3.258) < 0.0005);
        QCOMPARE(s.cableVertexOffset, 10.0);
        QVERIFY(std::fabs(s.cableWeightPerMetre - 0.848) < 0.0005);
        QVERIFY(std::fabs(s.cableHorizForce - 2.76) < 0.005);
        QCOMPARE(s.cableTension, (s.cableSag + s.catenaryParam) * s.cableWeightPerMetre);
        QCOMPARE(s.cableVertForce, s.cableTension - s.cableHorizForce);
        QCOMPARE(s.cableDirX, 1.0);
        QVERIFY(std::fabs(s.cableDirY) < 1e-15);
    }

    void directionPointsFromTheMastToTheCraft_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("dirX");
        QTest::addColumn<double>("dirY");
        QTest::newRow("(-3, -4)") << -3.0 << -4.0 << -0.6 << -0.8;
        QTest::newRow("(3, 4)") << 3.0 << 4.0 << 0.6 << 0.8;
        QTest::newRow("(-20, 0)") << -20.0 << 0.0 << -1.0 << 0.0;
        QTest::newRow("(0, -5)") << 0.0 << -5.0 << 0.0 << -1.0;
    }

    void directionPointsFromTheMastToTheCraft()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, dirX);
        QFETCH(double, dirY);
        SimState s = tetheredAt(x, y, 10);
        stepCable(s);
        QVERIFY(std::fabs(s.cableDirX - dirX) < 1e-15);
        QVERIFY(std::fabs(s.cableDirY - dirY) < 1e-15);
    }

    void cableFeedsTheMotors()
    {
        SimState s = tetheredAt(2, 0, 0.1056);
        for (MotorRecord& m : s.motors)
            m.energyWh = 3;
        stepCable(s);
        for (const MotorRecord& m : s.motors)
            QCOMPARE(m.energyWh, 0.0);
    }

    // Where the catenary does not exist the shape and forces keep their last values; r exactly 1 is a
    // straight cable and takes the first search step.
    void degenerateGeometry_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("z");
        QTest::addColumn<double>("length");
        QTest::addColumn<bool>("keepsLast");
        QTest::newRow("|h| > L: above") << 5.0 << 100.0 << 70.0 << true;
        QTest::newRow("|h| > L: below a high mast") << 5.0 << 0.1056 << 10.0 << true;
        QTest::newRow("|h| = L") << 0.5 << 85.0 << 70.0 << true;
        QTest::newRow("l = 0") << 0.0 << 10.0 << 70.0 << true;
        QTest::newRow("L = 0") << 5.0 << 15.0 << 0.0 << true;
        QTest::newRow("L negative") << 5.0 << 15.0 << -70.0 << true;
        QTest::newRow("r exactly 1") << 70.0 << 15.0 << 70.0 << false;
    }

    void degenerateGeometry()
    {
        QFETCH(double, x);
        QFETCH(double, z);
        QFETCH(double, length);
        QFETCH(bool, keepsLast);
        SimState s = tetheredAt(20, 0, 15);
        stepCable(s);
        const SimState last = s;
        s.positionX = x;
        s.positionY = 0;
        s.positionZ = z;
        s.cableLength = length;
        stepCable(s);
        QCOMPARE(s.cableHeightDiff, z - 15);
        QCOMPARE(s.cableSpan, x);
        if (keepsLast) {
            QVERIFY(s.catenaryParam == last.catenaryParam);
            QVERIFY(s.cableHorizForce == last.cableHorizForce);
            QVERIFY(s.cableVertForce == last.cableVertForce);
            QVERIFY(s.cableSag == last.cableSag);
        } else {
            QVERIFY(s.catenaryParam == x / (2 * s.sinhSearchStep));
            QVERIFY(std::isfinite(s.cableVertForce));
        }
        for (int i = 0; i < 100; ++i) {
            tick(s);
            QVERIFY(std::isfinite(s.catenaryParam) && std::isfinite(s.cableHorizForce)
                && std::isfinite(s.cableVertForce) && std::isfinite(s.cableDirX) && std::isfinite(s.cableDirY)
                && std::isfinite(s.positionX) && std::isfinite(s.velocityX));
        }
    }
};

QTEST_APPLESS_MAIN(TestCable)
#include "test_cable.moc"
