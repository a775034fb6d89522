// The flight report on flights whose answers are known, each checked against the plain flight.
#include "assessedflight.h"
#include "telemetry.h"

#include <QJsonObject>
#include <QtTest>

#include <algorithm>
#include <tuple>

namespace {

RunPlan planOf(double seconds, const QStringList& settings, const std::vector<Warning>& until = {})
{
    RunPlan plan;
    plan.seconds = seconds;
    for (const QString& s : settings) {
        const int eq = s.indexOf('=');
        plan.settings.push_back({s.left(eq), s.mid(eq + 1), false, QStringLiteral("test")});
    }
    plan.until = until;
    return plan;
}

QStringList codes(const FlightReport& r)
{
    QStringList out;
    for (const FlightWarning& w : r.warnings)
        out << QString::fromLatin1(warningCode(w.kind));
    return out;
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT

private slots:
    void flightsWithKnownAnswers_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<bool>("leftGround");
        QTest::addColumn<bool>("canLift");
        QTest::addColumn<bool>("tethered");
        QTest::newRow("default hover") << 120.0 << QStringList {} << QStringList {} << true << true << false;
        // The controller's gains are per tick: at 10 ticks/s the default hover climbs to 15.6 m and
        // tilts past 20 degrees for longer than 2 s (the 50 Hz hover above holds 1.1 m and 0.06°).
        QTest::newRow("10 Hz loses control")
            << 60.0 << QStringList {"physicsRate=10"} << QStringList {"touched-down", "lost-control"} << true
            << true << false;
        // The motors could lift 12 kg at the upper ESC duty, but the controller never commands it.
        QTest::newRow("payload 12 kg")
            << 60.0 << QStringList {"payloadMass=12"}
            << QStringList {"never-left-ground", "cannot-lift", "height-not-reached"} << false << false
            << false;
        QTest::newRow("default tethered") << 60.0 << QStringList {"cableConnected=true"}
                                          << QStringList {"cable-below-ground"} << true << true << true;
        // On the cable the load is the weight and the cable's pull: 8 kg climbs until the hanging
        // cable outweighs the lift the controller commands, and 10 kg never leaves the ground.
        QTest::newRow("8 kg to 50 m on the cable")
            << 60.0 << QStringList {"cableConnected=true", "targetHeight=50", "payloadMass=8"}
            << QStringList {"cable-below-ground", "cannot-lift", "height-not-reached"} << true << false
            << true;
        QTest::newRow("10 kg to 50 m on the cable")
            << 30.0 << QStringList {"cableConnected=true", "targetHeight=50", "payloadMass=10"}
            << QStringList {"never-left-ground", "cannot-lift", "cable-below-ground", "height-not-reached"}
            << false << false << true;
        // A cable shorter than the mast holds the craft on the ground, and has no catenary shape.
        QTest::newRow("cable too short")
            << 30.0 << QStringList {"cableConnected=true", "cableLength=10"}
            << QStringList {"never-left-ground", "cable-out-of-domain", "height-not-reached"} << false << true
            << true;
        QTest::newRow("physical cable too short")
            << 30.0 << QStringList {"cableConnected=true", "cableGroundContact=true", "cableLength=10"}
            << QStringList {"never-left-ground", "cable-out-of-domain", "height-not-reached"} << false << true
            << true;
        // The physical cable lies on the ground instead of hanging under it.
        QTest::newRow("physical cable")
            << 60.0 << QStringList {"cableConnected=true", "cableGroundContact=true"} << QStringList {}
            << true << true << true;
        // 10 Ω per metre of a 70 m cable cannot carry the motors' power from 400 V.
        QTest::newRow("tether brown-out") << 30.0
                                          << QStringList {"cableConnected=true", "cableGroundContact=true",
                                                 "tetherElectric=true", "tetherResistancePerMetre=10"}
                                          << QStringList {"tether-brownout"} << true << true << true;
    }

