// The report's figures: one table behind the JSON, the CSV keys and the summary for a reader.
#include "report.h"

#include <QJsonObject>
#include <QtTest>

namespace {

// Reports that reach every line of the summary: each figure with a value of its own.
FlightReport fullReport()
{
    FlightReport r;
    // The summary prints this without padding: 123.45 here, but a plain "0 s" for a report left at
    // zero.
    r.simulatedSeconds = 123.45;
    r.ticks = 6173;
    r.stoppedBy = QStringLiteral("battery-reserve");
    r.meanPowerW = 2455.625;
    r.peakPowerW = 2700.04;
    // Printed to two decimals as 12.35, because the nearest double lies just above 12.345.
    // maxSpeedMS 1.2345 and maxCableTensionN 23.845 lie just below their halves and come out as
    // 1.234 and 23.84.
    r.batteryEnergyWh = 12.345;
    r.cableEnergyWh = 3.5;
    r.batteryCapacityWh = 2108.66;
    r.batteryLeftPercent = 98.76;
    // Rounded to whole seconds before the clock form is made: 3097.5 gives 3098 s, which is 51 min
    // 38 s.
    r.enduranceS = 3097.5;
    // 99.125 is exact in binary, a true tie, and the expected 99.13 shows that a half rounds away
    // from zero.
    r.batteryEmptyAtS = 99.125;
    r.thrustToWeight = 1.5412;
    r.controllerThrustToWeight = 1.3591;
    // This and leftGround hold the opposite of what an untouched report prints, so between them
    // the rows see both yes and no for each.
    r.canLift = false;
    r.leftGround = true;
    r.maxHeightM = 12.3456;
    r.maxSpeedMS = 1.2345;
    r.maxTiltDeg = 5.814;
    r.maxCableTensionN = 23.845;
    r.travelXM = -0.0104;
    // This count and guardKeptValues have no line in the expected summary, and neither do the two
    // cableShapeLost figures below.
    r.cableOutOfDomainTicks = 7;
    r.guardKeptValues = 3;
    r.packEnduranceToReserveS = 3013.4;
    // Past an hour the clock gains a field: 3615 s reads 1:00:15, while the 3013 s above it reads
    // 50:13.
    r.packEnduranceToCutoffS = 3615.2;
    r.packLimitedBy = QStringLiteral("reserve");
    r.packMassKg = 9;
    r.packEnergyWh = 2108.66;
    r.packStateOfChargePercent = 99.96;
    r.packLowestVoltageV = 48.271;
    r.packPeakCurrentA = 52.34;
    r.packPeakCRate = 1.1081;
    r.packCellEnergyWh = 0.5712;
    r.packLossWh = 0.0234;
    r.packTakeoverAtS = 4.56;
    // Shows that the clock is taken from the rounded seconds: 2999.6 becomes 3000 s and 50:00,
    // where cutting the raw value would give 49:59.
    r.packBackupS = 2999.6;
    r.meanWindMS = 4.3312;
    r.meanAirspeedMS = 4.3345;
    r.maxAirspeedMS = 4.4012;
    r.holdRmsM = 0.06123;
    // The percentile is expected with two decimals, the RMS and the largest excursion on the same
    // line with three.
    r.holdP95M = 0.12;
    r.holdMaxM = 0.12134;
    r.maxMastTensionN = 36.004;
    r.statsFromS = 120.04;
    r.cableShapeLostSpellTicks = 40;
    r.cableShapeLostAtS = 3.02;
    // The warnings are expected in the order they are pushed here, each with its time, the word
    // for its kind and then this text.
    r.warnings.push_back({Warning::TouchedDown, 1.02, QStringLiteral("came down")});
    r.warnings.push_back({Warning::BatteryReserve, 123.45, QStringLiteral("at the reserve")});
    return r;
}

// The pack on with nothing known about it yet but its mass, the mast pulling while the craft's end
// did not, and no power drawn.
FlightReport sparseReport()
{
    FlightReport r;
    r.stoppedBy = QStringLiteral("ticks");
    // With the mass set, the pack lines appear even though their other figures are still zero or
    // "none".
    r.packMassKg = 2.5;
    // Gives 1:06:40, an hour plus 400 s. The general endurance line still reads "none", since no
    // power was drawn.
    r.packEnduranceToCutoffS = 4000;
    // Enough to bring in the mast's own line while the line for the craft's end stays at 0.00 N.
    r.maxMastTensionN = 0.5;
    // Too small for three decimals, but the sign survives the rounding: "-0.000 m", against "0.000
    // m" for a true zero.
    r.travelXM = -0.0001;
    return r;
}

} // namespace

