#include "battery.h"
#include "fields.h"
#include "guards.h"
#include "input_corners.h"
#include "invariants.h"
#include "motor_model.h"
#include "steps.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// A record whose pack feeds a constant electrical power, drawn by motor 0 alone.
SimState packAt(double powerW)
{
    SimState s;
    s.batteryPack = true;
    s.motors[0].powerPerTick = powerW / s.physicsRate;
    return s;
}

// A flat open-circuit curve at `volts`, as the user's table.
void flatCurve(SimState& s, double volts)
{
    s.batteryChemistry = userChemistry;
    s.batteryCurvePoints = 2;
    s.batteryCurveSoc[0] = 0;
    s.batteryCurveSoc[1] = 100;
    s.batteryCurveVolts[0] = volts;
    s.batteryCurveVolts[1] = volts;
}

// One cell's open-circuit volts on a built-in curve, interpolated here rather than by the code
// under test.
double tableVolts(int chemistry, double soc)
{
    const CellCurve c = builtInCurve(chemistry);
    if (soc <= c.soc[0])
        return c.volts[0];
    for (int i = 1; i < c.points; ++i)
        if (soc <= c.soc[i])
            return c.volts[i - 1]
                + (c.volts[i] - c.volts[i - 1]) * (soc - c.soc[i - 1]) / (c.soc[i] - c.soc[i - 1]);
    return c.volts[c.points - 1];
}

} // namespace

// The pack's electrics, tick by tick: against the energy counter, an independent integration, the
// energy ledger, the brown-out's edge and every degenerate pack.
class TestBattery : public QObject {
    Q_OBJECT

private slots:
    // Without resistance, on a flat curve and with no reserve, the pack is the specified tank: it is
    // empty at the tick the energy counter reaches the capacity, give or take one.
    void idealPackIsTheEnergyCounter()
    {
        const double power = 2456.0;
        SimState s = packAt(power);
        s.cellResistanceOhm = 0;
        s.batteryReserve = 0;
        const double capacityWh = 1000 * s.batteryMass / s.batteryGramsPerWh;
        const double volts = 3.7;
        flatCurve(s, volts);
        s.cellCapacityAh = capacityWh / (s.cellsSeries * s.cellsParallel * volts);
        QVERIFY(std::fabs(packEnergyWh(s) - capacityWh) < 1e-9 * capacityWh);

        const double perTickWh = power / s.physicsRate / 3600;
        const long long counterTicks = (long long)std::ceil(capacityWh / perTickWh);
        long long ticks = 0;
        while (s.batteryStateOfCharge > 0 && ticks < 10 * counterTicks) {
            stepBattery(s);
            ++ticks;
        }
        QVERIFY2(std::llabs(ticks - counterTicks) <= 1,
            qPrintable(QStringLiteral("pack %1 ticks, counter %2").arg(ticks).arg(counterTicks)));
        QCOMPARE(s.batteryVoltage, s.cellsSeries * volts);
    }