    // The energy-based endurance agrees with the record's own energy and clock.
    void flightsWithKnownAnswers()
    {
        QFETCH(double, seconds);
        QFETCH(QStringList, settings);
        QFETCH(QStringList, warnings);
        QFETCH(bool, leftGround);
        QFETCH(bool, canLift);
        QFETCH(bool, tethered);
        const RunPlan plan = planOf(seconds, settings);
        const FlightOutcome outcome = flyForReport(plan);
        QVERIFY2(outcome.problem.isEmpty(), qPrintable(outcome.problem));
        const FlightReport& r = outcome.report;
        QCOMPARE(codes(r), warnings);
        QCOMPARE(r.leftGround, leftGround);
        QCOMPARE(r.canLift, canLift);
        QCOMPARE(r.stoppedBy, QString("seconds"));
        QCOMPARE(r.simulatedSeconds, seconds);

        Flight plain;
        plain.start(plan);
        while (!plain.finished())
            plain.step();
        QCOMPARE(r.batteryCapacityWh, capacityWh(plain.state()));
        if (tethered) {
            QVERIFY(r.cableEnergyWh > 0);
            QCOMPARE(r.batteryEnergyWh, 0.0);
        } else {
            QCOMPARE(r.cableEnergyWh, 0.0);
            const double meanW = plain.state().energyTotalWh * 3600 / (double(plain.elapsedMs()) / 1000);
            const double expected = r.batteryCapacityWh * 3600 / meanW;
            QVERIFY2(std::abs(*r.enduranceS / expected - 1) < 0.005,
                qPrintable(QStringLiteral("%1 s, expected %2 s").arg(*r.enduranceS).arg(expected)));
        }
    }

    // A gale towards the mast on a tether a tenth as heavy, 44 m out at 30 m, leaves the cable no
    // tension to hold a shape by: none is found from the first tick, and the report says so with the
    // first time, the count and the longest spell, in English and in Russian; the record's per-tick
    // counter is what it counts.
    void galeLosesTheCableShape()
    {
        const RunPlan plan = planOf(2,
            {"cableConnected=true", "cableLinearDensity=0.01", "positionX=44", "positionZ=30",
                "targetHeight=30", "windEnabled=true", "windSpeed=60", "windHeadingDeg=180"});
        const FlightReport r = flyForReport(plan).report;
        QVERIFY(r.has(Warning::CableShapeLost));
        QCOMPARE(r.cableWindShapeMisses, r.ticks);
        QCOMPARE(r.cableShapeLostSpellTicks, r.ticks);
        QCOMPARE(r.cableShapeLostAtS.value_or(-1), 0.02);
        const auto w = std::find_if(r.warnings.begin(), r.warnings.end(),
            [](const FlightWarning& w) { return w.kind == Warning::CableShapeLost; });
        QCOMPARE(w->atS, 0.02);
        QVERIFY2(w->message.endsWith("(100 ticks, at most 100 in a row)"), qPrintable(w->message));
        QVERIFY2(w->russian.endsWith(QStringLiteral("(тактов: 100, подряд не более 100)")),
            qPrintable(w->russian));
        const QJsonObject json = r.toJson();
        QCOMPARE(json.value("cableShapeLostSpellTicks").toDouble(), 100.0);
        QCOMPARE(json.value("cableShapeLostAtS").toDouble(), 0.02);
    }

    // 8 kg runs the battery flat near 3 100 s: the run stops at the very tick the record's energy
    // reaches the capacity.
    void untilBatteryEmptyStopsAtThatTick()
    {
        const RunPlan plan = planOf(5000, {"payloadMass=8"}, {Warning::BatteryEmpty});
        const FlightOutcome outcome = flyForReport(plan);
        const FlightReport& r = outcome.report;
        QCOMPARE(r.stoppedBy, QString("battery-empty"));
        QVERIFY(r.batteryEmptyAtS);
        QCOMPARE(*r.batteryEmptyAtS, r.simulatedSeconds);
        QVERIFY(r.simulatedSeconds > 2500 && r.simulatedSeconds < 3500);

        Flight plain;
        plain.start(plan);
        while (plain.ticks() < r.ticks - 1)
            plain.step();
        const double capacity = capacityWh(plain.state());
        QVERIFY(plain.state().energyTotalWh < capacity);
        plain.step();
        QVERIFY(plain.state().energyTotalWh >= capacity);
    }

