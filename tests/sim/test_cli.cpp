// Runs the real vintorel-sim and reads its CSV back.
#include "scratch_files.h"
#include "sim_process.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <tuple>

namespace {

using Result = testkit::SimRun<QString>;

// Starts the runner built at VINTOREL_SIM_PATH, without naming a working folder.
// curveFoundFromItsParameterSet calls testkit::runSimText itself because there the folder is what
// matters.
Result runSim(const QStringList& arguments)
{
    return testkit::runSimText(QStringLiteral(VINTOREL_SIM_PATH), arguments);
}

// The CSV as header → values per row, each cell read back as a double (empty cells as NaN).
struct Table {
    // Column names in file order. A name's index here is also the index of its cell in each row.
    QStringList header;
    std::vector<std::vector<double>> rows;

    // Row 0 is the state before the first tick. An unknown column or a row out of range gives NaN,
    // which equals no expected number, so a misspelt column fails the check that reads it instead
    // of passing as 0.
    double at(int row, const QString& column) const
    {
        const int c = header.indexOf(column);
        return c < 0 || row < 0 || row >= int(rows.size()) ? qQNaN() : rows[row][c];
    }
};

// Takes the first line as the header and each later line as a row. Cells are split at plain
// commas, so this suits numeric output without a quoted unit row. Text that is not a number would
// read as 0, while an empty cell reads as NaN.
Table parseCsv(const QString& text)
{
    Table t;
    QStringList lines = text.split('\n');
    // The line feed that ends the last row leaves one empty string after the split. Kept, it would
    // count as an extra row and upset every row count below.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Empty output splits into a single empty string, which was just removed. Returning here keeps
    // takeFirst from being called on an empty list.
    if (lines.isEmpty())
        return t;
    t.header = lines.takeFirst().split(',');
    for (const QString& line : lines) {
        std::vector<double> row;
        for (const QString& cell : line.split(','))
            row.push_back(cell.isEmpty() ? qQNaN() : cell.toDouble());
        t.rows.push_back(row);
    }
    return t;
}

// A failed run is only logged, and whatever it printed is still parsed. The caller then fails on
// its row count or on the NaN from Table::at, with the runner's own message above it in the log.
Table runTable(const QStringList& arguments)
{
    const Result r = runSim(arguments);
    if (r.status != 0)
        qWarning(
            "vintorel-sim %s: status %d: %s", qPrintable(arguments.join(' ')), r.status, qPrintable(r.err));
    return parseCsv(r.out);
}

bool sameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// Each test starts the runner as a separate process and judges it by its exit status, its two
// output streams and the files it leaves. Qt Test runs all slots on one object, so `dir` and the
// files in it are shared: a new test needs its own file names or must write a file before reading
// it.
class TestCli : public QObject {
    Q_OBJECT

    testkit::ScratchFolder dir;

