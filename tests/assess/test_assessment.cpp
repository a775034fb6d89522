// The assessment's ledgers on made-up ticks whose answers are known in closed form.
#include "assessment.h"
#include "battery.h"
#include "constants.h"
#include "steps.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// A record at 50 ticks/s at `ms` of a slow climb, out of the way of every event, whose motors draw
// `watts` in total.
SimState drawing(double watts, long long ms, bool tethered = false)
{
    SimState s;
    s.positionZ = 1 + double(ms) / 100000;
    s.motors[0].powerPerTick = watts / 50; // J per tick
    s.cableConnected = tethered;
    s.uprightDeg = 90;
    s.cableSpan = 20; // in the cable's domain, with its lowest point above the ground
    s.cableVertexOffset = 10;
    s.cableSag = 0.5;
    return s;
}

} // namespace

class TestAssessment : public QObject {
    Q_OBJECT

private slots:
    // 1 kW for 0.76 s, 2 kW for 0.5 s, then 1 kW to 3 s, the last second on the cable. The peak
    // second is the one centred on the burst, which no second-aligned window holds.
    void energyLedgerAndPeakSecond()
    {
        FlightAssessment a;
        guard::KeptValues kept;
        long long ms = 0;
        for (int tick = 1; tick <= 150; ++tick) {
            ms += 20;
            const bool burst = ms > 760 && ms <= 1260;
            a.afterTick(drawing(burst ? 2000 : 1000, ms, ms > 2000), ms, kept, tick == 1);
        }
        const FlightReport r = a.report(SimState {}, ms, 150, QStringLiteral("seconds"), kept);
        QCOMPARE(r.simulatedSeconds, 3.0);
        QCOMPARE(r.meanPowerW, (3 * 1000 + 0.5 * 1000) / 3.0);
        QCOMPARE(r.peakPowerW, 1500.0);
        QCOMPARE(r.batteryEnergyWh, 2500.0 / 3600);
        QCOMPARE(r.cableEnergyWh, 1000.0 / 3600);
        QCOMPARE(*r.enduranceS, r.batteryCapacityWh * 3600 / r.meanPowerW);
        QVERIFY(!r.batteryEmptyAtS);
        QVERIFY2(r.warnings.empty(), qPrintable(QJsonDocument(r.toJson()).toJson()));
    }

    // The lift margin is the motor step's own thrust against the weight: a craft whose weight is
    // exactly what the controller's highest duties lift (at 1 tick/s and 1 kg, so the thrusts are
    // in N and the weight is g) cannot lift, and a little lighter it can. All six motors at the upper
    // ESC duty give the thrust to weight of the motor step's thrusts at that duty.
    void liftMarginIsTheMotorStepsThrust_data()
    {
        QTest::addColumn<double>("weightShare"); // of the controller's highest thrust
        QTest::addColumn<bool>("canLift");
        QTest::newRow("exactly the weight") << 1.0 << false;
        QTest::newRow("a little lighter") << 1 - 1e-12 << true;
    }
    void liftMarginIsTheMotorStepsThrust()
    {
        QFETCH(double, weightShare);
        QFETCH(bool, canLift);
        const auto thrustAt = [](double duty) {
            SimState s;
            s.physicsRate = 1;
            s.motors[0].enabled = true;
            s.motors[0].duty = s.motors[0].dutyTarget = duty;
            stepMotors(s);
            return s.motors[0].thrust; // N at 1 tick/s
        };
        SimState s = drawing(0, 20);
        s.physicsRate = 1;
        s.massTotal = 1;
        const double fixedDuty
            = 0.5 * s.courseDutyLimit + 0.5 * s.pitchDutyLimit + s.escDutyMin + s.liftDutyLimit;
        const double tiltDuty = s.escDutyMax - 0.5 * s.rollDutyLimit - s.tiltDutyCut;
        const double highest = 4 * thrustAt(fixedDuty) + 2 * thrustAt(tiltDuty);
        s.gravity = highest * weightShare;
        FlightAssessment a;
        guard::KeptValues kept;
        a.afterTick(s, 1000, kept, true);
        QCOMPARE(a.happened(Warning::CannotLift), !canLift);
        const FlightReport r = a.report(s, 1000, 1, QStringLiteral("ticks"), kept);
        QCOMPARE(*r.thrustToWeight, 6 * thrustAt(s.escDutyMax) / s.gravity);
        QCOMPARE(*r.controllerThrustToWeight, highest / s.gravity);
    }