    // The pack's reserve and its cut-off each end a run at the very tick the condition first holds,
    // and the report's endurance to it is that tick's time.
    void untilPackLimitStopsAtThatTick_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<int>("until");
        QTest::addColumn<QString>("limitedBy");
        QTest::newRow("reserve, 20 %")
            << QStringList {"payloadMass=8", "batteryPack=true"} << int(Warning::BatteryReserve) << "reserve";
        QTest::newRow("cut-off at 3.45 V, no reserve")
            << QStringList {"payloadMass=8", "batteryPack=true", "batteryReserve=0", "cellCutoffVoltage=3.45"}
            << int(Warning::BatteryCutoff) << "cut-off";
    }
    void untilPackLimitStopsAtThatTick()
    {
        QFETCH(QStringList, settings);
        QFETCH(int, until);
        QFETCH(QString, limitedBy);
        const Warning w = Warning(until);
        const RunPlan plan = planOf(5000, settings, {w});
        const FlightReport r = flyForReport(plan).report;
        QCOMPARE(r.stoppedBy, QString::fromLatin1(warningCode(w)));
        QVERIFY(r.simulatedSeconds > 1500 && r.simulatedSeconds < 3500);
        const std::optional<double> endurance
            = w == Warning::BatteryReserve ? r.packEnduranceToReserveS : r.packEnduranceToCutoffS;
        QVERIFY(endurance);
        QCOMPARE(*endurance, r.simulatedSeconds);
        QCOMPARE(r.packLimitedBy, limitedBy);

        const auto holds = [w](const SimState& s) {
            return w == Warning::BatteryReserve ? s.batteryStateOfCharge <= s.batteryReserve
                                                : s.batteryVoltage < s.cellsSeries * s.cellCutoffVoltage;
        };
        Flight plain;
        plain.start(plan);
        bool before = false;
        while (plain.ticks() < r.ticks - 1) {
            plain.step();
            before = before || holds(plain.state());
        }
        QVERIFY(!before);
        plain.step();
        QVERIFY(holds(plain.state()));
    }

    // Flown long past empty, the pack's report is that of a pack that ran out: the charge at 0 or
    // above, the cells' energy within the pack's, battery-empty when it cut off, and the endurance
    // its own. --until battery-empty ends the run at that tick, and the hours after it add nothing.
    void packFlownPastEmpty_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<bool>("airborne"); // the pack lifts the craft before it empties
        QTest::newRow("default pack") << QStringList {"payloadMass=8", "batteryPack=true"} << true;
        QTest::newRow("a tiny capacity")
            << QStringList {"payloadMass=8", "batteryPack=true", "cellCapacityAh=0.001"} << false;
    }
    void packFlownPastEmpty()
    {
        QFETCH(QStringList, settings);
        QFETCH(bool, airborne);
        const FlightReport r = flyForReport(planOf(7200, settings)).report;
        QVERIFY(r.batteryEmptyAtS);
        QVERIFY(*r.packStateOfChargePercent >= 0);
        QVERIFY(*r.packCellEnergyWh <= *r.packEnergyWh * (1 + 1e-12));
        QCOMPARE(r.batteryCapacityWh, *r.packEnergyWh);
        QCOMPARE(r.batteryLeftPercent, *r.packStateOfChargePercent);
        QCOMPARE(*r.enduranceS, *r.batteryEmptyAtS);
        QCOMPARE(*r.packEnduranceToCutoffS, *r.batteryEmptyAtS);
        QCOMPARE(r.packLimitedBy, QString("reserve"));
        QVERIFY(r.has(Warning::BatteryEmpty));
        QCOMPARE(r.leftGround, airborne);
        if (airborne) {
            // The motors stop, and the craft comes down within a second.
            const auto down = std::find_if(r.warnings.begin(), r.warnings.end(),
                [](const FlightWarning& w) { return w.kind == Warning::TouchedDown; });
            QVERIFY(down != r.warnings.end());
            QVERIFY(down->atS > *r.batteryEmptyAtS && down->atS < *r.batteryEmptyAtS + 1);
        }

        const FlightReport untilEmpty = flyForReport(planOf(7200, settings, {Warning::BatteryEmpty})).report;
        QCOMPARE(untilEmpty.stoppedBy, QString("battery-empty"));
        QCOMPARE(untilEmpty.simulatedSeconds, *r.batteryEmptyAtS);
        QCOMPARE(*untilEmpty.packCellEnergyWh, *r.packCellEnergyWh);
        QCOMPARE(untilEmpty.batteryEnergyWh, r.batteryEnergyWh);
    }

    // A short flight's endurance to the reserve, extrapolated at its mean power from the charge it
    // ended with, agrees with the flight flown to the reserve.
    void packEnduranceFromAShortFlight()
    {
        const QStringList settings {"payloadMass=8", "batteryPack=true"};
        const FlightReport whole = flyForReport(planOf(5000, settings, {Warning::BatteryReserve})).report;
        const FlightReport shortOne = flyForReport(planOf(600, settings)).report;
        QVERIFY(shortOne.packEnduranceToReserveS && shortOne.packEnduranceToCutoffS);
        QVERIFY(!shortOne.has(Warning::BatteryReserve));
        const double measured = *whole.packEnduranceToReserveS;
        QVERIFY2(std::fabs(*shortOne.packEnduranceToReserveS - measured) < 0.01 * measured,
            qPrintable(QStringLiteral("%1 s from 600 s, %2 s flown")
                           .arg(*shortOne.packEnduranceToReserveS)
                           .arg(measured)));
        QVERIFY(*shortOne.packEnduranceToCutoffS > *shortOne.packEnduranceToReserveS);
        QCOMPARE(shortOne.packLimitedBy, QString("reserve"));
        // The pack is heavier than nothing and lighter than the tank's endurance suggests.
        QVERIFY(measured < 0.85 * capacityWh(SimState {}) * 3600 / whole.meanPowerW);
        // Without the option the pack's figures are absent.
        const FlightReport off = flyForReport(planOf(60, {"payloadMass=8"})).report;
        QVERIFY(!off.packMassKg && !off.packEnduranceToReserveS && off.packLimitedBy.isEmpty());
    }

    // The runner flies in batches under one take of the lock, with the clock and the scripted
    // times compared as whole milliseconds: the same ticks, the same changes at the same ticks and
    // the same end as one step() after another, for times on and between the ticks' milliseconds.
    void batchesFlyTheFlightOfSingleSteps_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("at");    // s, when payloadMass changes
        QTest::addColumn<QString>("mass"); // kg, the new payload
        QTest::addColumn<int>("until");    // a --until condition (touched-down), or none
        QTest::newRow("at a tick's millisecond") << 50 << 2.0 << 0.6 << "9" << 0;
        QTest::newRow("between ticks") << 40 << 1.0001 << 0.0301 << "9" << 0;
        QTest::newRow("before the first tick") << 50 << 0.5 << 0.0 << "9" << 0;
        QTest::newRow("after the end") << 20 << 0.5 << 0.51 << "9" << 0;
        QTest::newRow("refused at its tick") << 50 << 2.0 << 0.3 << "-1" << 0;
        QTest::newRow("heavier until it lands") << 50 << 20.0 << 3.0 << "40" << 1;
    }
    void batchesFlyTheFlightOfSingleSteps()
    {
        QFETCH(int, rate);
        QFETCH(double, seconds);
        QFETCH(double, at);
        QFETCH(QString, mass);
        QFETCH(int, until);
        RunPlan plan
            = planOf(seconds, {}, until ? std::vector {Warning::TouchedDown} : std::vector<Warning> {});
        plan.rate = rate;
        plan.scripted.push_back({at, {"payloadMass", mass, false, QStringLiteral("--at")}});

        // What each tick leaves: the clock, the mass flown and the height.
        using Trace = std::vector<std::tuple<long long, double, double>>;
        Trace stepped, batched;
        AssessedFlight one;
        one.start(plan);
        QString steppedProblem;
        while (!one.finished() && steppedProblem.isEmpty()) {
            steppedProblem = one.step();
            const SimState s = one.flight().state();
            if (steppedProblem.isEmpty())
                stepped.emplace_back(one.flight().elapsedMs(), s.massTotal, s.positionZ);
        }
        AssessedFlight many;
        many.start(plan);
        QString batchedProblem;
        while (!many.finished() && batchedProblem.isEmpty()) {
            int inBatch = 0; // batches of 7 ticks, so their ends fall anywhere
            batchedProblem = many.fly([&](const SimState& s) {
                batched.emplace_back(many.flight().elapsedMs(), s.massTotal, s.positionZ);
                return ++inBatch < 7;
            });
        }
        QCOMPARE(batchedProblem, steppedProblem);
        QCOMPARE(batchedProblem.isEmpty(), mass != "-1");
        QVERIFY(batched == stepped);
        QCOMPARE(many.stoppedBy(), one.stoppedBy());
        QCOMPARE(many.flight().scriptedApplied(), one.flight().scriptedApplied());
        // The change acts from the first tick that starts at or after its time.
        const auto changed = std::find_if(stepped.begin(), stepped.end(),
            [&](const auto& tick) { return std::get<1>(tick) != std::get<1>(stepped.front()); });
        if (changed != stepped.end() && at > 0) {
            const long long startMs = std::get<0>(*changed) - 1000 / rate;
            QVERIFY(double(startMs) / 1000 >= at);
            QVERIFY(double(startMs - 1000 / rate) / 1000 < at);
        }
        if (mass == "9" && at < seconds)
            QVERIFY(changed != stepped.end() || at == 0);
        if (!steppedProblem.isEmpty())
            QCOMPARE(std::get<0>(stepped.back()), 300LL); // the refused change was due at the next tick
        // A flight of --seconds ends at the first tick that reaches them.
        const long long endMs = std::get<0>(stepped.back());
        QCOMPARE(double(endMs) / 1000 >= seconds, steppedProblem.isEmpty() && !until);
        QVERIFY(double(endMs - 1000 / rate) / 1000 < seconds);
    }
};

QTEST_MAIN(TestReport)
#include "test_report.moc"
