#include "cable.h"
#include "cable_shape.h"
#include "stepping_search.h"
#include "steps.h"
#include "tether_power.h"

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

    // Where the catenary does not exist the cable pulls with nothing and the last shape stays for the
    // read-outs and the drawing; r exactly 1 is a straight cable and takes the first search step. The
    // weight per metre is stored in every tick.
    void degenerateGeometry_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("z");
        QTest::addColumn<double>("length");
        QTest::addColumn<bool>("noShape");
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
        QFETCH(bool, noShape);
        SimState s = tetheredAt(20, 0, 15);
        stepCable(s);
        const SimState last = s;
        s.positionX = x;
        s.positionY = 0;
        s.positionZ = z;
        s.cableLength = length;
        s.cableWeightPerMetre = 0;
        stepCable(s);
        QCOMPARE(s.cableHeightDiff, z - 15);
        QCOMPARE(s.cableSpan, x);
        QCOMPARE(s.cableWeightPerMetre, last.cableWeightPerMetre);
        if (noShape) {
            QCOMPARE(s.cableHorizForce, 0.0);
            QCOMPARE(s.cableVertForce, 0.0);
            QCOMPARE(s.cableTension, 0.0);
            QVERIFY(s.catenaryParam == last.catenaryParam);
            QVERIFY(s.cableSag == last.cableSag);
            QVERIFY(s.cableVertexOffset == last.cableVertexOffset);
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

    // Out of the wind the record's one pull on the craft, which the motion step takes, is the
    // model's H along the direction and V down, to the bit (a zero's sign included), wherever the
    // craft is and whatever shape the cable takes; the mast top feels H the other way.
    void stillAirPullIsTheModels_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("z");
        QTest::addColumn<bool>("physical");
        QTest::addColumn<bool>("calmWind"); // the wind on at 0 m/s, the cable without drag: no cable in wind
        QTest::newRow("free, on the X axis") << 20.0 << 0.0 << 15.0 << false << false;
        QTest::newRow("free, behind the mast") << -3.0 << -4.0 << 8.0 << false << false;
        QTest::newRow("out of reach") << 5.0 << 0.0 << 100.0 << false << false;
        QTest::newRow("straight above the mast foot") << 0.0 << 0.0 << 30.0 << false << false;
        QTest::newRow("physical, on the ground") << 50.0 << 10.0 << 10.0 << true << false;
        QTest::newRow("physical, slack") << 10.0 << 0.0 << 10.0 << true << false;
        QTest::newRow("calm wind") << 20.0 << 5.0 << 15.0 << false << true;
    }

    void stillAirPullIsTheModels()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, z);
        QFETCH(bool, physical);
        QFETCH(bool, calmWind);
        SimState s = tetheredAt(20, 0, 15);
        stepCable(s); // a direction and a pull to keep where there is none
        s.positionX = x;
        s.positionY = y;
        s.positionZ = z;
        s.cableGroundContact = physical;
        s.windEnabled = calmWind;
        s.windSpeed = 0;
        if (calmWind)
            s.cableDragCoefficient = 0;
        stepCable(s);
        QVERIFY(!s.cableWindActive);
        const auto same = [](double a, double b) { return a == b && std::signbit(a) == std::signbit(b); };
        const double H = s.cableHorizForce;
        QVERIFY(same(s.cableForceX, -H * s.cableDirX));
        QVERIFY(same(s.cableForceY, -H * s.cableDirY));
        QVERIFY(same(s.cableForceZ, -s.cableVertForce));
        QVERIFY(same(s.cableMastForceX, H * s.cableDirX));
        QVERIFY(same(s.cableMastForceY, H * s.cableDirY));

        // The motion step takes that pull: the stored velocities point against the motion.
        SimState pulled = s;
        pulled.cableForceX = 3;
        pulled.cableForceY = -2;
        pulled.cableForceZ = 5;
        pulled.gravityEnabled = false;
        pulled.airDragEnabled = false;
        pulled.stabilizationEnabled = false;
        SimState unpulled = pulled;
        unpulled.cableForceX = unpulled.cableForceY = unpulled.cableForceZ = 0;
        stepMotion(pulled);
        stepMotion(unpulled);
        const double perTick2 = pulled.massTotal * pulled.physicsRate * pulled.physicsRate;
        QVERIFY(std::fabs(pulled.velocityX - unpulled.velocityX + 3 / perTick2) < 1e-12);
        QVERIFY(std::fabs(pulled.velocityY - unpulled.velocityY - 2 / perTick2) < 1e-12);
        QVERIFY(std::fabs(pulled.velocityZ - unpulled.velocityZ + 5 / perTick2) < 1e-12);
    }

    // A pull kept from the last sound tick would go on accelerating a craft that the length limit
    // holds: on the floor 30 m out, with the mast raised to 100 m after one tick at 15 m, the
    // horizontal velocity must not build up (it did, to 3 m/s in 500 ticks).
    void noStalePullBeyondReach()
    {
        SimState s = tetheredAt(30, 0, 0.1056);
        s.stabilizationEnabled = false;
        tick(s);
        QVERIFY(s.cableHorizForce > 0);
        s.mastHeight = 100;
        tick(s);
        const double start = std::fabs(s.velocityX);
        for (int i = 0; i < 500; ++i)
            tick(s);
        QCOMPARE(s.cableHorizForce, 0.0);
        QVERIFY2(std::fabs(s.velocityX) <= start, qPrintable(QString::number(s.velocityX * s.physicsRate)));
    }

    // The physical cable under the option: 10 m beside the mast at 10 m the cable lies on the ground
    // and pulls with the weight of its hanging part (the free catenary pulls about three times that);
    // farther out it touches down and the pull is the true vertical component.
    void physicalCable_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("z");
        QTest::newRow("slack, 10 m out at 10 m") << 10.0 << 10.0;
        QTest::newRow("on the ground, 50 m out") << 50.0 << 10.0;
        QTest::newRow("free, high") << 30.0 << 50.0;
        QTest::newRow("straight above the mast foot") << 0.0 << 30.0;
    }

    void physicalCable()
    {
        QFETCH(double, x);
        QFETCH(double, z);
        SimState s = tetheredAt(x, 0, z);
        s.cableGroundContact = true;
        stepCable(s);
        const double w = s.cableWeightPerMetre;
        const CableShape expected = solveCableOnGround({s.mastHeight, z, x, s.cableLength, w});
        QVERIFY(expected.regime != CableRegime::OutOfDomain);
        QCOMPARE(s.cableHorizForce, expected.horizForce);
        QCOMPARE(s.cableVertForce, expected.vertForce);
        QCOMPARE(s.cableTension, expected.tension);
        QCOMPARE(s.cableMastTension, expected.mastTension);
        QCOMPARE(s.cableGroundLength, expected.groundLength);
        QCOMPARE(s.cableTouchdownMast, expected.touchdownMast);
        QCOMPARE(s.cableTouchdownCraft, expected.touchdownCraft);
        if (expected.regime == CableRegime::Slack)
            QCOMPARE(s.cableTension, w * z);
        if (expected.regime == CableRegime::Slack && x > 0) {
            SimState free = tetheredAt(x, 0, z);
            stepCable(free);
            QVERIFY(free.cableTension > 3 * s.cableTension);
        }
    }

    // The height along the span from what the step leaves in the record (what the drawing follows)
    // runs from the mast top to the craft through the lowest point, and for the physical cable lies on its
    // solved shape, with the stretch between the touchdown points on the ground.
    void heightAlongTheSpan_data()
    {
        QTest::addColumn<bool>("physical");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("z");
        QTest::newRow("free, level with the mast top") << false << 20.0 << 15.0;
        QTest::newRow("free, low and far") << false << 60.0 << 2.0;
        QTest::newRow("free, above the mast top") << false << 10.0 << 40.0;
        QTest::newRow("physical, slack") << true << 10.0 << 10.0;
        QTest::newRow("physical, on the ground") << true << 50.0 << 10.0;
        QTest::newRow("physical, free and high") << true << 30.0 << 50.0;
    }

    void heightAlongTheSpan()
    {
        QFETCH(bool, physical);
        QFETCH(double, x);
        QFETCH(double, z);
        SimState s = tetheredAt(x, 0, z);
        s.cableGroundContact = physical;
        stepCable(s);
        const double mastEnd = s.cableVertexOffset - s.cableSpan; // from the lowest point
        // The free catenary's root is the search's multiple of its step: it meets the mast top to
        // within what one step changes; the physical cable's root is exact.
        const double tolerance = physical ? 1e-9 : 0.01; // m
        const auto near = [&](double a, double b) { return std::fabs(a - b) <= tolerance; };
        if (!physical || s.catenaryParam > 0) {
            QVERIFY2(near(cableHeightFromLowest(s, mastEnd), s.mastHeight),
                qPrintable(QString::number(cableHeightFromLowest(s, mastEnd), 'g', 17)));
            QVERIFY(near(cableHeightFromLowest(s, s.cableVertexOffset), z));
        }
        if (!physical) {
            QCOMPARE(cableHeightFromLowest(s, 0), z - s.cableSag);
            return;
        }
        const CableEnds ends {s.mastHeight, z, x, s.cableLength, s.cableWeightPerMetre};
        const CableShape shape = solveCableOnGround(ends);
        for (int i = 0; i <= 10; ++i) {
            const double t = mastEnd + s.cableSpan * i / 10;
            QCOMPARE(cableHeightFromLowest(s, t),
                cableHeightAt(shape, ends, s.cableSpan - s.cableVertexOffset + t));
        }
        if (shape.regime != CableRegime::Free)
            QCOMPARE(cableHeightFromLowest(
                         s, 0.5 * (s.cableTouchdownMast + s.cableTouchdownCraft) - x + s.cableVertexOffset),
                0.0);
    }

    // The electrics from the motors' power of the tick, through the resistance of the whole cable.
    void tetherElectrics_data()
    {
        QTest::addColumn<double>("resistancePerMetre");
        QTest::addColumn<bool>("brownout");
        QTest::newRow("a 400 V tether, AWG 20 pair") << 0.0666 << false;
        QTest::newRow("a thin tether: 4RP > U0²") << 10.0 << true;
    }

    void tetherElectrics()
    {
        QFETCH(double, resistancePerMetre);
        QFETCH(bool, brownout);
        SimState s = tetheredAt(20, 0, 15);
        s.tetherElectric = true;
        s.tetherResistancePerMetre = resistancePerMetre;
        for (MotorRecord& m : s.motors)
            m.enabled = true;
        tick(s);
        double power = 0;
        for (const MotorRecord& m : s.motors)
            power += m.powerPerTick;
        power *= s.physicsRate;
        QVERIFY(power > 1000);
        const TetherPower p = tetherPower(
            s.tetherSupplyVoltage, resistancePerMetre * s.cableLength, power, s.tetherMinCraftVoltage);
        QCOMPARE(s.tetherCurrent, p.current);
        QCOMPARE(s.tetherCraftVoltage, p.craftVoltage);
        QCOMPARE(s.tetherLoss, p.loss);
        QCOMPARE(s.tetherGroundPower, p.groundPower);
        QCOMPARE(s.tetherEfficiency, p.efficiency);
        QCOMPARE(s.tetherBrownout, brownout);
    }
};

QTEST_APPLESS_MAIN(TestCable)
#include "test_cable.moc"
