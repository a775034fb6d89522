/*
 * Checks the steady current, craft voltage, cable loss, supply power and efficiency that
 * tetherPower returns for a given supply voltage, cable resistance and craft power. Each test slot
 * runs once per row of its _data partner, first against worked solutions, then at the edge of what
 * the cable can deliver, then on inputs that have no meaningful answer. The slots share no state,
 * so rows can be added or run singly.
 */
#include "tether_power.h"

#include <QtTest>

#include <cmath>
#include <limits>

// Power through the tether's resistance.
class TestTetherPower : public QObject {
    Q_OBJECT

private slots:
    // U₀ = 400 V, R = 4 Ω, P = 1900 W: 4I² − 400I + 1900 = 0 has the roots 5 and 95; the craft runs at
    // the smaller, 5 A at 380 V, with 100 W lost in the cable and 2000 W drawn from the supply.
    void byHand_data()
    {
        QTest::addColumn<double>("supply");
        QTest::addColumn<double>("resistance");
        QTest::addColumn<double>("power");
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("voltage");
        QTest::addColumn<double>("loss");
        QTest::newRow("400 V, 4 Ω, 1900 W") << 400.0 << 4.0 << 1900.0 << 5.0 << 380.0 << 100.0;
        // With R = 0 the quadratic loses its square term and dividing by 2R is impossible; the
        // current is simply 1900 / 400 = 4.75 A.
        QTest::newRow("no resistance") << 400.0 << 0.0 << 1900.0 << 4.75 << 400.0 << 0.0;
        // Both roots meet here, at U₀ / 2R = 400 / 8 = 50 A, and as much power is lost in the
        // cable as reaches the craft.
        QTest::newRow("at the limit 4RP = U0²") << 400.0 << 4.0 << 10000.0 << 50.0 << 200.0 << 10000.0;
        QTest::newRow("nothing drawn") << 400.0 << 4.0 << 0.0 << 0.0 << 400.0 << 0.0;
        // Negative power reverses the current: 4I² − 400I − 2100 = 0 has the roots −5 and 105, and
        // the craft sits 20 V above the supply.
        QTest::newRow("fed back") << 400.0 << 4.0 << -2100.0 << -5.0 << 420.0 << 100.0;
    }

    void byHand()
    {
        QFETCH(double, supply);
        QFETCH(double, resistance);
        QFETCH(double, power);
        QFETCH(double, current);
        QFETCH(double, voltage);
        QFETCH(double, loss);
        const TetherPower p = tetherPower(supply, resistance, power, 0);
        QCOMPARE(p.current, current);
        QCOMPARE(p.craftVoltage, voltage);
        QCOMPARE(p.loss, loss);
        QCOMPARE(p.groundPower, supply * current);
        QVERIFY(p.delivers);
        // With no current the supply power is zero too, so the ratio of powers is undefined and
        // the efficiency is left unchecked.
        if (current != 0)
            QCOMPARE(p.efficiency, voltage / supply);
    }

    // The brown-out begins exactly past 4·R·P = U₀², and wherever the craft's voltage falls below its
    // minimum.
    void brownOut_data()
    {
        QTest::addColumn<double>("power");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<bool>("delivers");
        QTest::newRow("at 4RP = U0²") << 10000.0 << 200.0 << true;
        // The minimum of 0 V keeps the voltage test out of play, so the power limit alone must
        // flip the result.
        QTest::newRow("one ulp past") << std::nextafter(10000.0, 2e4) << 0.0 << false;
        QTest::newRow("far past") << 20000.0 << 0.0 << false;
        QTest::newRow("380 V against a 380 V minimum") << 1900.0 << 380.0 << true;
        QTest::newRow("380 V against a 381 V minimum") << 1900.0 << 381.0 << false;
    }

    void brownOut()
    {
        QFETCH(double, power);
        QFETCH(double, minimum);
        QFETCH(bool, delivers);
        const TetherPower p = tetherPower(400, 4, power, minimum);
        QCOMPARE(p.delivers, delivers);
        // Holds for the failing rows too: past the limit the quadratic has no real root, and a
        // bare square root would give NaN.
        QVERIFY(std::isfinite(p.current) && std::isfinite(p.craftVoltage) && std::isfinite(p.efficiency));
        if (power > 10000) {
            // The most the cable can deliver: half the supply voltage at the craft.
            QCOMPARE(p.current, 50.0);
            QCOMPARE(p.craftVoltage, 200.0);
        }
    }

    void unsoundInputsDeliverNothing_data()
    {
        QTest::addColumn<double>("supply");
        QTest::addColumn<double>("resistance");
        QTest::addColumn<double>("power");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("no supply") << 0.0 << 4.0 << 1900.0;
        QTest::newRow("negative supply") << -400.0 << 4.0 << 1900.0;
        QTest::newRow("negative resistance") << 400.0 << -4.0 << 1900.0;
        // Comparisons with NaN are false, so a plain range check could let it through.
        QTest::newRow("NaN power") << 400.0 << 4.0 << nan;
    }

    void unsoundInputsDeliverNothing()
    {
        QFETCH(double, supply);
        QFETCH(double, resistance);
        QFETCH(double, power);
        const TetherPower p = tetherPower(supply, resistance, power, 0);
        QVERIFY(!p.delivers);
        QCOMPARE(p.current, 0.0);
        QCOMPARE(p.craftVoltage, 0.0);
    }
};

QTEST_APPLESS_MAIN(TestTetherPower)
#include "test_tether_power.moc"