    // A constant-power discharge on each built-in curve against a fourth-order integration of
    // dQ/dt = I(Q) written here, and the time to the reserve that the read-outs predict.
    void constantPowerAgreesWithAnIndependentIntegration_data()
    {
        QTest::addColumn<int>("chemistry");
        QTest::addColumn<double>("power");
        QTest::addColumn<double>("cellResistance");
        QTest::newRow("NMC, hover power") << 0 << 2456.0 << 0.030;
        QTest::newRow("NMC, near 2 C, stiff cells") << 0 << 4200.0 << 0.060;
        QTest::newRow("LiPo, hover power") << 1 << 2456.0 << 0.010;
    }
    void constantPowerAgreesWithAnIndependentIntegration()
    {
        QFETCH(int, chemistry);
        QFETCH(double, power);
        QFETCH(double, cellResistance);
        SimState s = packAt(power);
        s.batteryChemistry = chemistry;
        s.cellResistanceOhm = cellResistance;
        s.cellCutoffVoltage = 0; // the stiff cells sag past the cut-off before the reserve
        const double series = s.cellsSeries;
        const double r = series * cellResistance / s.cellsParallel;
        const double capacityAh = s.cellsParallel * s.cellCapacityAh;
        const auto current = [&](double soc) {
            const double e = series * tableVolts(chemistry, soc);
            return (e - std::sqrt(e * e - 4 * r * power)) / (2 * r);
        };
        // SoC in %, dSoC/dt = −100 I / (3600 C).
        const auto rate = [&](double soc) { return -100 * current(soc) / (3600 * capacityAh); };
        const double dt = 0.5;
        double soc = 100;
        double t = 0;
        while (soc > s.batteryReserve) {
            const double k1 = rate(soc), k2 = rate(soc + dt / 2 * k1), k3 = rate(soc + dt / 2 * k2),
                         k4 = rate(soc + dt * k3);
            const double next = soc + dt / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
            if (next <= s.batteryReserve) {
                t += dt * (soc - s.batteryReserve) / (soc - next);
                break;
            }
            soc = next;
            t += dt;
        }

        const double predicted = secondsAtPower(s, 100, s.batteryReserve, power);
        long long ticks = 0;
        while (s.batteryStateOfCharge > s.batteryReserve)
            stepBattery(s), ++ticks;
        const double ticked = double(ticks) / s.physicsRate;
        QVERIFY2(std::fabs(ticked - t) < 1.0,
            qPrintable(QStringLiteral("ticks %1 s, integration %2 s").arg(ticked).arg(t)));
        QVERIFY2(std::fabs(predicted - t) < 1.0,
            qPrintable(QStringLiteral("prediction %1 s, integration %2 s").arg(predicted).arg(t)));
        // The terminal voltage at the reserve, from the same quadratic.
        const double i = current(s.batteryReserve);
        QVERIFY(std::fabs(s.batteryVoltage - power / i) < 0.01);
        QVERIFY(std::fabs(s.batteryCurrent - i) < 0.01);
        QCOMPARE(s.batteryCRate, s.batteryCurrent / capacityAh);
    }

    // The energy from the cells is the motors' energy plus what is lost inside the pack, with the
    // RC pair on and a power that swings (charging too).
    void ledgerHolds()
    {
        SimState s = packAt(0);
        s.cellR1Ohm = 0.015;
        s.cellC1Farad = 2000;
        double motorsWh = 0;
        for (int k = 0; k < 100000; ++k) {
            // Pulses fed back now and then, never into the full pack of the first tick, which takes
            // no charge.
            const double power = 2500 + 1500 * std::sin(k * 0.001) - (k % 977 == 976 ? 4000 : 0);
            s.motors[0].powerPerTick = power / s.physicsRate;
            stepBattery(s);
            QVERIFY(!s.batteryBrownout);
            motorsWh += power / s.physicsRate / 3600;
        }
        QVERIFY(s.batteryRcVoltage > 0.1); // the pair carried part of the sag
        const double sum = motorsWh + s.batteryLossWh;
        QVERIFY2(std::fabs(s.batteryCellEnergyWh - sum) <= 1e-9 * s.batteryCellEnergyWh,
            qPrintable(QStringLiteral("cells %1 Wh, motors + loss %2 Wh")
                           .arg(s.batteryCellEnergyWh, 0, 'g', 17)
                           .arg(sum, 0, 'g', 17)));
    }