    // Puts the text into the scratch folder under the given name. The returned path can go
    // straight to the runner, as the --params test does.
    QString writeFile(const QString& name, const QByteArray& text)
    {
        return testkit::writeFixture(dir.filePath(name), text);
    }

private slots:
    // A curve file named in a parameter set is found from the set's folder, wherever the runner runs;
    // --write-params names it so that the saved set finds it again from its own folder; --set stays
    // with the current folder.
    void curveFoundFromItsParameterSet()
    {
        // The three folders are siblings, so a path such as ../sets/flat.csv has a different
        // meaning from each working folder. "elsewhere" holds no curve, so a lookup from the
        // current folder would fail there.
        for (const char* folder : {"sets", "elsewhere", "saved"})
            QVERIFY(QDir(dir.path()).mkpath(folder));
        // The curve is 3.5 V at both ends, so the pack's energy is simply capacity times voltage.
        writeFile("sets/flat.csv", "0,3.5\n100,3.5\n");
        writeFile("sets/pack.params", "batteryPack = true\nbatteryCurve = flat.csv\n");
        // 12 × 47 Ah × 3.5 V = 1974 Wh. Getting this figure proves that flat.csv was read, not
        // just that the run succeeded.
        const double flatWh = 12 * (10 * 4.7) * 3.5; // S × P × Ah × V
        // Runs one tick from the folder `from` inside the scratch folder, and returns the exit
        // status with the pack energy from the report. An empty `from` stands for the scratch
        // folder itself.
        const auto packEnergy = [&](const QStringList& arguments, const QString& from) {
            const Result r = testkit::runSimText(QStringLiteral(VINTOREL_SIM_PATH),
                arguments
                    + QStringList {"--ticks", "1", "--columns", "tick", "--report", dir.filePath("r.json")},
                dir.filePath(from));
            // r.json is reused by every call, so after a failed run it may still hold the previous
            // report. NaN keeps that old figure from being taken for this run's.
            if (r.status != 0)
                return std::pair {r.status, qQNaN()};
            QFile f(dir.filePath("r.json"));
            f.open(QIODevice::ReadOnly);
            return std::pair {
                r.status, QJsonDocument::fromJson(f.readAll()).object().value("packEnergyWh").toDouble()};
        };
        // The parameter set is named relative to "elsewhere", while its curve has to be looked up
        // beside the set. The same run writes the copy that the second half reads back.
        auto [status, wh]
            = packEnergy({"--params", "../sets/pack.params", "--write-params", "../saved/again.params"},
                QStringLiteral("elsewhere"));
        QCOMPARE(status, 0);
        QVERIFY2(std::fabs(wh - flatWh) < 1e-9 * flatWh, qPrintable(QString::number(wh)));
        QFile saved(dir.filePath("saved/again.params"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The set now lies in saved/, so the plain name flat.csv would no longer lead to the
        // curve. The path has to be rewritten relative to the new folder.
        QVERIFY(saved.readAll().contains("batteryCurve = ../sets/flat.csv\n"));
        // This run starts in the scratch folder, from where ../sets would point outside it. Only a
        // lookup from saved/ finds the curve.
        std::tie(status, wh) = packEnergy({"--params", "saved/again.params"}, QString());
        QCOMPARE(status, 0);
        QVERIFY(std::fabs(wh - flatWh) < 1e-9 * flatWh);
        // The same option fails with status 2 where flat.csv is not in the current folder, and
        // succeeds from sets/, where it is.
        QCOMPARE(packEnergy({"--set", "batteryCurve=flat.csv"}, QString()).first, 2);
        QCOMPARE(packEnergy({"--set", "batteryCurve=flat.csv"}, QStringLiteral("sets")).first, 0);
    }

    // Motors off, no controller, no drag: each tick adds g to the sink rate and lowers the craft by
    // it, until the floor (body radius / 5) stops it on the 21st tick.
    void freeFallReachesTheFloor()
    {
        const Table t = runTable({"--ticks", "25", "--every", "1", "--set", "stabilizationEnabled=false",
            "--set", "airDragEnabled=false", "--columns", "tick,positionZ,velocityZ,time"});
        // 25 ticks with a row each, and the starting row before them.
        QCOMPARE(int(t.rows.size()), 26);
        // Gravity in metres per tick² at 50 ticks per second: 9.8164 / 50² = 0.00392656.
        const double g = 9.8164 / 2500;
        double v = 0;
        double z = 1;
        // The speed is raised before the height is lowered, so tick k ends at 1 - g·k(k+1)/2. Tick
        // 20 gives about 0.175 m, and tick 21 would give 0.093 m, below the floor at 0.1056 m.
        // Since the bits are compared, the loop must keep this order and add step by step; the
        // closed formula would round differently.
        for (int k = 1; k <= 20; ++k) {
            v += g;
            z -= v;
            QCOMPARE(t.at(k, "tick"), double(k));
            QCOMPARE(t.at(k, "time"), k * 0.02);
            QVERIFY2(sameDouble(t.at(k, "positionZ"), z), qPrintable(QString::number(k)));
            QVERIFY(sameDouble(t.at(k, "velocityZ"), v * 50)); // SI: per tick × rate
        }
        for (int k = 21; k <= 25; ++k) {
            QCOMPARE(t.at(k, "positionZ"), 0.528 / 5);
            QCOMPARE(t.at(k, "velocityZ"), 0.0);
        }
    }

    // Each row gives command-line options, the members to print and the raw values those members
    // must then hold. The expected values are compared bit for bit, so they are written as the
    // calculation and not as a rounded result.
    void setAppliesTheBindingAndRawStoresAsIs_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QVector<double>>("stored");
        const double pi = 3.14159265358979323846;
        // A tick lasts 0.1 s at 10 Hz, so 9.81 m/s² is stored as 9.81 × 0.1² = 0.0981. The next
        // row passes the same number with --raw, which skips the conversion.
        QTest::newRow("gravity per tick² at 10 Hz")
            << QStringList {"--rate", "10", "--set", "gravity=9.81"} << QStringList {"gravity"}
            << QVector<double> {9.81 / 100};
        QTest::newRow("gravity raw") << QStringList {"--rate", "10", "--raw", "gravity=9.81"}
                                     << QStringList {"gravity"} << QVector<double> {9.81};
        QTest::newRow("speed per tick at 20 Hz") << QStringList {"--rate", "20", "--set", "targetSpeed=2.5"}
                                                 << QStringList {"targetSpeed"} << QVector<double> {2.5 / 20};
        QTest::newRow("added acceleration") << QStringList {"--set", "accelAddZ=-3"}
                                            << QStringList {"accelAddZ"} << QVector<double> {-3.0 / 2500};
        QTest::newRow("rod in millimetres") << QStringList {"--set", "rodThickness=30"}
                                            << QStringList {"rodThickness"} << QVector<double> {30.0 / 1000};
        // Through the binding the pod radius follows the mass: 1.3 / 10 = 0.13. The raw row after
        // it leaves the radius at its starting 0.0896.
        QTest::newRow("motor mass sets its pod")
            << QStringList {"--set", "fixedMotorMass=1.3"}
            << QStringList {"fixedMotorMass", "fixedMotorRadius"} << QVector<double> {1.3, 1.3 / 10};
        QTest::newRow("motor mass raw leaves the pod")
            << QStringList {"--raw", "fixedMotorMass=1.3"}
            << QStringList {"fixedMotorMass", "fixedMotorRadius"} << QVector<double> {1.3, 0.0896};
        // The factor comes to about 0.268. It is derived from the coefficient, so setting the
        // coefficient through its binding has to refresh both members.
        QTest::newRow("drag coefficient recomputes its factor")
            << QStringList {"--set", "dragCoefTop=0.5"} << QStringList {"dragCoefTop", "dragTop"}
            << QVector<double> {0.5, 0.5 * 1.225 * 0.5 * pi * 0.528 * 0.528};
        // (0.95 - 0.55) × 1000 / 100 = 4. In the row that follows, the same formula would give
        // (0.9 - 0.55) × 1000 / 50 = 7, so finding the starting 8.4 there shows that the binding
        // did not run.
        QTest::newRow("ESC response from the limits")
            << QStringList {"--set", "escDutyMax=0.95", "--set", "escResponseMs=100"}
            << QStringList {"escSlewRate"} << QVector<double> {(0.95 - 0.55) * 1000 / 100};
        // As in the window, a value the box already holds runs no binding.
        QTest::newRow("ESC response the box holds")
            << QStringList {"--set", "escDutyMax=0.9", "--set", "escResponseMs=50"}
            << QStringList {"escSlewRate"} << QVector<double> {8.4};
        // Connecting the cable moves the craft to X = 2, and the raw option then puts it at 5. The
        // second --set finds the box already ticked, so the craft must not be moved back to 2.
        QTest::newRow("cable box already ticked") << QStringList {"--set", "cableConnected=true", "--raw",
            "positionX=5", "--set", "cableConnected=true"}
                                                  << QStringList {"positionX"} << QVector<double> {5};
        QTest::newRow("cable moves the craft")
            << QStringList {"--set", "cableConnected=true"}
            << QStringList {"cableConnected", "positionX", "positionY", "positionZ"}
            << QVector<double> {1, 2, 0, 0};
        QTest::newRow("rounded to the box's 4 decimals")
            << QStringList {"--set", "payloadMass=5.123456"} << QStringList {"payloadMass"}
            << QVector<double> {5.1235};
        QTest::newRow("raw keeps every digit") << QStringList {"--raw", "payloadMass=5.123456"}
                                               << QStringList {"payloadMass"} << QVector<double> {5.123456};
        QTest::newRow("five-decimal mast box") << QStringList {"--set", "mastHeight=15.1234567"}
                                               << QStringList {"mastHeight"} << QVector<double> {15.12346};
        QTest::newRow("duty box at the start step's 2 decimals")
            << QStringList {"--set", "stabilizationEnabled=false", "--set", "motors[0].dutyTarget=0.66666"}
            << QStringList {"motors[0].dutyTarget"} << QVector<double> {0.67};
        // Options act in the order given, so dutyStep comes before the values it affects. With the
        // step at 0.001 the boxes keep three decimals: 0.66666 becomes 0.667, where the row above
        // gives 0.67.
        QTest::newRow("duty box follows the duty step")
            << QStringList {"--set", "stabilizationEnabled=false", "--set", "dutyStep=0.001", "--set",
                   "motors[0].dutyTarget=0.66666", "--set", "escDutyMin=0.55555"}
            << QStringList {"motors[0].dutyTarget", "escDutyMin"} << QVector<double> {0.667, 0.556};
        QTest::newRow("line edit keeps the text's value")
            << QStringList {"--set", "liftPoly[0]=1.23456789"} << QStringList {"liftPoly[0]"}
            << QVector<double> {1.23456789};
        // The counterpart of "cable moves the craft": the flag is stored, but the craft stays at
        // its starting X = 1 and Z = 1.
        QTest::newRow("cable raw does not")
            << QStringList {"--raw", "cableConnected=1"}
            << QStringList {"cableConnected", "positionX", "positionZ"} << QVector<double> {1, 1, 1};
        // No panel input is needed for --set to convert units: 3 m/s at 50 ticks per second is
        // stored as 0.06 m per tick.
        QTest::newRow("unbound member in SI") << QStringList {"--set", "velocityX=3"}
                                              << QStringList {"velocityX"} << QVector<double> {3.0 / 50};
        QTest::newRow("array element and motor") << QStringList {"--set", "liftPoly[0]=-2.5", "--set",
            "motors[2].dutyTarget=0.7", "--set",
            "motors[2].enabled=1"} << QStringList {"liftPoly[0]", "motors[2].dutyTarget", "motors[2].enabled"}
                                                 << QVector<double> {-2.5, 0.7, 1};
        // --set and --raw share one order on the command line; neither kind is applied ahead of
        // the other.
        QTest::newRow("later option wins") << QStringList {"--set", "payloadMass=7", "--raw", "payloadMass=8"}
                                           << QStringList {"payloadMass"} << QVector<double> {8};
    }

    void setAppliesTheBindingAndRawStoresAsIs()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, members);
        QFETCH(QVector<double>, stored);
        // With zero ticks the only row is the starting state after the options, untouched by any
        // physics, and raw units print what is stored. The columns are looked up by name, so their
        // order is free.
        const Table t = runTable(
            arguments + QStringList {"--ticks", "0", "--units", "raw", "--columns", members.join(',')});
        QCOMPARE(int(t.rows.size()), 1);
        for (int i = 0; i < members.size(); ++i)
            QVERIFY2(sameDouble(t.at(0, members[i]), stored[i]),
                qPrintable(QStringLiteral("%1 = %2").arg(members[i]).arg(t.at(0, members[i]), 0, 'g', 17)));
    }