    // A 1 Wh battery (0.5 kg at 500 g/Wh) at 1 kW is empty after 3.6 s: the 180th tick.
    void batteryEmptyAtTheTickThatReachesTheCapacity()
    {
        FlightAssessment a;
        guard::KeptValues kept;
        SimState s;
        for (int tick = 1; tick <= 180; ++tick) {
            QVERIFY(!a.happened(Warning::BatteryEmpty));
            s = drawing(1000, tick * 20);
            s.batteryMass = 0.5;
            s.batteryGramsPerWh = 500;
            a.afterTick(s, tick * 20, kept, tick == 1);
        }
        QVERIFY(a.happened(Warning::BatteryEmpty));
        const FlightReport r = a.report(s, 3600, 180, QStringLiteral("battery-empty"), kept);
        QCOMPARE(*r.batteryEmptyAtS, 3.6);
        QCOMPARE(r.batteryLeftPercent, 0.0);
        QCOMPARE(r.warnings.size(), std::size_t(1));
        QCOMPARE(r.warnings[0].kind, Warning::BatteryEmpty);
    }

    // A guard that keeps a value in the 3rd tick is reported at that tick, with its site.
    void guardKeptValueAtItsTick()
    {
        FlightAssessment a;
        guard::KeptValues kept;
        SimState s;
        for (int tick = 1; tick <= 5; ++tick) {
            if (tick == 3)
                kept.bySite[std::size_t(guard::Site::Motion)] += 2;
            s = drawing(1000, tick * 20);
            a.afterTick(s, tick * 20, kept, tick == 1);
        }
        const FlightReport r = a.report(s, 100, 5, QStringLiteral("ticks"), kept);
        QCOMPARE(r.guardKeptValues, std::uint64_t(2));
        QCOMPARE(r.warnings.size(), std::size_t(1));
        QCOMPARE(r.warnings[0].atS, 0.06);
        QVERIFY(r.warnings[0].message.endsWith("(motion 2)"));
    }