    // Flown to empty and on past it, the cells give no more than they hold: the charge stops at 0,
    // their energy never passes the pack's, it reaches it where the charge runs out before the
    // cut-off, and once the pack has cut off it gives nothing at all.
    void emptyPackGivesNothingMore_data()
    {
        QTest::addColumn<QStringList>("settings"); // member=value
        QTest::addColumn<double>("power");         // W
        QTest::addColumn<bool>("spent");           // the charge runs out before the voltage cuts off
        QTest::newRow("default pack, voltage cut-off") << QStringList {} << 2500.0 << false;
        // A thirtieth of the charge a tick: it runs out within the tick that would sag past the cut-off.
        QTest::newRow("a tiny capacity") << QStringList {"cellCapacityAh=0.001"} << 2500.0 << true;
        QTest::newRow("no cut-off voltage") << QStringList {"cellCutoffVoltage=0"} << 2500.0 << true;
        QTest::newRow("tiny and no cut-off")
            << QStringList {"cellCapacityAh=0.001", "cellCutoffVoltage=0"} << 2500.0 << true;
        QTest::newRow("ideal cells") << QStringList {"cellResistanceOhm=0", "cellCutoffVoltage=0"} << 2500.0
                                     << true;
        QTest::newRow("LiPo with an RC pair, no cut-off")
            << QStringList {"batteryChemistry=1", "cellR1Ohm=0.01", "cellC1Farad=500", "cellCutoffVoltage=0"}
            << 3000.0 << true;
        QTest::newRow("brown-out at once") << QStringList {"cellResistanceOhm=2"} << 2500.0 << false;
        QTest::newRow("no capacity") << QStringList {"cellCapacityAh=0"} << 2500.0 << true;
    }
    void emptyPackGivesNothingMore()
    {
        QFETCH(QStringList, settings);
        QFETCH(double, power);
        QFETCH(bool, spent);
        SimState s = packAt(power);
        for (const QString& setting : settings)
            findField(setting.section('=', 0, 0))->set(s, setting.section('=', 1).toDouble());
        refillBattery(s);
        const double packWh = packEnergyWh(s);
        const double capacityAh = s.cellsParallel * s.cellCapacityAh;
        long long ticks = 0;
        while (!s.batteryCutOff && ticks < 10'000'000) {
            stepBattery(s);
            ++ticks;
            QVERIFY2(s.batteryStateOfCharge >= 0, qPrintable(QString::number(s.batteryStateOfCharge)));
            QVERIFY(s.batteryChargeDrawnAh <= capacityAh);
            QVERIFY2(s.batteryCellEnergyWh <= packWh * (1 + 1e-12),
                qPrintable(QStringLiteral("cells %1 Wh of %2 Wh at tick %3")
                               .arg(s.batteryCellEnergyWh, 0, 'g', 17)
                               .arg(packWh, 0, 'g', 17)
                               .arg(ticks)));
        }
        QVERIFY(s.batteryCutOff);
        if (spent) {
            QCOMPARE(s.batteryStateOfCharge, 0.0);
            QVERIFY(std::fabs(s.batteryCellEnergyWh - packWh) <= 1e-9 * packWh);
        } else {
            QVERIFY(s.batteryCellEnergyWh < packWh);
        }
        // Past the cut-off, however long the motors keep asking, and the tether's own brown-out
        // does not bring the pack back.
        const SimState cut = s;
        s.cableConnected = s.tetherElectric = s.tetherBrownout = true;
        for (int k = 0; k < 1000; ++k) {
            stepBattery(s);
            if (k == 500)
                s.cableConnected = false;
        }
        QVERIFY(!s.batteryFeeding);
        QCOMPARE(s.batteryCurrent, 0.0);
        QCOMPARE(s.batteryCellEnergyWh, cut.batteryCellEnergyWh);
        QCOMPARE(s.batteryChargeDrawnAh, cut.batteryChargeDrawnAh);
        QCOMPARE(s.batteryLossWh, cut.batteryLossWh);
        QVERIFY(s.batteryCutOff);
        QVERIFY(testkit::allFinite(s));
        // A battery change brings it back.
        refillBattery(s);
        QVERIFY(!s.batteryCutOff);
        QCOMPARE(s.batteryCellEnergyWh, 0.0);
    }

    // A pack that has cut off stops the motors while it is their only source; on the cable the
    // tether still turns them.
    void cutOffStopsTheMotorsOffTheCable_data()
    {
        QTest::addColumn<bool>("cutOff");
        QTest::addColumn<bool>("cable");
        QTest::addColumn<bool>("turns");
        QTest::newRow("pack sound") << false << false << true;
        QTest::newRow("cut off, off the cable") << true << false << false;
        QTest::newRow("cut off, on the cable") << true << true << true;
    }
    void cutOffStopsTheMotorsOffTheCable()
    {
        QFETCH(bool, cutOff);
        QFETCH(bool, cable);
        QFETCH(bool, turns);
        SimState s;
        s.batteryPack = true;
        s.batteryCutOff = cutOff;
        s.cableConnected = s.tetherElectric = cable;
        for (MotorRecord& m : s.motors) {
            m.enabled = true;
            m.duty = m.dutyTarget = 0.8;
        }
        stepMotors(s);
        for (const MotorRecord& m : s.motors) {
            QCOMPARE(m.thrust > 0, turns);
            QCOMPARE(m.powerPerTick > 0, turns);
            QCOMPARE(m.rotorSpeed > 0, turns);
        }
        QCOMPARE(s.motors[0].duty, 0.8); // the ESCs are still commanded
    }