// Checks the report from two sides: whole summaries compared as text for three reports, and the
// figure table walked row by row against the JSON and the summary of the full one.
class TestReport : public QObject {
    Q_OBJECT

private slots:
    // The summary line by line: each line's words, decimals and units, the lines shown only while
    // their figures exist, and the warnings last.
    void summaryText_data()
    {
        // An index into the array of reports in summaryText(), so the rows here and that array
        // have to keep the same order.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("expected");
        QTest::newRow("every figure")
            << 0
            << QString(
                   "simulated time: 123.45 s\n"
                   "ticks: 6173\n"
                   "stopped by: battery-reserve\n"
                   "mean power: 2455.6 W (energy over time)\n"
                   "peak power: 2700.0 W (largest one-second mean)\n"
                   "energy from the battery: 12.35 Wh\n"
                   "energy through the cable: 3.50 Wh\n"
                   "battery: 2108.7 Wh capacity, 98.8 % left\n"
                   "endurance on a full battery: 3098 s (51:38), the pack's to its cut-off\n"
                   "battery empty at: 99.13 s\n"
                   "thrust to weight at the upper ESC duty: 1.541\n"
                   "thrust to weight at the controller's highest duties: 1.359\n"
                   "can lift: no\n"
                   "left the ground: yes\n"
                   "largest height: 12.346 m\n"
                   "largest speed: 1.234 m/s\n"
                   "largest tilt from level: 5.81 deg\n"
                   "largest cable tension: 23.84 N\n"
                   "distance travelX: -0.010 m\n"
                   "pack: 9.000 kg, 2108.7 Wh at open circuit, 100.0 % charge left\n"
                   "pack endurance to the reserve: 3013 s (50:13)\n"
                   "pack endurance to the cut-off: 3615 s (1:00:15)\n"
                   "pack limited by: reserve\n"
                   "pack lowest terminal voltage: 48.27 V\n"
                   "pack peak current: 52.3 A (1.11 C)\n"
                   "energy from the cells: 0.57 Wh, of it 0.02 Wh lost inside the pack\n"
                   "pack behind the tether: took over at 4.56 s, would last 3000 s (50:00) to the reserve\n"
                   "wind at the craft: 4.33 m/s mean; airspeed 4.33 m/s mean, 4.40 m/s largest\n"
                   "hold excursion: 0.061 m RMS, 0.12 m 95th percentile, 0.121 m largest\n"
                   "largest cable tension at the mast: 36.00 N\n"
                   "statistics from: 120.04 s\n"
                   "warning at 1.02 s: touched-down: came down\n"
                   "warning at 123.45 s: battery-reserve: at the reserve\n");
        // The lines for the takeover, wind, hold and statistics start are gone, because those
        // figures were not set.
        QTest::newRow("the pack's mass only, the mast alone pulling")
            << 1
            << QString("simulated time: 0 s\n"
                       "ticks: 0\n"
                       "stopped by: ticks\n"
                       "mean power: 0.0 W (energy over time)\n"
                       "peak power: 0.0 W (largest one-second mean)\n"
                       "energy from the battery: 0.00 Wh\n"
                       "energy through the cable: 0.00 Wh\n"
                       "battery: 0.0 Wh capacity, 100.0 % left\n"
                       "endurance on a full battery: none: no power drawn\n"
                       "battery empty at: not in this flight\n"
                       "thrust to weight at the upper ESC duty: none\n"
                       "thrust to weight at the controller's highest duties: none\n"
                       "can lift: yes\n"
                       "left the ground: no\n"
                       "largest height: 0.000 m\n"
                       "largest speed: 0.000 m/s\n"
                       "largest tilt from level: 0.00 deg\n"
                       "largest cable tension: 0.00 N\n"
                       "distance travelX: -0.000 m\n"
                       "pack: 2.500 kg, 0.0 Wh at open circuit, 0.0 % charge left\n"
                       "pack endurance to the reserve: none\n"
                       "pack endurance to the cut-off: 4000 s (1:06:40)\n"
                       "pack limited by: none\n"
                       "pack lowest terminal voltage: 0.00 V\n"
                       "pack peak current: 0.0 A (0.00 C)\n"
                       "energy from the cells: 0.00 Wh, of it 0.00 Wh lost inside the pack\n"
                       "largest cable tension at the mast: 0.50 N\n");
        // A default report still prints its basic lines, including an empty "stopped by: " with
        // its trailing space, but no pack or mast lines.
        QTest::newRow("nothing flown")
            << 2
            << QString("simulated time: 0 s\n"
                       "ticks: 0\n"
                       "stopped by: \n"
                       "mean power: 0.0 W (energy over time)\n"
                       "peak power: 0.0 W (largest one-second mean)\n"
                       "energy from the battery: 0.00 Wh\n"
                       "energy through the cable: 0.00 Wh\n"
                       "battery: 0.0 Wh capacity, 100.0 % left\n"
                       "endurance on a full battery: none: no power drawn\n"
                       "battery empty at: not in this flight\n"
                       "thrust to weight at the upper ESC duty: none\n"
                       "thrust to weight at the controller's highest duties: none\n"
                       "can lift: yes\n"
                       "left the ground: no\n"
                       "largest height: 0.000 m\n"
                       "largest speed: 0.000 m/s\n"
                       "largest tilt from level: 0.00 deg\n"
                       "largest cable tension: 0.00 N\n"
                       "distance travelX: 0.000 m\n");
    }