    // Ticks in wind without a cable shape, as a pattern of '.' (a shape) and 'x' (none): their count,
    // the longest run of them and the first, in the report's figures and the warning's words.
    void cableShapeLost_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("spell");
        QTest::addColumn<double>("firstS"); // -1: none
        QTest::newRow("always a shape") << "......" << 0 << 0 << -1.0;
        QTest::newRow("one lost tick") << "..x..." << 1 << 1 << 0.06;
        QTest::newRow("longest spell later") << "x.xxx.xx" << 6 << 3 << 0.02;
        QTest::newRow("lost to the end") << ".xxxxx" << 5 << 5 << 0.04;
    }
    void cableShapeLost()
    {
        QFETCH(QString, pattern);
        QFETCH(int, ticks);
        QFETCH(int, spell);
        QFETCH(double, firstS);
        FlightAssessment a;
        const guard::KeptValues kept;
        SimState s;
        for (int tick = 1; tick <= pattern.size(); ++tick) {
            s = drawing(1000, tick * 20);
            s.cableWindShapeMisses = pattern[tick - 1] == 'x' ? 1 : 0;
            a.afterTick(s, tick * 20, kept, tick == 1);
        }
        const FlightReport r
            = a.report(s, pattern.size() * 20, pattern.size(), QStringLiteral("ticks"), kept);
        QCOMPARE(r.cableWindShapeMisses, (long long)ticks);
        QCOMPARE(r.cableShapeLostSpellTicks, (long long)spell);
        QCOMPARE(r.cableShapeLostAtS.value_or(-1), firstS);
        QCOMPARE(r.has(Warning::CableShapeLost), ticks > 0);
        for (const FlightWarning& w : r.warnings) {
            if (w.kind != Warning::CableShapeLost)
                continue;
            QCOMPARE(w.atS, firstS);
            QVERIFY2(
                w.message.endsWith(QStringLiteral("(%1 ticks, at most %2 in a row)").arg(ticks).arg(spell)),
                qPrintable(w.message));
            QVERIFY(w.russian.contains(QStringLiteral("тактов: %1").arg(ticks)));
        }
    }

    // A fast vertical descent through the rotors' wake raises vortex-ring, flown tick by tick; a
    // forward descent as fast does not.
    void vortexRingInAVerticalDescentOnly_data()
    {
        QTest::addColumn<double>("forward"); // m/s
        QTest::addColumn<bool>("raised");
        QTest::newRow("vertical descent") << 0.0 << true;
        QTest::newRow("forward descent") << 10.0 << false;
    }
    void vortexRingInAVerticalDescentOnly()
    {
        QFETCH(double, forward);
        QFETCH(bool, raised);
        SimState s;
        s.rotorAirflow = true;
        s.stabilizationEnabled = false;
        s.positionZ = 100;
        for (MotorRecord& m : s.motors) {
            m.enabled = true;
            m.duty = m.dutyTarget = 0.7;
        }
        s.velocityZ = 4.0 / s.physicsRate; // 4 m/s down, some 0.7 of the hover induced velocity
        s.velocityX = -forward / s.physicsRate;
        FlightAssessment a;
        const guard::KeptValues kept;
        for (int k = 1; k <= 50; ++k) {
            tick(s);
            a.afterTick(s, k * 20, kept, k == 1);
        }
        const FlightReport r = a.report(s, 1000, 50, QStringLiteral("ticks"), kept);
        QCOMPARE(r.has(Warning::VortexRing), raised);
        QVERIFY(!r.has(Warning::RotorUncalibrated));
    }

    // Each of the pack's warnings at the tick its condition first holds, and only then.
    void packWarnings_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("reserve") << "battery-reserve";
        QTest::newRow("cut-off") << "battery-cutoff";
        QTest::newRow("overcurrent") << "battery-overcurrent";
        QTest::newRow("brown-out") << "battery-brownout";
    }
    void packWarnings()
    {
        QFETCH(QString, code);
        Warning w;
        QVERIFY(warningFromCode(code, w));
        FlightAssessment a;
        guard::KeptValues kept;
        SimState s;
        for (int tick = 1; tick <= 10; ++tick) {
            s = drawing(1000, tick * 20);
            s.batteryPack = true;
            s.batteryFeeding = true;
            s.batteryVoltage = 44;
            s.batteryStateOfCharge = 50;
            s.batteryCRate = 1;
            if (tick >= 4) { // the condition from the 4th tick on
                if (w == Warning::BatteryReserve)
                    s.batteryStateOfCharge = s.batteryReserve;
                else if (w == Warning::BatteryCutoff)
                    s.batteryVoltage = std::nextafter(s.cellsSeries * s.cellCutoffVoltage, 0.0);
                else if (w == Warning::BatteryOvercurrent)
                    s.batteryCRate = std::nextafter(s.cellMaxCRate, 10.0);
                else
                    s.batteryBrownout = true;
            }
            a.afterTick(s, tick * 20, kept, tick == 1);
        }
        const FlightReport r = a.report(s, 200, 10, QStringLiteral("ticks"), kept);
        QCOMPARE(r.warnings.size(), std::size_t(1));
        QCOMPARE(r.warnings[0].kind, w);
        QCOMPARE(r.warnings[0].atS, 0.08);
        QCOMPARE(*r.packLowestVoltageV, std::min(44.0, s.batteryVoltage));
        // The meaning as written, its non-ASCII signs ("U_oc²") included.
        QVERIFY(r.warnings[0].message.startsWith(QString::fromUtf8(warningMeaning(w))));
        QVERIFY(r.warnings[0].russian.startsWith(QString::fromUtf8(warningRussianMeaning(w))));
    }

    // The hold's excursion: RMS, 95th percentile and largest over the ticks it flew, none without it.
    void holdExcursionFigures()
    {
        FlightAssessment a;
        guard::KeptValues kept;
        SimState s;
        // 0.00, 0.01, … 0.99 m, then 100 ticks without the hold, which count for nothing.
        for (int tick = 1; tick <= 200; ++tick) {
            s = drawing(1000, tick * 20);
            s.positionHold = tick <= 100;
            s.holdError = tick <= 100 ? (tick - 1) / 100.0 : 50;
            a.afterTick(s, tick * 20, kept, tick == 1);
        }
        FlightReport r = a.report(s, 4000, 200, QStringLiteral("ticks"), kept);
        double squares = 0;
        for (int i = 0; i < 100; ++i)
            squares += (i / 100.0) * (i / 100.0);
        QVERIFY(std::fabs(*r.holdRmsM - std::sqrt(squares / 100)) < 1e-12);
        QVERIFY2(std::fabs(*r.holdP95M - 0.95) < 0.0100001, qPrintable(QString::number(*r.holdP95M)));
        QCOMPARE(*r.holdMaxM, 0.99);
        QVERIFY(!r.meanWindMS);
        QVERIFY(r.warnings.empty());

        FlightAssessment none;
        none.afterTick(drawing(1000, 20), 20, kept, true);
        r = none.report(s, 20, 1, QStringLiteral("ticks"), kept);
        QVERIFY(!r.holdRmsM && !r.holdP95M && !r.holdMaxM);
    }

    // The 95th percentile is a sample's value (the nearest rank), not the edge of a bin above it.
    void holdPercentileIsASample_data()
    {
        QTest::addColumn<QVector<double>>("samples"); // m, one a tick
        QTest::addColumn<double>("p95");
        QTest::newRow("one sample") << QVector<double> {0.37} << 0.37;
        QTest::newRow("all alike, between centimetres") << QVector<double>(100, 0.1202) << 0.1202;
        QVector<double> tail(19, 0.1);
        tail << 3.0;
        QTest::newRow("one in twenty far out") << tail << 0.1;
        tail << 3.0;
        QTest::newRow("two in twenty-one far out") << tail << 3.0;
        QTest::newRow("beyond 200 m") << QVector<double>(10, 312.5) << 312.5;
    }
    void holdPercentileIsASample()
    {
        QFETCH(QVector<double>, samples);
        QFETCH(double, p95);
        FlightAssessment a;
        guard::KeptValues kept;
        SimState s;
        for (int i = 0; i < samples.size(); ++i) {
            s = drawing(1000, (i + 1) * 20);
            s.positionHold = true;
            s.holdTolerance = 1000;
            s.holdError = samples[i];
            a.afterTick(s, (i + 1) * 20, kept, i == 0);
        }
        const FlightReport r
            = a.report(s, samples.size() * 20, samples.size(), QStringLiteral("ticks"), kept);
        QCOMPARE(*r.holdP95M, p95);
    }

    // The statistics start at a time or at an event, as the record's inputs choose: 1 s on the way at
    // 10 m, then held within 0.2 m. A start chosen anew in flight (at 1.2 s, `later`) gathers them
    // afresh from there, now where its moment or event is already past.
    void statisticsStart_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("later");     // empty: none
        QTest::addColumn<double>("statsFromS"); // -1: none
        QTest::addColumn<double>("holdMaxM");   // -1: none
        QTest::addColumn<int>("holdTicks");
        QTest::newRow("the start") << "0"
                                   << "" << -1.0 << 10.0 << 100;
        QTest::newRow("1.5 s") << "1.5"
                               << "" << 1.5 << 0.2 << 26;
        QTest::newRow("hold-arrived") << "hold-arrived"
                                      << "" << 1.02 << 0.2 << 50;
        QTest::newRow("height-reached") << "height-reached"
                                        << "" << 0.02 << 10.0 << 100;
        QTest::newRow("after the flight") << "5"
                                          << "" << -1.0 << -1.0 << 0;
        QTest::newRow("anew: a moment past") << "0"
                                             << "0.5" << 1.2 << 0.2 << 41;
        QTest::newRow("anew: arrived before") << "0"
                                              << "hold-arrived" << 1.2 << 0.2 << 41;
        QTest::newRow("anew: a moment to come") << "hold-arrived"
                                                << "1.5" << 1.5 << 0.2 << 26;
        QTest::newRow("anew: the same") << "1.5"
                                        << "1.5" << 1.5 << 0.2 << 26;
    }
    void statisticsStart()
    {
        QFETCH(QString, from);
        QFETCH(QString, later);
        QFETCH(double, statsFromS);
        QFETCH(double, holdMaxM);
        QFETCH(int, holdTicks);
        StatisticsStart start, next;
        QVERIFY(readStatisticsStart(from, start));
        QVERIFY(later.isEmpty() || readStatisticsStart(later, next));
        FlightAssessment a;
        guard::KeptValues kept;
        SimState s;
        double squares = 0;
        for (int tick = 1; tick <= 100; ++tick) {
            s = drawing(1000, tick * 20);
            setStatisticsStart(s, tick >= 60 && !later.isEmpty() ? next : start);
            s.positionHold = true;
            s.targetHeight = s.positionZ;
            s.holdError = tick <= 50 ? 10 : 0.2;
            if (100 - tick < holdTicks)
                squares += s.holdError * s.holdError;
            a.afterTick(s, tick * 20, kept, tick == 1);
        }
        const FlightReport r = a.report(s, 2000, 100, QStringLiteral("ticks"), kept);
        QCOMPARE(r.statsFromS.value_or(-1), statsFromS);
        QCOMPARE(r.holdMaxM.value_or(-1), holdMaxM);
        if (holdTicks > 0)
            QVERIFY(std::fabs(*r.holdRmsM - std::sqrt(squares / holdTicks)) < 1e-12);
        QVERIFY2(
            r.warnings.empty(), qPrintable(QJsonDocument(r.toJson()).toJson())); // the way there: no loss
    }

    void statisticsStartText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::newRow("seconds") << " 120 " << true;
        QTest::newRow("an event") << "hold-arrived" << true;
        QTest::newRow("negative") << "-1" << false;
        QTest::newRow("not a number") << "nan" << false;
        QTest::newRow("infinite") << "inf" << false;
        QTest::newRow("no such event") << "hold-lost" << false;
        QTest::newRow("empty") << "" << false;
    }
    void statisticsStartText()
    {
        QFETCH(QString, text);
        QFETCH(bool, read);
        StatisticsStart start;
        QCOMPARE(readStatisticsStart(text, start), read);
    }

    // A height goal not met: 3 m below (above) the target with the lift correction at its top (at
    // zero) and no headway of 0.5 m for more than 10 s.
    void heightGoals_data()
    {
        QTest::addColumn<double>("offsetM"); // height − target
        QTest::addColumn<QString>("lift");   // "top", "zero" or "between"
        QTest::addColumn<double>("climbMPerTick");
        QTest::addColumn<int>("ticks"); // at 50 ticks/s
        QTest::addColumn<QString>("raised");
        QTest::newRow("below at the top 10 s") << -3.0 << "top" << 0.0 << 500 << "";
        QTest::newRow("below at the top 10.02 s") << -3.0 << "top" << 0.0 << 501 << "height-not-reached";
        QTest::newRow("below at the top, climbing") << -3.0 << "top" << 0.002 << 600 << "";
        QTest::newRow("below under the top") << -3.0 << "between" << 0.0 << 600 << "";
        QTest::newRow("within 0.5 m at the top") << -0.5 << "top" << 0.0 << 600 << "";
        QTest::newRow("above at zero 10.02 s") << 3.0 << "zero" << 0.0 << 501 << "cannot-descend";
        QTest::newRow("above at zero, sinking") << 3.0 << "zero" << -0.002 << 600 << "";
        QTest::newRow("above at the top") << 3.0 << "top" << 0.0 << 600 << "";
    }
    void heightGoals()
    {
        QFETCH(double, offsetM);
        QFETCH(QString, lift);
        QFETCH(double, climbMPerTick);
        QFETCH(int, ticks);
        QFETCH(QString, raised);
        FlightAssessment a;
        guard::KeptValues kept;
        SimState s;
        for (int tick = 0; tick <= ticks; ++tick) {
            s = drawing(1000, (tick + 1) * 20);
            s.targetHeight = 10;
            s.positionZ = 10 + offsetM + tick * climbMPerTick;
            s.liftCorrection = lift == "top" ? s.liftDutyLimit : lift == "zero" ? 0 : s.liftDutyLimit / 2;
            a.afterTick(s, (tick + 1) * 20, kept, tick == 0);
        }
        const FlightReport r = a.report(s, (ticks + 1) * 20, ticks + 1, QStringLiteral("ticks"), kept);
        QStringList codes;
        for (const FlightWarning& w : r.warnings)
            if (w.kind != Warning::NeverLeftGround) // a sinking craft rose in no tick
                codes << QLatin1String(warningCode(w.kind));
        QCOMPARE(codes.join(','), raised);
        if (!raised.isEmpty())
            QCOMPARE(r.warnings.back().atS, 0.02); // from the spell's first tick
    }

    // hold-lost: beyond the tolerance for more than 2 s on end; wind-beyond-thrust: in wind, the push
    // at its limit (a spell that gaps of under half a second do not end) for more than 2 s while the
    // craft is carried a metre further off.
    void holdWarnings_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<int>("ticks"); // at 50 ticks/s
        QTest::addColumn<QString>("raised");
        QTest::newRow("out 2 s") << "out" << 100 << "";
        QTest::newRow("out 2.02 s") << "out" << 102 << "hold-lost";
        QTest::newRow("out 1.5 s twice") << "out twice" << 150 << "";
        // The way to the point is no loss; pushing at the limit without headway is a goal not met.
        QTest::newRow("on the way 2.02 s") << "on the way" << 102 << "";
        QTest::newRow("on the way, pushing 10 s") << "on the way pushing" << 500 << "";
        QTest::newRow("on the way, pushing 10.02 s") << "on the way pushing" << 501 << "hold-not-reached";
        QTest::newRow("on the way, pushing and closing in") << "on the way pushing closing" << 600 << "";
        QTest::newRow("duty at the top, drifting 2.02 s") << "duty drifting" << 102 << "wind-beyond-thrust";
        QTest::newRow("tilt all over, drifting 2.02 s") << "tilt drifting" << 102 << "wind-beyond-thrust";
        QTest::newRow("tilt at the hold's largest, drifting 2.02 s")
            << "hold tilt drifting" << 102 << "wind-beyond-thrust";
        QTest::newRow("tilt short of the hold's largest, drifting") << "short tilt drifting" << 150 << "";
        QTest::newRow("lift at its authority, drifting 2.02 s")
            << "lift drifting" << 102 << "wind-beyond-thrust";
        QTest::newRow("lift hunting about its authority, drifting")
            << "lift hunting drifting" << 102 << "wind-beyond-thrust";
        QTest::newRow("duty at the top, coming back") << "duty returning" << 150 << "";
        QTest::newRow("duty at the top, drifting 1.9 s") << "duty drifting" << 95 << "";
        QTest::newRow("duty at the top, creeping") << "duty creeping" << 150 << "";
        QTest::newRow("duty at the top, drifting in calm air") << "duty drifting calm" << 150 << "";
    }
    void holdWarnings()
    {
        QFETCH(QString, condition);
        QFETCH(int, ticks);
        QFETCH(QString, raised);
        FlightAssessment a;
        guard::KeptValues kept;
        SimState s;
        for (int tick = 0; tick <= ticks; ++tick) {
            s = drawing(1000, (tick + 1) * 20);
            s.positionHold = true;
            s.holdError = 1;
            if (condition == "out")
                s.holdError = tick == 0 ? 1 : 5.01; // arrived, then out
            else if (condition == "out twice")
                s.holdError = tick == 0 || tick == 75 ? 4.99 : 5.01;
            else if (condition.startsWith("on the way")) {
                s.holdError = condition.endsWith("closing") ? 30 - tick * 0.01 : 30;
                if (condition.contains("pushing"))
                    s.motors[TK1].dutyTarget = s.escDutyMax;
            } else {
                s.windEnabled = !condition.endsWith("calm");
                s.windMeanAtCraft = 8;
                s.holdError = condition.contains("drifting") ? 1 + tick * 0.01
                    : condition.contains("creeping")         ? 1 + tick * 0.005
                                                             : 3 - tick * 0.01;
                // Hunting: off the limit for four ticks in every ten.
                const bool atLimit = !condition.contains("hunting") || tick % 10 < 6;
                if (atLimit && condition.startsWith("duty"))
                    s.motors[TK1].dutyTarget = s.escDutyMax;
                else if (atLimit && condition.startsWith("lift"))
                    s.liftCorrection = s.liftDutyLimit;
                else if (atLimit && condition.contains("tilt") && !condition.startsWith("tilt")) {
                    // Backwards, as far as the hold tilts, or two stepper steps short of it.
                    const double shortDeg = condition.startsWith("short") ? 2 * 90 / s.tiltStepsPer90 : 0;
                    s.tiltAngle = constants::halfPi + (s.holdMaxTiltDeg - shortDeg) / constants::degPerRad;
                } else if (atLimit)
                    s.tiltSteps = -s.tiltStepsPer90;
            }
            a.afterTick(s, (tick + 1) * 20, kept, tick == 0);
        }
        const FlightReport r = a.report(s, (ticks + 1) * 20, ticks + 1, QStringLiteral("ticks"), kept);
        QStringList codes;
        for (const FlightWarning& w : r.warnings)
            codes << QLatin1String(warningCode(w.kind));
        QCOMPARE(codes.join(','), raised);
    }

    // Behind the tether the pack's time counts from the tick it first takes over, at that tick's
    // power; a flight it never fed has no such figures.
    void packBehindTheTether()
    {
        FlightAssessment a;
        guard::KeptValues kept;
        SimState s;
        for (int tick = 1; tick <= 10; ++tick) {
            s = drawing(2500, tick * 20, true);
            s.batteryPack = true;
            s.tetherElectric = true;
            s.batteryFeeding = tick >= 6; // the tether browns out from the 6th tick on
            s.batteryVoltage = 48;
            s.batteryStateOfCharge = 90;
            a.afterTick(s, tick * 20, kept, tick == 1);
        }
        const FlightReport r = a.report(s, 200, 10, QStringLiteral("ticks"), kept);
        QVERIFY(r.packTakeoverAtS && r.packBackupS);
        QCOMPARE(*r.packTakeoverAtS, 0.12);
        QCOMPARE(*r.packBackupS, secondsAtPower(s, 90, s.batteryReserve, 2500));
        QVERIFY(*r.packBackupS > 1000);

        FlightAssessment tethered;
        s.batteryFeeding = false;
        tethered.afterTick(s, 20, kept, true);
        QVERIFY(!tethered.report(s, 20, 1, QStringLiteral("ticks"), kept).packTakeoverAtS);
    }

    // The JSON carries every scalar key, absent figures as null, and the warnings as objects.
    // Lost control: tilt beyond 20° or a height error that grew past 5 m, held for more than 2 s,
    // with stabilization on; a height error that a new target opens does not count until it has
    // closed to 5 m. 10 s at 50 ticks/s: the episode from 2 s on, for `heldMs`.
    void lostControl_data()
    {
        QTest::addColumn<double>("uprightDeg");  // during the episode
        QTest::addColumn<double>("heightError"); // m, during the episode
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<bool>("stabilized");
        QTest::addColumn<bool>("newTarget"); // the target height jumps as the episode starts
        QTest::addColumn<bool>("lost");
        QTest::newRow("tilt 25°, 2.5 s") << 65.0 << 0.0 << 2500 << true << false << true;
        QTest::newRow("tilt 25°, 2 s") << 65.0 << 0.0 << 2000 << true << false << false;
        QTest::newRow("tilt 19°, 5 s") << 71.0 << 0.0 << 5000 << true << false << false;
        QTest::newRow("height error 6 m, 3 s") << 90.0 << 6.0 << 3000 << true << false << true;
        QTest::newRow("height error 4 m, 5 s") << 90.0 << 4.0 << 5000 << true << false << false;
        QTest::newRow("a new target 6 m away") << 90.0 << 6.0 << 3000 << true << true << false;
        QTest::newRow("tilt 25°, manual duties") << 65.0 << 0.0 << 5000 << false << false << false;
    }
    void lostControl()
    {
        QFETCH(double, uprightDeg);
        QFETCH(double, heightError);
        QFETCH(int, heldMs);
        QFETCH(bool, stabilized);
        QFETCH(bool, newTarget);
        QFETCH(bool, lost);
        FlightAssessment a;
        guard::KeptValues kept;
        for (long long ms = 20; ms <= 10000; ms += 20) {
            SimState s = drawing(1000, ms);
            s.stabilizationEnabled = stabilized;
            s.targetHeight = 1; // the climb of drawing() stays within 0.1 m of it
            if (ms > 2000 && ms <= 2000 + heldMs) {
                s.uprightDeg = uprightDeg;
                if (!newTarget)
                    s.positionZ -= heightError;
            }
            if (newTarget && ms > 2000)
                s.targetHeight = 1 + heightError; // a climb the controller has yet to make
            a.afterTick(s, ms, kept, ms == 20);
        }
        const FlightReport r = a.report(SimState {}, 10000, 500, QStringLiteral("seconds"), kept);
        QCOMPARE(r.has(Warning::LostControl), lost);
        if (lost)
            QCOMPARE(r.warnings.front().atS, 2.02); // when the episode began
    }

    void jsonHasEveryKey()
    {
        FlightReport r;
        r.warnings.push_back({Warning::Inverted, 1.5, QStringLiteral("upside down")});
        const QJsonObject o = r.toJson();
        for (const QString& key : reportScalarKeys())
            QVERIFY2(o.contains(key), qPrintable(key));
        QVERIFY(o.value("enduranceS").isNull());
        QCOMPARE(o.size(), reportScalarKeys().size() + 1);
        const QJsonObject w = o.value("warnings").toArray().first().toObject();
        QCOMPARE(w.value("code").toString(), QString("inverted"));
        QCOMPARE(w.value("atS").toDouble(), 1.5);
        Warning back;
        for (const QString& code : warningCodes())
            QVERIFY(warningFromCode(code, back) && code == QLatin1String(warningCode(back)));
        // Each has its own meaning in Russian for the window.
        QSet<QString> russian;
        for (int i = 0; i < warningCount; ++i) {
            const QString meaning = QString::fromUtf8(warningRussianMeaning(Warning(i)));
            QVERIFY2(
                meaning.contains(QRegularExpression(QStringLiteral("^[а-яА-ЯёЁ]"))), warningCode(Warning(i)));
            russian.insert(meaning);
        }
        QCOMPARE(russian.size(), warningCount);
    }

    // The report file: the same document as Qt writes it, its keys in the order of the sweep's
    // columns instead of sorted; with warnings and without, so both array forms are checked.
    void jsonTextKeepsTheColumnOrder_data()
    {
        QTest::addColumn<int>("warnings");
        QTest::newRow("no warnings") << 0;
        QTest::newRow("two warnings") << 2;
    }

    void jsonTextKeepsTheColumnOrder()
    {
        QFETCH(int, warnings);
        FlightReport r;
        r.meanPowerW = 2455.625;
        r.enduranceS = 3097.5;
        r.stoppedBy = QStringLiteral("battery-empty");
        for (int i = 0; i < warnings; ++i)
            r.warnings.push_back({Warning::Inverted, 1.5 + i, QStringLiteral("upside \"down\"")});
        const QByteArray text = r.toJsonText();
        QJsonParseError error;
        const QJsonDocument read = QJsonDocument::fromJson(text, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(read.object(), r.toJson());
        // Every line Qt would write, only in another order.
        const auto unterminated = [](QList<QByteArray> lines) {
            for (QByteArray& line : lines)
                if (line.endsWith(','))
                    line.chop(1);
            std::sort(lines.begin(), lines.end());
            return lines;
        };
        QCOMPARE(
            unterminated(text.split('\n')), unterminated(QJsonDocument(r.toJson()).toJson().split('\n')));
        int at = 0;
        for (const QString& key : reportScalarKeys() + QStringList {"warnings"}) {
            const int next = text.indexOf("\n    \"" + key.toUtf8() + "\": ");
            QVERIFY2(next > at, qPrintable(key));
            at = next;
        }
    }

    // Every duration the program shows, in the report, its windows and the runner's progress line:
    // minutes and seconds, hours from an hour on, rounded to the second; a dash for no duration.
    void durationTexts_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "00:00";
        QTest::newRow("half a second rounds up") << 0.5 << "00:01";
        QTest::newRow("under an hour") << 3100.5 << "51:41";
        QTest::newRow("just under an hour") << 3599.4 << "59:59";
        QTest::newRow("rounds up to the hour") << 3599.5 << "1:00:00";
        QTest::newRow("hours") << 3723.0 << "1:02:03";
        QTest::newRow("more than a day") << 90061.0 << "25:01:01";
        QTest::newRow("negative") << -1.0 << "—";
        QTest::newRow("not a number") << std::nan("") << "—";
        QTest::newRow("infinite") << HUGE_VAL << "—";
        QTest::newRow("beyond any clock") << 1e19 << "—";
    }
    void durationTexts()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(durationText(seconds), text);
    }
};

QTEST_MAIN(TestAssessment)
#include "test_assessment.moc"