    // P = U_oc² / (4R) is the most the pack delivers: at it the pack runs at half its open-circuit
    // voltage, one ulp past it the brown-out is flagged and the flight's figures stay finite.
    void brownOutExactlyPastTheLimit_data()
    {
        QTest::addColumn<double>("factor"); // of the limit
        QTest::addColumn<bool>("brownout");
        QTest::newRow("at the limit") << 1.0 << false;
        QTest::newRow("one ulp past") << std::nextafter(1.0, 2.0) << true;
        QTest::newRow("twice the limit") << 2.0 << true;
        QTest::newRow("just below") << 0.999 << false;
    }
    void brownOutExactlyPastTheLimit()
    {
        QFETCH(double, factor);
        QFETCH(bool, brownout);
        SimState s = packAt(0);
        s.cellsSeries = 1; // exact binary figures: U_oc = 4 V, R = 0.5 Ω, limit 8 W
        s.cellsParallel = 1;
        s.cellResistanceOhm = 0.5;
        flatCurve(s, 4.0);
        const double limit = 4.0 * 4.0 / (4 * 0.5);
        s.physicsRate = 1;
        s.motors[0].powerPerTick = limit * factor;
        stepBattery(s);
        QCOMPARE(s.batteryBrownout, brownout);
        if (factor >= 1) {
            QCOMPARE(s.batteryCurrent, 4.0);
            QCOMPARE(s.batteryVoltage, 2.0);
        }
        QVERIFY(testkit::allFinite(s));
    }