    void parameterFileWithCommentsAndOverride()
    {
        // The text covers a whole-line comment, an empty line, a comment after a value, leading
        // blanks, and an equals sign with and without spaces.
        const QString file = writeFile("craft.txt",
            "# heavier craft\n"
            "\n"
            "payloadMass = 7.5   # kg\n"
            "  targetHeight=3\n"
            "gravity = 9.5\n");
        // targetHeight is 3 in the file and 4 on the command line, and the later option wins.
        // Gravity shows that values from a file are read as SI too: 9.5 becomes 9.5 / 2500 per
        // tick².
        const Table t = runTable({"--params", file, "--set", "targetHeight=4", "--ticks", "0", "--units",
            "raw", "--columns", "payloadMass,targetHeight,gravity"});
        QCOMPARE(t.at(0, "payloadMass"), 7.5);
        QCOMPARE(t.at(0, "targetHeight"), 4.0);
        QCOMPARE(t.at(0, "gravity"), 9.5 / 2500);
    }

    // The flight clock runs on past midnight, where the time of day wraps: three days on the tether at
    // one tick a second, a gust on the second day (its middle at 100 800 s), a change on the third.
    void clockRunsOnForDays()
    {
        const Result r = runSim({"--rate", "1", "--seconds", "259200", "--every", "3600", "--summary",
            "--set", "cableConnected=true", "--set", "windEnabled=true", "--set", "windGustAmplitude=2",
            "--set", "windGustStart=100000", "--set", "windGustDuration=1600", "--at", "200000:payloadMass=6",
            "--columns", "time,flightTime,flightClockMs,windX,payloadMass"});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.contains("simulated time: 259200 s\n"), qPrintable(r.err));
        const Table t = parseCsv(r.out);
        // 259200 s / 3600 s = 72 rows, and the starting row.
        QCOMPARE(int(t.rows.size()), 73);
        for (int row = 0; row < 73; ++row) {
            const double time = row * 3600.0;
            QCOMPARE(t.at(row, "time"), time);
            QCOMPARE(t.at(row, "flightClockMs"), time);
            // Only this column wraps at midnight: in row 28, at 100800 s, it reads 14400 s while
            // the other two clocks go on.
            QCOMPARE(t.at(row, "flightTime"), std::fmod(time, 86400));
            // The gust lasts from 100000 s to 101600 s, and the neighbouring rows at 97200 s and
            // 104400 s miss it. So exactly one row sees wind, close to the full 2 m/s at the
            // gust's middle, and a clock that had wrapped would put it elsewhere.
            const bool inGust = time == 100800;
            QVERIFY2(inGust ? t.at(row, "windX") > 1.99 : t.at(row, "windX") == 0,
                qPrintable(QString::number(time)));
            QCOMPARE(t.at(row, "payloadMass"), time < 200000 ? 5.0 : 6.0);
        }
    }

    // Before the first tick that starts at or after the time: at 10 Hz the 6th tick starts at 0.5 s.
    void scriptedChangesActAtTheirTime()
    {
        const Table t = runTable({"--rate", "10", "--ticks", "8", "--every", "1", "--at", "0.5:payloadMass=7",
            "--columns", "tick,payloadMass"});
        QCOMPARE(int(t.rows.size()), 9);
        // Row 5 is the state after the fifth tick, at 0.5 s, and still shows the old mass. The
        // change is made just before the sixth tick, so row 6 is the first to show it.
        QCOMPARE(t.at(5, "payloadMass"), 5.0);
        QCOMPARE(t.at(6, "payloadMass"), 7.0);
    }

    // The rate command rescales: SI gravity stays, the clock steps by the new period.
    void scriptedRateChange()
    {
        const Result r = runSim({"--seconds", "1.3", "--every", "1", "--at", "1:physicsRate=10", "--summary",
            "--columns", "tick,time,physicsRate,gravity"});
        QCOMPARE(r.status, 0);
        const Table t = parseCsv(r.out);
        // 50 ticks of 0.02 s reach 1 s, then ticks of 0.1 s reach 1.1, 1.2 and 1.3 s. That makes
        // 53 ticks and, with the starting row, 54 rows.
        QCOMPARE(t.at(50, "time"), 1.0);
        QCOMPARE(t.at(50, "physicsRate"), 50.0);
        QCOMPARE(t.at(51, "time"), 1.1);
        QCOMPARE(t.at(51, "physicsRate"), 10.0);
        QCOMPARE(int(t.rows.size()), 54);
        QCOMPARE(t.at(53, "time"), 1.3);
        // In SI the figure is the same before and after, although the stored one has to change
        // from 9.8164 / 2500 to 9.8164 / 100 per tick².
        for (int row : {0, 50, 53})
            QCOMPARE(t.at(row, "gravity"), 9.8164);
        QVERIFY2(r.err.contains("simulated time: 1.3 s\n"), qPrintable(r.err));
    }

    // Without --every there is a row for each simulated second, plus the last tick when it falls
    // between seconds. The cable column appears only in a run that has a cable at some point.
    void defaultRowsAndTheCableColumn()
    {
        const Table free = runTable({"--seconds", "2.5"});
        QCOMPARE(free.header.first(), QString("tick"));
        QVERIFY(!free.header.contains("cableTension"));
        QVERIFY(free.header.contains("battery"));
        QCOMPARE(int(free.rows.size()), 4); // start, 1 s, 2 s, last tick
        QCOMPARE(free.at(3, "time"), 2.5);

        // The cable is connected only at 1 s, yet the column is in the header from the start. Its
        // cell in the first row is empty, which parseCsv turns into NaN, and not a misleading
        // tension of 0.
        const Table tethered = runTable({"--seconds", "2", "--at", "1:cableConnected=true"});
        QVERIFY(tethered.header.contains("cableTension"));
        QVERIFY(std::isnan(tethered.at(0, "cableTension")));
        QVERIFY(std::isfinite(tethered.at(2, "cableTension")));
    }

    // The assessment only watches: the CSV is the same byte for byte with the report and the
    // summary, and the report file holds every figure.
    void reportChangesNothing()
    {
        const QStringList flight {
            "--seconds", "20", "--set", "payloadMass=8", "--every", "1", "--columns", "all"};
        const QString path = dir.filePath("report.json");
        const Result plain = runSim(flight);
        const Result reported = runSim(flight + QStringList {"--report", path, "--summary"});
        QCOMPARE(plain.status, 0);
        QCOMPARE(reported.status, 0);
        QVERIFY(plain.out == reported.out);
        QCOMPARE(plain.err, QString());
        QVERIFY2(reported.err.contains("\nendurance on a full battery: "), qPrintable(reported.err));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject report = QJsonDocument::fromJson(file.readAll()).object();
        for (const char* key :
            {"simulatedSeconds", "stoppedBy", "meanPowerW", "peakPowerW", "batteryEnergyWh", "cableEnergyWh",
                "batteryCapacityWh", "enduranceS", "batteryEmptyAtS", "thrustToWeight", "canLift",
                "leftGround", "maxHeightM", "maxSpeedMS", "maxCableTensionN", "warnings"})
            QVERIFY2(report.contains(key), key);
        QCOMPARE(report.value("simulatedSeconds").toDouble(), 20.0);
        QCOMPARE(report.value("stoppedBy").toString(), QString("seconds"));
        // The key is present but null, since the battery does not run empty in these 20 s. For an
        // absent key isNull() would be false, so this also tells the two cases apart.
        QVERIFY(report.value("batteryEmptyAtS").isNull());
        QVERIFY(report.value("warnings").toArray().isEmpty());
    }

    // The progress line goes to standard error only and is erased at the end: a carriage return,
    // the line, and blanks over it, with no line feed.
    void progressOnlyOnStandardError()
    {
        const QStringList flight {"--ticks", "3000", "--columns", "time,positionZ"};
        const Result plain = runSim(flight);
        const Result shown = runSim(flight + QStringList {"--progress"});
        QCOMPARE(shown.status, 0);
        QVERIFY(shown.out == plain.out);
        QVERIFY2(shown.err.startsWith("\rsimulated ") && shown.err.contains(" %, "), qPrintable(shown.err));
        QVERIFY(!shown.err.contains('\n'));
        QVERIFY(shown.err.endsWith('\r'));
        // The text ends with a carriage return, the blanks and another carriage return. Searching
        // back from the last character but one finds the first of these two, and what lies between
        // them must be blank.
        QVERIFY(shown.err.mid(shown.err.lastIndexOf('\r', -2) + 1).chopped(1).trimmed().isEmpty());
        QCOMPARE(plain.err, QString());
    }

    // The heavier payload from 5 s brings the craft down; the run ends at that tick, its last row.
    void untilEndsTheRunAtTheEvent()
    {
        const QString path = dir.filePath("touchdown.json");
        // --until may be given more than once, and the first event to happen ends the run. The 60
        // s are only an upper limit that this flight does not reach.
        const Result r = runSim({"--seconds", "60", "--at", "5:payloadMass=14", "--until", "inverted",
            "--until", "touched-down", "--every", "1", "--columns", "time,positionZ", "--report", path});
        QCOMPARE(r.status, 0);
        const Table t = parseCsv(r.out);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject report = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(report.value("stoppedBy").toString(), QString("touched-down"));
        const QJsonObject warning = report.value("warnings").toArray().last().toObject();
        QCOMPARE(warning.value("code").toString(), QString("touched-down"));
        const int last = int(t.rows.size()) - 1;
        // The last row, the warning and the report must name the same moment, so no tick is flown
        // after the event.
        QCOMPARE(t.at(last, "time"), warning.value("atS").toDouble());
        QCOMPARE(t.at(last, "time"), report.value("simulatedSeconds").toDouble());
        QCOMPARE(t.at(last, "positionZ"), 0.528 / 5);
        // The row before is still above the floor at 0.1056 m, which proves that the run stopped
        // at the first contact and not some ticks later.
        QVERIFY(t.at(last - 1, "positionZ") > 0.528 / 5);
    }

    // The derived columns are the position's own rate of change, against the stored sign; height is
    // 0 resting on the ground.
    void derivedColumnsReadRight()
    {
        const Table t = runTable({"--seconds", "4", "--set", "targetSpeed=2", "--at", "1:payloadMass=14",
            "--every", "1", "--columns",
            "positionX,positionZ,velocityX,worldVelocityX,worldVelocityY,worldVelocityZ,height"});
        QCOMPARE(int(t.rows.size()), 201);
        bool moved = false;
        for (int k = 1; k <= 200; ++k) {
            QCOMPARE(t.at(k, "worldVelocityX"), -t.at(k, "velocityX"));
            // The change of position over one tick, times 50 ticks per second, in m/s.
            const double dx = (t.at(k, "positionX") - t.at(k - 1, "positionX")) * 50;
            QVERIFY2(std::abs(t.at(k, "worldVelocityX") - dx) < 1e-9, qPrintable(QString::number(k)));
            // Without sideways motion the comparisons above would hold as 0 = 0, so at least one
            // tick has to exceed 0.01 m/s.
            moved = moved || dx > 0.01;
            // On the floor the height is held and the speed set to zero, so in the tick of the
            // landing the two need not agree. The vertical check therefore covers only the rows in
            // the air.
            if (t.at(k, "positionZ") > 0.528 / 5) {
                const double dz = (t.at(k, "positionZ") - t.at(k - 1, "positionZ")) * 50;
                QVERIFY2(std::abs(t.at(k, "worldVelocityZ") - dz) < 1e-9, qPrintable(QString::number(k)));
            }
        }
        QVERIFY(moved);
        // The craft starts at Z = 1 and rests at 0.1056, so its height at the start is 0.8944 m.
        // By the last row the heavier payload has brought it down to 0.
        QCOMPARE(t.at(0, "height"), 1 - 0.528 / 5);
        QCOMPARE(t.at(200, "height"), 0.0);
        QCOMPARE(t.at(200, "worldVelocityZ"), 0.0);
    }

    // A power cubic below zero gives energy back: the battery column stays at 100, in "all" too.
    void batteryNeverAboveFull()
    {
        const Table t = runTable({"--seconds", "3", "--set", "powerPoly[3]=-2000", "--set", "batteryMass=0.1",
            "--columns", "all"});
        QVERIFY(t.header.contains("battery"));
        // Makes sure that the run really gained energy; otherwise a battery reading of 100 would
        // prove little.
        QVERIFY(t.at(3, "energyTotalWh") < 0);
        for (int row = 0; row < int(t.rows.size()); ++row)
            QCOMPARE(t.at(row, "battery"), 100.0);
    }

    // The cells listed for a name must all occur in its row of --list, and the last one must also
    // be the row's last cell, the starting value. Labels are matched as the panel shows them, so
    // renaming one there means changing it here.
    void listShowsEverySettableName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("panel input") << "payloadMass"
                                     << QStringList {"Параметры", "Mполезной нагрузки, кг:", "kg",
                                            "0.0001 … 1000000", "5"};
        QTest::newRow("millimetres on the panel") << "rodThickness" << QStringList {"mm", "25"};
        QTest::newRow("no member of its own") << "escResponseMs" << QStringList {"ШИМ", "ms", "50"};
        QTest::newRow("per tick² in SI") << "gravity" << QStringList {"(beside the pages)", "g:", "9.8164"};
        QTest::newRow("ambiguous label with its heading")
            << "powerPoly[3]"
            << QStringList {
                   "Энергозатраты / Функция электропотребления моторов", "D:", "W", "88.90868612891063"};
        QTest::newRow("member without a panel input") << "velocityX" << QStringList {"double", "m/s", "0"};
        QTest::newRow("pure number") << "dragCoefTop" << QStringList {"1", "0.41"};
        QTest::newRow("gain over a root") << "speedIntensityHeight" << QStringList {"(m/s)/√m", "0.36"};
        QTest::newRow("member in SI already") << "cableTension" << QStringList {"double", "N", "0"};
    }

    // --unit-row adds the units under an unchanged header and changes no row; --list-columns gives
    // every column of `--columns all` the same units.
    void unitRowUnderTheHeader_data()
    {
        // The second column is the unit expected for velocityZ. It pins one known cell, while the
        // remaining cells are checked against --list-columns.
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("velocityUnit");
        QTest::newRow("si") << "si"
                            << "m/s";
        QTest::newRow("raw") << "raw"
                             << "m/s ÷ rate";
    }

    void unitRowUnderTheHeader()
    {
        QFETCH(QString, units);
        const QStringList flight {"--seconds", "2", "--every", "25", "--units", units, "--columns", "all"};
        const Result plain = runSim(flight);
        const Result withUnits = runSim(flight + QStringList {"--unit-row"});
        QCOMPARE(withUnits.status, 0);
        QStringList lines = withUnits.out.split('\n');
        // Once the unit row is taken out, the remaining text must equal the plain run exactly.
        const QString unitRow = lines.takeAt(1);
        QCOMPARE(lines.join('\n'), plain.out);
        const QStringList header = lines.first().split(',');
        // Cells split on commas outside quotes: a choice's unit lists its values with commas.
        QStringList cells {QString()};
        // Tracks whether the scan is inside quotes; the quotes themselves are dropped. A cell
        // written as "a, b" therefore stays one cell, and the count can match the header's.
        bool quoted = false;
        for (const QChar c : unitRow) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                cells.append(QString());
            else
                cells.last().append(c);
        }
        QCOMPARE(cells.size(), header.size());
        QVERIFY(!cells.contains(QString()));
        QTEST(cells.at(header.indexOf("velocityZ")), "velocityUnit");

        const Result listed = runSim({"--list-columns"});
        QCOMPARE(listed.status, 0);
        // In --list-columns the name comes first, then the SI unit, then the raw one.
        const int column = units == "si" ? 1 : 2;
        for (int i = 0; i < header.size(); ++i) {
            // Names such as liftPoly[0] hold characters with a meaning in patterns, hence the
            // escape. The blank after the name keeps a short name from matching a longer one that
            // starts with it, and the multiline option lets ^ and $ match at each line.
            const QRegularExpression rowOf(
                "^" + QRegularExpression::escape(header[i]) + " .*$", QRegularExpression::MultilineOption);
            const QString row = rowOf.match(listed.out).captured();
            QVERIFY2(!row.isEmpty(), qPrintable(header[i]));
            const QString& unit = cells[i];
            // Cells are separated by at least two blanks, because a unit such as "m/s ÷ rate" has
            // single blanks inside. A missing cell yields an empty string, which cannot equal a
            // unit.
            QVERIFY2(row.split(QStringLiteral("  "), Qt::SkipEmptyParts).value(column).trimmed() == unit,
                qPrintable(row + " lacks " + unit));
        }
    }

    // --list: one row per name, its cells from the binding, label and member tables.
    void listShowsEverySettableName()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, cells);
        const Result r = runSim({"--list"});
        QCOMPARE(r.status, 0);
        QString row;
        for (const QString& line : r.out.split('\n'))
            if (line.startsWith(name + ' '))
                row = line;
        QVERIFY2(!row.isEmpty(), qPrintable(name));
        // Labels contain single blanks, so only runs of two or more separate the cells. An odd
        // blank left over is trimmed off below.
        QStringList found = row.split(QStringLiteral("  "), Qt::SkipEmptyParts);
        for (QString& cell : found)
            cell = cell.trimmed();
        for (const QString& cell : cells)
            QVERIFY2(found.contains(cell), qPrintable(row + " lacks " + cell));
        // A short value such as "5" or "0" could also turn up in another cell, so the starting
        // value has to stand in its own place at the end.
        QCOMPARE(found.last(), cells.last());
    }

    // The order of a cubic's coefficients is said once, for every cubic --list shows.
    void listSaysTheCubicsCoefficientOrder()
    {
        const Result r = runSim({"--list"});
        QCOMPARE(r.status, 0);
        const QStringList lines = r.out.split('\n');
        QString said;
        QStringList cubics;
        for (const QString& line : lines) {
            // Keeps the line that states the order; the same line has to name every cubic gathered
            // by this loop.
            if (line.contains(QLatin1String("highest power first")))
                said = line;
            const QString name = line.section(' ', 0, 0);
            // The first element stands for the whole array: liftPoly[0] loses its last three
            // characters and is remembered as liftPoly.
            if (name.endsWith(QLatin1String("Poly[0]")))
                cubics << name.chopped(3);
        }
        // With no cubic found, the loop below would check nothing and pass.
        QVERIFY(!cubics.isEmpty());
        QVERIFY2(said.contains(QLatin1String("NAME[0] is k3, the cubic term")), qPrintable(said));
        for (const QString& cubic : cubics)
            QVERIFY2(said.contains(cubic), qPrintable(cubic));
    }

    // Each value is paired with the shortest text that reads back to the same double. The last two
    // rows mark where the plain form ends: 1.25e-5 is still written out, 9.5e-6 takes an exponent.
    void printedNumbersReadBack_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("sum with carry") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("third") << 1.0 / 3 << "0.3333333333333333";
        QTest::newRow("negative zero") << -0.0 << "-0";
        QTest::newRow("tiny") << 1e-300 << "1e-300";
        QTest::newRow("subnormal") << 4.9406564584124654e-324 << "5e-324";
        QTest::newRow("largest") << 1.7976931348623157e308 << "1.7976931348623157e+308";
        QTest::newRow("whole") << 1234567.0 << "1234567";
        QTest::newRow("round thousands") << 100000.0 << "100000";
        QTest::newRow("small but plain") << 1.25e-5 << "0.0000125";
        QTest::newRow("below plain") << 9.5e-6 << "9.5e-06";
    }

    void printedNumbersReadBack()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        // Written long (17 digits) so that the shortest form must be found; Qt drops the sign of zero.
        const QString written = value == 0 && std::signbit(value) ? "-0" : QString::number(value, 'g', 17);
        // --raw stores the number without a box's rounding, and zero ticks print it back unchanged
        // by any flight.
        const Result r
            = runSim({"--raw", "beadRadius=" + written, "--ticks", "0", "--columns", "beadRadius"});
        QCOMPARE(r.status, 0);
        const QString cell = r.out.split('\n').value(1);
        QCOMPARE(cell, text);
        // The text check fixes the form and this one the value. Comparing bits matters for -0,
        // which an ordinary comparison would accept as 0.
        QVERIFY(sameDouble(cell.toDouble(), value));
    }
};

QTEST_MAIN(TestCli)
#include "test_cli.moc"