    void summaryText()
    {
        QFETCH(int, which);
        QFETCH(QString, expected);
        // Built afresh for each data row; 0 is the full report, 1 the sparse one and 2 the default
        // one.
        const FlightReport reports[] = {fullReport(), sparseReport(), FlightReport {}};
        // The whole text is compared at once, so a changed space, a moved line or a lost final
        // newline fails the row.
        QCOMPARE(reportText(reports[which]), expected);
    }

    // The table behind the keys: each key once, in the keys' order, each a member written in the
    // JSON as its format says, and each figure with words of its own on a line of the summary.
    void everyFigureOnceAsItsFormatSays()
    {
        // The full report is needed here: a figure left absent would be null in the JSON and fail
        // the type checks below.
        const FlightReport full = fullReport();
        const QJsonObject json = full.toJson();
        const QString text = reportText(full);
        QStringList keys;
        for (const ReportFigure& f : reportFigures()) {
            const QString key = QString::fromLatin1(f.key);
            QVERIFY2(!keys.contains(key), f.key);
            // The size is read before the key is added, so it is the row's own index: the first
            // figure's enumerator must be 0, the next 1. Reordering the table or the enum alone
            // fails here.
            QCOMPARE(int(f.figure), keys.size());
            keys << key;
            // A key missing from the JSON gives an undefined value, which is no number, bool or
            // string, so the switch catches that too.
            const QJsonValue v = json.value(key);
            switch (f.format) {
            // JSON has a single number type, so whole counts also answer to isDouble().
            case FigureFormat::Fixed:
            case FigureFormat::Count:
            case FigureFormat::Duration:
                QVERIFY2(v.isDouble(), f.key);
                break;
            case FigureFormat::YesNo:
                QVERIFY2(v.isBool(), f.key);
                break;
            case FigureFormat::Text:
            case FigureFormat::TextOrNone:
                QVERIFY2(v.isString(), f.key);
                break;
            }
            QVERIFY2(f.label && *f.label, f.key);
            // Figures without summary words are skipped. The newline in front ties the words to
            // the start of a line; the first line has none before it, hence startsWith.
            if (f.summary)
                QVERIFY2(
                    text.contains('\n' + QString::fromUtf8(f.summary) + ": ") || text.startsWith(f.summary),
                    f.key);
        }
        // Compares the order as well as the contents, so the separate key list cannot drift from
        // the table.
        QCOMPARE(keys, reportScalarKeys());
        // The keys are distinct and each was found above, so this leaves room for exactly one
        // member outside the table.
        QCOMPARE(json.size(), keys.size() + 1);
        // Absent figures are null, so a row or a cell can tell them from a zero.
        const QJsonObject empty = FlightReport {}.toJson();
        // isNull() is false for a missing key, so each of these must be present and hold null.
        for (const char* key : {"enduranceS", "packLimitedBy", "meanWindMS", "holdRmsM", "packMassKg"})
            QVERIFY2(empty.value(key).isNull(), key);
        // Unlike packLimitedBy, an unset stop reason is an empty string; null would fail the
        // comparison.
        QCOMPARE(empty.value("stoppedBy"), QJsonValue(QString()));
    }
};

// The class is defined in a source file, so the moc output has to be included after it for its
// slots to be found and run.
QTEST_MAIN(TestReport)
#include "test_report.moc"