    // Degenerate packs, each driven hard for long past empty: every figure stays finite and no guard
    // has to keep a value.
    void finiteAtEveryEdge_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<double>("value");
        QTest::newRow("zero resistance") << "cellResistanceOhm" << 0.0;
        QTest::newRow("one cell") << "cellsSeries" << 1.0;
        QTest::newRow("no cells in series") << "cellsSeries" << 0.0;
        QTest::newRow("no strings") << "cellsParallel" << 0.0;
        QTest::newRow("no capacity") << "cellCapacityAh" << 0.0;
        QTest::newRow("a tiny capacity, empty at once") << "cellCapacityAh" << 1e-6;
        QTest::newRow("RC pair without capacitance") << "cellR1Ohm" << 0.02;
        QTest::newRow("no cut-off") << "cellCutoffVoltage" << 0.0;
    }
    void finiteAtEveryEdge()
    {
        QFETCH(QString, member);
        QFETCH(double, value);
        SimState s = packAt(3000);
        s.physicsRate = 1;
        s.motors[0].powerPerTick = 3000;
        findField(member)->set(s, value);
        const std::uint64_t keptBefore = s.guardKept.total();
        for (int k = 0; k < 2 * 3600; ++k) // two hours at one tick per second
            stepBattery(s);
        QString bad;
        QVERIFY2(testkit::allFinite(s, &bad), qPrintable(bad));
        QCOMPARE(s.guardKept.total() - keptBefore, std::uint64_t(0));
        const double times[]
            = {secondsAtPower(s, 100, 0, 3000), cutoffStateOfCharge(s, 3000), packEnergyWh(s)};
        for (double t : times)
            QVERIFY(std::isfinite(t));
    }

    // Every corner of the pack's inputs, resting, at a hover's power, at a gigawatt drawn or fed back,
    // flown past empty (or full): the record and the pack's figures from where it ends stay finite, and
    // no guard has to keep a value.
    void finiteAtTheCornersOfItsInputs_data()
    {
        QTest::addColumn<double>("powerW");
        QTest::newRow("resting") << 0.0;
        QTest::newRow("hovering") << 3000.0;
        QTest::newRow("a gigawatt") << 1e9;
        QTest::newRow("a gigawatt fed back") << -1e9;
    }
    void finiteAtTheCornersOfItsInputs()
    {
        QFETCH(double, powerW);
        SimState base = packAt(powerW);
        base.physicsRate = 1;
        base.motors[0].powerPerTick = powerW;
        const QStringList inputs = {"batteryChemistry", "cellCapacityAh", "cellResistanceOhm", "cellMassKg",
            "cellCutoffVoltage", "cellMaxCRate", "cellR1Ohm", "cellC1Farad", "cellsSeries", "cellsParallel",
            "packMassOverhead", "batteryReserve"};
        QString fault;
        testkit::forEachCorner(base, inputs, [&](SimState s, const QString& corner) {
            const guard::KeptValues keptBefore = s.guardKept;
            refillBattery(s);
            for (int k = 0; k < 30; ++k)
                stepBattery(s);
            const PackRatings pack = packRatings(s);
            const double figures[]
                = {secondsAtPower(s, 100, s.batteryReserve, powerW), cutoffStateOfCharge(s, powerW),
                    packEnergyWh(s), batteryMassInUse(s), pack.capacityAh, pack.resistanceOhm,
                    pack.rcResistanceOhm, pack.rcTimeS, pack.massKg, pack.cutoffVoltage, pack.maxCurrentA};
            QString bad, problem;
            if (!testkit::allFinite(s, &bad))
                problem = bad + QStringLiteral(" not finite");
            else if (!std::all_of(
                         std::begin(figures), std::end(figures), [](double v) { return std::isfinite(v); }))
                problem = QStringLiteral("a figure not finite");
            else if (s.guardKept.total() != keptBefore.total())
                problem = QStringLiteral("%1 values kept").arg(s.guardKept.total() - keptBefore.total());
            else if (!(s.batteryStateOfCharge >= 0 && s.batteryStateOfCharge <= 100)) // fed back, too
                problem = QStringLiteral("a charge of %1 %").arg(s.batteryStateOfCharge);
            if (fault.isEmpty() && !problem.isEmpty())
                fault = problem + QStringLiteral(" at ") + corner;
        });
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Power fed back into a full pack is turned away, and the tick says so; a pack with room for it
    // takes it.
    void fullPackTakesNoCharge()
    {
        SimState s = packAt(-500);
        refillBattery(s);
        stepBattery(s);
        QVERIFY(s.batteryChargeRefused);
        QCOMPARE(s.batteryStateOfCharge, 100.0);
        QCOMPARE(s.batteryCurrent, 0.0);

        s = packAt(2500);
        refillBattery(s);
        for (int k = 0; k < 50; ++k)
            stepBattery(s);
        const double drawn = s.batteryChargeDrawnAh;
        s.motors[0].powerPerTick = -500.0 / s.physicsRate;
        stepBattery(s);
        QVERIFY(!s.batteryChargeRefused);
        QVERIFY(s.batteryChargeDrawnAh < drawn);
    }

    // Under the option the pack's mass replaces the battery mass; the default pack is close to the
    // specified battery of 9 kg and 2112.7 Wh.
    void packMassInTheTotal()
    {
        SimState s;
        const double others = s.fixedMotorMass + s.tiltMotorMass + s.bodyMass + s.payloadMass;
        s.batteryPack = true;
        s.cellsParallel = 14;
        stepMotors(s);
        const double pack = 12 * 14 * 0.069 * 1.087;
        QCOMPARE(s.batteryPackMass, pack);
        QCOMPARE(s.massTotal, others + pack);
        QCOMPARE(craftMass(s), s.massTotal);

        const SimState fresh;
        QVERIFY(std::fabs(packRatings(fresh).massKg - fresh.batteryMass) < 0.01);
        QVERIFY(std::fabs(packEnergyWh(fresh) - 1000 * fresh.batteryMass / fresh.batteryGramsPerWh) < 10);
        QCOMPARE(fresh.batteryPackMass, packRatings(fresh).massKg);
        QCOMPARE(fresh.batteryOpenVoltage, fresh.cellsSeries * tableVolts(0, 100));
    }

    // Under the option a motor's duty is scaled by U / U_nom before its curves, within the ESC limits:
    // a sagging pack lifts less at the same duty.
    void thrustFollowsTheVoltage_data()
    {
        QTest::addColumn<double>("volts");
        QTest::addColumn<double>("duty");
        QTest::addColumn<double>("effective");
        QTest::newRow("sagged to 40 V") << 40.0 << 0.8 << 0.8 * 40 / 44.4;
        QTest::newRow("a full pack") << 50.16 << 0.7 << 0.7 * 50.16 / 44.4;
        QTest::newRow("below the lower ESC limit") << 30.0 << 0.6 << 0.55;
        QTest::newRow("above the upper one") << 50.16 << 0.95 << 0.97;
        // On the tether's 390 V bus, the pack resting, the motors see their nominal voltage.
        QTest::newRow("tethered") << -390.0 << 0.8 << 0.8;
    }
    void thrustFollowsTheVoltage()
    {
        QFETCH(double, volts);
        QFETCH(double, duty);
        QFETCH(double, effective);
        SimState s;
        s.batteryPack = true;
        s.thrustFollowsVoltage = true;
        s.batteryVoltage = std::fabs(volts);
        if (volts < 0) { // the tether feeds
            s.cableConnected = s.tetherElectric = true;
            s.tetherCraftVoltage = -volts;
            s.batteryVoltage = 44;
        }
        s.motors[0].enabled = true;
        s.motors[0].duty = s.motors[0].dutyTarget = duty;
        SimState plain = s;
        plain.thrustFollowsVoltage = false;
        stepMotors(s);
        stepMotors(plain);
        const int hz2 = s.physicsRate * s.physicsRate;
        QCOMPARE(s.motors[0].thrust, motorLift(s, effective) / hz2);
        QCOMPARE(s.motors[0].powerPerTick, motorPower(s, effective) / s.physicsRate);
        QCOMPARE(s.motors[0].duty, duty); // the commanded duty is the ESC's, unchanged
        if (volts > 0 && volts < 44.4)
            QVERIFY(s.motors[0].thrust < plain.motors[0].thrust);
    }

    // The pack backs up the tether: it rests while the tether delivers and carries the motors when
    // it cannot.
    void packBehindTheTether()
    {
        SimState s = packAt(2500);
        s.cableConnected = true;
        s.tetherElectric = true;
        s.tetherBrownout = false;
        stepBattery(s);
        QVERIFY(!s.batteryFeeding);
        QCOMPARE(s.batteryCurrent, 0.0);
        s.tetherBrownout = true;
        stepBattery(s);
        QVERIFY(s.batteryFeeding);
        QVERIFY(s.batteryCurrent > 0);
        s.tetherElectric = false; // the cable feeds with no electrics of its own
        stepBattery(s);
        QVERIFY(!s.batteryFeeding);
    }

    // With the option off nothing the pack's inputs say reaches the flight: a full tick sequence with
    // odd pack inputs ends in the same record as the defaults, those inputs apart.
    void optionOffChangesNothing()
    {
        SimState plain;
        plain.motors[0].enabled = plain.motors[2].enabled = true;
        SimState odd = plain;
        odd.cellsParallel = 3;
        odd.cellResistanceOhm = 1;
        odd.thrustFollowsVoltage = true;
        odd.motorNominalVoltage = 10;
        for (int k = 0; k < 500; ++k) {
            tick(plain);
            tick(odd);
        }
        odd.cellsParallel = plain.cellsParallel;
        odd.cellResistanceOhm = plain.cellResistanceOhm;
        odd.thrustFollowsVoltage = plain.thrustFollowsVoltage;
        odd.motorNominalVoltage = plain.motorNominalVoltage;
        QCOMPARE(testkit::stateHash(odd), testkit::stateHash(plain));
    }
};

QTEST_APPLESS_MAIN(TestBattery)
#include "test_battery.moc"
