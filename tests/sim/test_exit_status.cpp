// The runner's contract with scripts, over every command at once: its exit statuses, the table of
// them every --help ends with, and bad input (status 2, nothing on standard output, nothing written,
// one line on standard error that names the problem).
#include "complaint.h"
#include "scratch_files.h"
#include "sim_process.h"

#include <QProcess>
#include <QtTest>

namespace {

using Result = testkit::SimRun<QString>;

// Drives both the expected message prefix and the --help rows. A flight has no command word, so it
// is not listed here and the help test adds it by hand; a new command needs an entry to get its
// prefix and its help row.
const QStringList commands {"sweep", "envelope", "fit-motor", "wind"};

// "vintorel-sim: " for a flight, "vintorel-sim sweep: " and so on for the others.
QString prefixOf(const QStringList& arguments)
{
    // value(0) gives an empty string for an empty list instead of asserting. For example,
    // {"sweep", "--jobs", "0"} gives "vintorel-sim sweep: ", while {"--rate", "30"} starts with an
    // option and gives "vintorel-sim: ".
    const QString first = arguments.value(0);
    return commands.contains(first) ? QStringLiteral("vintorel-sim %1: ").arg(first)
                                    : QStringLiteral("vintorel-sim: ");
}

// A well-formed stand file for fit-motor. It serves a second purpose as a readable file that is
// not a shard, which --merge must refuse.
const QByteArray stand = "duty,thrust_kg\n0.55,2.2\n0.65,2.6\n0.75,3.0\n0.85,3.3\n";

} // namespace

// The tests share one scratch folder, which initTestCase fills before the first of them runs. The
// rows refer to its files by name and count on their exact lines, so a change to a file's text can
// shift the line number a message is expected to give. Tests must leave those inputs unchanged for
// the rows that come after.
class TestExitStatus : public QObject {
    Q_OBJECT

    testkit::ScratchFolder dir;

    // Runs the runner in the scratch folder, so the tables name their files by relative paths.
    Result run(const QStringList& arguments) const
    {
        return testkit::runSimText(QStringLiteral(VINTOREL_SIM_PATH), arguments, dir.path());
    }

private slots:
    // Qt Test calls this once, before the data rows. If the QVERIFY2 in it fails, the tests are
    // not run at all, so they never work on missing shard files.
    void initTestCase()
    {
        dir.write("noequals.txt", "# fine\npayloadMass 7\n");
        dir.write("badvalue.txt", "targetHeight = 2\n\npayloadMass = heavy\n");
        dir.write("header.csv", "payloadMass,batteryMass\n");
        dir.write("unknown.csv", "payloadMass\n1\n");
        dir.write("unknownname.csv", "payloadMass,altitude\n1,2\n");
        dir.write("short.csv", "payloadMass,batteryMass\n1,2\n3\n");
        dir.write("empty.csv", "payloadMass,batteryMass\n1,\n");
        dir.write("outofrange.csv", "payloadMass,mastHeight\n1,2\n1,-1\n");
        dir.write("stand.csv", stand);
        dir.write("badrow.csv", "duty,thrust_kg\n0.55,2.2\n0.65,lots\n");
        dir.write("turns.csv", "soc,volts\n0,3.0\n50,3.7\n40,3.8\n");
        dir.write("curve.params", "batteryPack = true\nbatteryCurve = turns.csv\n");
        dir.write("chemistry.params", "batteryChemistry = 2\n");
        // A shard of a whole sweep, and one whose only case fails, for the merge.
        // (A duty below the ESC limits passes the check before the sweep and fails in its case.)
        for (const auto& [name, vary] : {std::pair {"shard.csv", "payloadMass=1,2"},
                 std::pair {"failed.csv", "motors[1].dutyTarget=0.5"}}) {
            // The output is kept as bytes and written unchanged, because it becomes the input of
            // --merge. Shard 1/1 holds every case, so a single file is enough for a complete
            // merge.
            const testkit::SimRun<QByteArray> shard = testkit::runSimBytes(QStringLiteral(VINTOREL_SIM_PATH),
                {"sweep", "--ticks", "2", "--vary", QString::fromLatin1(vary), "--shard", "1/1"});
            // Status 3 is accepted because the only case of failed.csv, duty 0.5, fails. Its
            // output must still be usable as a shard.
            QVERIFY2(shard.status == 0 || shard.status == 3, qPrintable(shard.err));
            dir.write(name, shard.out);
        }
    }

    void badInputIsOneLineAndNothingElse_data()
    {
        // A row holds the command line and a part of the message it must cause. The part is chosen
        // to tell this problem from its neighbours; the prefix and the single line are checked for
        // all rows in the test itself.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("problem");

        // A single flight.
        QTest::newRow("unknown name")
            << QStringList {"--set", "payloadMas=1"} << "--set: payloadMas=1: unknown name";
        // A decimal comma is not read as 1 or as 1.5; the whole value is refused.
        QTest::newRow("malformed number")
            << QStringList {"--set", "payloadMass=1,5"} << "expected a finite number";
        QTest::newRow("not finite") << QStringList {"--raw", "positionX=inf"} << "expected a finite number";
        // 1e39 is a finite double but lies above the largest float, about 3.4e38. So the complaint
        // is about the range, unlike the one for inf above.
        QTest::newRow("beyond a float") << QStringList {"--raw", "viewAngleX=1e39"} << "out of range";
        QTest::newRow("below the box") << QStringList {"--set", "payloadMass=0"} << "out of range";
        // A day has 24 x 60 x 60 = 86400 seconds, so that value is already the next midnight. The
        // upper limit sits one millisecond below it.
        QTest::newRow("a time of day past midnight")
            << QStringList {"--set", "flightTime=86400"} << "out of range 0 … 86399.999";
        QTest::newRow("a clock before the start")
            << QStringList {"--set", "flightClockMs=-1"} << "--set: flightClockMs=-1: out of range 0 …";
        // 0.5 lies below the lower duty limit of 0.55. In a flight this is bad input; the sweep
        // rows further down use the same value for a case that fails while the sweep goes on.
        QTest::newRow("outside the duty limits")
            << QStringList {"--set", "motors[1].dutyTarget=0.5"} << "out of range 0.55";
        // The duty boxes hold the limit at their own 2 decimals, and the message shows it so.
        QTest::newRow("below a limit the duty boxes round") << QStringList {"--set", "escDutyMin=0.555",
            "--set", "motors[1].dutyTarget=0.555"} << "out of range 0.56 … 0.97";
        QTest::newRow("malformed switch")
            << QStringList {"--set", "cableConnected=yes"} << "expected true, false";
        QTest::newRow("fraction in a whole box")
            << QStringList {"--set", "detailLevel=2.5"} << "whole number";
        QTest::newRow("unknown rate") << QStringList {"--rate", "30"} << "unknown rate";
        // A rate set by a script goes through the same check as --rate, and is refused at the
        // start instead of five seconds into the flight.
        QTest::newRow("unknown scripted rate") << QStringList {"--at", "5:physicsRate=30"} << "unknown rate";
        // An index past the motors counts as an unknown name. The message leads with the time of
        // the entry, which tells several --at options apart.
        QTest::newRow("scripted unknown name") << QStringList {"--at", "100:motors[6].enabled=1"}
                                               << "--at 100: motors[6].enabled=1: unknown name";
        QTest::newRow("scripted malformed time")
            << QStringList {"--at", "soon:payloadMass=1"} << "expected SECONDS:NAME=VALUE";
        // Such names get a message of their own instead of "unknown name", and --raw must not
        // offer a way around the refusal.
        QTest::newRow("the view's own state")
            << QStringList {"--set", "mouseLastX=1"} << "the view's own state";
        QTest::newRow("the view's own state, raw")
            << QStringList {"--raw", "terrainList=3"} << "the view's own state";
        // --raw cannot take this name, so the message points to the option that can.
        QTest::newRow("raw without member") << QStringList {"--raw", "escResponseMs=10"} << "use --set";
        QTest::newRow("unreadable file")
            << QStringList {"--params", "missing.txt"} << "cannot read parameter file";
        QTest::newRow("file line without =")
            << QStringList {"--params", "noequals.txt"} << "noequals.txt:2: expected NAME";
        // The message restates the setting without the spaces the file has around "=", in the form
        // --set uses.
        QTest::newRow("file value") << QStringList {"--params", "badvalue.txt"}
                                    << "badvalue.txt:3: payloadMass=heavy: expected a finite number";
        QTest::newRow("unknown column")
            << QStringList {"--columns", "tick,altitude"} << "unknown name \"altitude\"";
        QTest::newRow("ticks and seconds")
            << QStringList {"--ticks", "5", "--seconds", "1"} << "exclude each other";
        QTest::newRow("every zero") << QStringList {"--every", "0"} << "--every";
        QTest::newRow("units") << QStringList {"--units", "metric"} << "expected si or raw";
        QTest::newRow("unknown option") << QStringList {"--frobnicate"} << "frobnicate";
        QTest::newRow("unknown stop condition")
            << QStringList {"--until", "landed"} << "--until \"landed\": expected battery-empty";
        // The battery pack: no cells, a negative capacity or resistance, a reserve past 100, a curve
        // file that turns back, named by its parameter set's line and by its own.
        QTest::newRow("no cells") << QStringList {"--set", "cellsSeries=0"}
                                  << "cellsSeries=0: out of range 1";
        QTest::newRow("negative capacity")
            << QStringList {"--set", "cellCapacityAh=-1"} << "cellCapacityAh=-1: out of range";
        QTest::newRow("negative resistance")
            << QStringList {"--set", "cellResistanceOhm=-0.01"} << "out of range 0 …";
        QTest::newRow("reserve past 100")
            << QStringList {"--set", "batteryReserve=101"} << "out of range 0 … 100";
        // The rotors and body in air: no propeller, a negative pitch, drag area or rotor drag, no air.
        for (const char* bad :
            {"propellerDiameter=0", "propellerPitch=-0.1", "bodyDragAreaSide=-1", "bodyDragAreaTop=-1",
                "bodyDragAreaBottom=-1", "rotorDragCoefficient=-0.001", "airDensity=0"})
            QTest::newRow(bad) << QStringList {"--set", bad} << QString::fromLatin1(bad) + ": out of range";
        QTest::newRow("curve file out of order") << QStringList {"--params", "curve.params"}
                                                 << "curve.params:2: batteryCurve=turns.csv: turns.csv:4:";
        // The chemistry "from a file" without one, wherever it is chosen: never the built-in curve
        // in its place.
        QTest::newRow("file chemistry without a file")
            << QStringList {"--set", "batteryChemistry=2"}
            << "--set: batteryChemistry=2: the chemistry from a file needs its file: batteryCurve = FILE";
        // The complaint is the same as for --set, but it leads with the place where the chemistry
        // was chosen, here the file and its line, and in the next row the time of the script
        // entry.
        QTest::newRow("file chemistry in a set without a file") << QStringList {
            "--params", "chemistry.params"} << "chemistry.params:1: batteryChemistry=2: the chemistry";
        QTest::newRow("file chemistry scripted without a file")
            << QStringList {"--at", "1:batteryChemistry=2"} << "--at 1: batteryChemistry=2: the chemistry";
        // The setting is shared by all cases, so the sweep is refused as a whole with status 2
        // instead of reporting each case as failed.
        QTest::newRow("file chemistry in every case of a sweep") << QStringList {"sweep", "--set",
            "batteryChemistry=2", "--vary", "payloadMass=1,2"} << "--set: batteryChemistry=2: the chemistry";
        // Standard output must stay empty, so the path has to be found unusable before the flight
        // prints its first row.
        QTest::newRow("report in a missing folder")
            << QStringList {"--report", "no/such/report.json"} << "--report no/such";
        QTest::newRow("parameter set in a missing folder")
            << QStringList {"--write-params", "no/such/set.params"} << "--write-params no/such";
        // A single flight's plot.
        const QStringList second {"--seconds", "1"};
        QTest::newRow("plot not an image name")
            << second + QStringList {"--plot", "flight.jpg"} << "ending in .png or .svg";
        // A plot that cannot be written for want of its folder counts as bad input, status 2, and
        // not as failed output.
        QTest::newRow("plot folder missing")
            << second + QStringList {"--plot", "missing/flight.png"} << "cannot write";
        // positionZ is a good name, so the message has to pick out the one that is not.
        QTest::newRow("plot unknown column")
            << second + QStringList {"--plot", "f.png", "--plot-columns", "positionZ,nope"}
            << "--plot-columns: unknown name \"nope\"";
        // "all" stands for more columns than one plot takes; it is refused and not cut down to the
        // first 32.
        QTest::newRow("plot too many columns")
            << second + QStringList {"--plot", "f.png", "--plot-columns", "all"} << "at most 32 columns";
        QTest::newRow("plot columns without a file")
            << second + QStringList {"--plot-columns", "positionZ"} << "needs --plot";

        // sweep
        const QStringList sweep {"sweep"};
        // A valid sweep of one case. Rows that add to it therefore have one thing wrong, and the
        // message can be tied to that.
        const QStringList one {"sweep", "--vary", "payloadMass=1"};
        QTest::newRow("sweep without cases") << sweep + QStringList {"--seconds", "1"} << "give the cases";
        QTest::newRow("vary without equals")
            << sweep + QStringList {"--vary", "payloadMass"} << "expected NAME=FROM:TO:STEP";
        QTest::newRow("vary unknown name")
            << sweep + QStringList {"--vary", "altitude=1,2"} << "unknown name \"altitude\"";
        // With a step of 0 the range would never get from 1 to 5.
        QTest::newRow("vary step zero")
            << sweep + QStringList {"--vary", "payloadMass=1:5:0"} << "STEP must not be 0";
        // Starting at 5, a step of +1 moves away from 1. The range is refused instead of being
        // taken as empty or turned round.
        QTest::newRow("vary the wrong way")
            << sweep + QStringList {"--vary", "payloadMass=5:1:1"} << "does not lead from FROM to TO";
        QTest::newRow("vary not a number")
            << sweep + QStringList {"--vary", "payloadMass=1:x:1"} << "finite numbers";
        QTest::newRow("vary four parts") << sweep + QStringList {"--vary", "payloadMass=1:2:3:4"}
                                         << "expected FROM:TO:STEP of three finite numbers, got \"1:2:3:4\"";
        QTest::newRow("vary empty list value")
            << sweep + QStringList {"--vary", "payloadMass=1,,2"} << "an empty value";
        // The name is already varied by the base arguments; a second list for it would give one
        // case two values.
        QTest::newRow("varied twice")
            << one + QStringList {"--vary", "payloadMass=2"} << "payloadMass is varied twice";
        // The ranges hold 10000 and 100000 values, which combine to 1000000000 cases. The test
        // leaves the actual limit open and looks just for "more than".
        QTest::newRow("too many cases")
            << sweep + QStringList {"--vary", "payloadMass=1:10000:1", "--vary", "batteryMass=1:100000:1"}
            << "more than";
        // unknown.csv is a valid cases file here, with one known name and one value, so the
        // refusal comes from the combination.
        QTest::newRow("vary and cases")
            << one + QStringList {"--cases", "unknown.csv"} << "exclude each other";
        QTest::newRow("no cases file")
            << sweep + QStringList {"--cases", "none.csv"} << "cannot read cases file";
        QTest::newRow("cases header only")
            << sweep + QStringList {"--cases", "header.csv"} << "a header and no cases";
        QTest::newRow("cases unknown header name") << sweep + QStringList {"--cases", "unknownname.csv"}
                                                   << "unknownname.csv:1: unknown name \"altitude\"";
        QTest::newRow("cases short row")
            << sweep + QStringList {"--cases", "short.csv"} << "short.csv:3: 1 values for the 2 names";
        QTest::newRow("cases empty cell")
            << sweep + QStringList {"--cases", "empty.csv"} << "empty.csv:2: no value for batteryMass";
        // A value no case could take is refused before the first case, as --set refuses it.
        QTest::newRow("vary not a number value") << sweep + QStringList {"--vary", "payloadMass=1,nan"}
                                                 << "--vary: payloadMass=nan: expected a finite number";
        // 1e400 is beyond even a double, whose largest value is about 1.8e308, so it counts as not
        // finite. Compare 1e39 for a flight, which is finite and out of range.
        QTest::newRow("vary beyond a double") << sweep + QStringList {"--vary", "payloadMass=1e400"}
                                              << "payloadMass=1e400: expected a finite number";
        QTest::newRow("vary below the accepted range") << sweep + QStringList {"--vary", "cableLength=10,-5"}
                                                       << "cableLength=-5: out of range 0.00001 … 10000";
        // The range expands to 0, 0.5, 1, 1.5 and 2. The limit 1 itself is accepted, and 1.5 is
        // the first value beyond it, so that is the one named.
        QTest::newRow("vary a range that leaves it")
            << sweep + QStringList {"--vary", "windShearExponent=0:2:0.5"}
            << "windShearExponent=1.5: out of range 0 … 1";
        // The values are 0, 0.5 and 1. A switch takes 0 and 1 as numbers, so the complaint passes
        // over the first value and names 0.5.
        QTest::newRow("vary a half switch") << sweep + QStringList {"--vary", "cableConnected=0:1:0.5"}
                                            << "cableConnected=0.5: expected true, false";
        QTest::newRow("cases value out of range") << sweep + QStringList {"--cases", "outofrange.csv"}
                                                  << "outofrange.csv:3: mastHeight=-1: out of range 0 … 1000";
        QTest::newRow("jobs zero") << one + QStringList {"--jobs", "0"} << "--jobs";
        // Shards count from 1, so 3/3 would be the last valid one here.
        QTest::newRow("shard past its count")
            << one + QStringList {"--shard", "4/3"} << "expected K/N with 1 ≤ K ≤ N";
        QTest::newRow("bad shared setting")
            << one + QStringList {"--set", "targetHeight=high"} << "expected a finite number";
        // --columns belongs to a single flight; a sweep must refuse it and not ignore it.
        QTest::newRow("single-run-only option") << one + QStringList {"--columns", "tick"} << "columns";
        QTest::newRow("sweep plot of another kind")
            << one + QStringList {"--plot", "a.jpg"} << ".png or .svg";
        QTest::newRow("sweep plot of no figure")
            << one + QStringList {"--plot", "a.png", "--plot-y", "altitude"} << "not a figure of the report";
        QTest::newRow("merge with cases")
            << QStringList {"sweep", "--merge", "--vary", "payloadMass=1"} << "only the shard";
        QTest::newRow("merge of nothing") << QStringList {"sweep", "--merge"} << "give the shard outputs";
        // The file exists and can be read, so the refusal has to come from its content.
        QTest::newRow("merge of no shard")
            << QStringList {"sweep", "--merge", "stand.csv"} << "not the output of a sweep --shard";

        // envelope
        const QStringList grid {"envelope", "--span", "0:60:10", "--height", "5:25:10"};
        QTest::newRow("envelope zero step") << QStringList {"envelope", "--span", "0:60:0", "--height",
            "5:25:10"} << "--span \"0:60:0\": STEP must not be 0";
        // The span is good, so the message must name --height along with the range it was given.
        QTest::newRow("envelope empty range") << QStringList {"envelope", "--span", "0:60:10", "--height",
            "25:5:10"} << "--height \"25:5:10\": STEP does not lead from FROM to TO";
        // A step of -10 does lead from 60 to 0, so this passes the check on direction. The
        // envelope asks for more: its ranges must run upwards.
        QTest::newRow("envelope downwards") << QStringList {"envelope", "--span", "60:0:-10", "--height",
            "5:25:10"} << "--span \"60:0:-10\": the step must be above 0";
        QTest::newRow("envelope without heights")
            << QStringList {"envelope", "--span", "0:60:10"} << "--span and --height";
        QTest::newRow("envelope negative span")
            << QStringList {"envelope", "--span", "-10:60:10", "--height", "5:25:10"} << "not negative";
        QTest::newRow("zero supply voltage")
            << grid + QStringList {"--set", "tetherSupplyVoltage=0"} << "out of range";
        QTest::newRow("negative resistance")
            << grid + QStringList {"--set", "tetherResistancePerMetre=-0.1"} << "out of range";
        // The limit leaves out zero itself, unlike that of cellResistanceOhm above, whose range
        // starts at 0.
        QTest::newRow("zero resistance")
            << grid + QStringList {"--set", "tetherResistancePerMetre=0"} << "out of range";
        QTest::newRow("negative minimum voltage")
            << grid + QStringList {"--set", "tetherMinCraftVoltage=-1"} << "out of range";
        QTest::newRow("unknown field") << grid + QStringList {"--image", "x.png", "--field", "speed"}
                                       << "power, tension, voltage or maxWind";
        // The heat map is written as .png alone, whereas the plots also take .svg.
        QTest::newRow("heat map not a png") << grid + QStringList {"--image", "x.jpg"} << "written as .png";
        // The flight's settings options, one definition in every command that takes them.
        QTest::newRow("envelope setting without =")
            << grid + QStringList {"--set", "payloadMass"} << "--set \"payloadMass\": expected NAME=VALUE";
        QTest::newRow("envelope parameter file value")
            << grid + QStringList {"--params", "badvalue.txt"} << "badvalue.txt:3: payloadMass=heavy";
        QTest::newRow("heat map bad size")
            << grid + QStringList {"--image", "x.png", "--size", "wide"} << "WIDTHxHEIGHT";

        // fit-motor, each with a parameter file it must not write
        const QStringList target {"--write-params", "fit.params"};
        // The target names a parameter file to write. If the fit wrote it before finding the bad
        // row, the comparison of the folder's contents would show fit.params as a new file.
        QTest::newRow("stand row not a number") << QStringList {"fit-motor", "badrow.csv"}
                + target << "badrow.csv:3: \"lots\" in column thrust_kg is not a number";
        QTest::newRow("stand file missing")
            << QStringList {"fit-motor", "nostand.csv"} + target << "cannot read stand file";
        // other.csv does not exist, but the complaint must be about the extra argument and not
        // about a file that cannot be read.
        QTest::newRow("second stand file") << QStringList {"fit-motor", "stand.csv", "other.csv"} + target
                                           << "unexpected argument \"other.csv\"";
        QTest::newRow("fit-motor unknown option")
            << QStringList {"fit-motor", "stand.csv", "--every=3"} + target << "every";
        // "./stand.csv" and "stand.csv" are two spellings of one file, so comparing the texts
        // would not be enough. The check on the folder's contents also shows that the stand data
        // was not overwritten.
        QTest::newRow("parameters over the stand file") << QStringList {"fit-motor", "stand.csv",
            "--write-params", "./stand.csv"} << "--write-params ./stand.csv is the stand file itself";

        // wind
        QTest::newRow("wind negative height") << QStringList {"wind", "--height", "-1"} << "--height -1";
        QTest::newRow("wind seconds not a number")
            << QStringList {"wind", "--seconds", "nan"} << "--seconds nan";
        QTest::newRow("wind missing value")
            << QStringList {"wind", "--height"} << "Missing value after '--height'";
        // --ticks is a flight's option; wind takes its length in seconds.
        QTest::newRow("wind unknown option")
            << QStringList {"wind", "--ticks", "5"} << "Unknown option 'ticks'";
        QTest::newRow("wind unknown name") << QStringList {"wind", "--set", "windSpeeed=3"} << "unknown name";
        QTest::newRow("wind setting without =")
            << QStringList {"wind", "--set", "windSpeed"} << "--set \"windSpeed\": expected NAME=VALUE";
        QTest::newRow("wind seed not finite")
            << QStringList {"wind", "--set", "windTurbulenceSeed=inf"} << "expected a finite number";
        // the wind's inputs, in a flight and in the field's samples alike
        QTest::newRow("negative wind speed")
            << QStringList {"--set", "windSpeed=-1"} << "out of range 0 … 100";
        // The wind command refuses a cable setting out of range as well, though it samples just
        // the field: shared settings are checked wherever they are given.
        QTest::newRow("negative cable diameter")
            << QStringList {"wind", "--set", "cableDiameter=-1"} << "out of range 0 … 100";
        QTest::newRow("negative cable drag coefficient")
            << QStringList {"--set", "cableDragCoefficient=-0.5"} << "out of range 0 … 10";
        QTest::newRow("negative seed")
            << QStringList {"wind", "--set", "windTurbulenceSeed=-3"} << "out of range";
    }

    void badInputIsOneLineAndNothingElse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, problem);
        // Taken anew for each row, the map pairs file names with their bytes, so a file added,
        // removed or changed by the run makes the comparison at the end fail.
        const QMap<QString, QByteArray> before = dir.contents();
        const Result r = run(arguments);
        QCOMPARE(r.status, runner::badInput);
        QCOMPARE(r.out, QString());
        // The prefix shows which command complained, and the problem shows that it complained for
        // the expected reason and not for some other fault in the row.
        QVERIFY2(r.err.startsWith(prefixOf(arguments)) && r.err.contains(problem), qPrintable(r.err));
        // Ending in a line break and holding just one of them means exactly one complete line. A
        // second message, a usage text or a missing line break would fail.
        QVERIFY2(r.err.endsWith('\n') && r.err.count('\n') == 1, qPrintable(r.err));
        QCOMPARE(dir.contents(), before); // no output file, and every input as it was
    }

    // Each status each command gives, standard output to a file; "full" makes that file take no
    // byte (as a full disk would).
    void statusesOfEveryCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("full");
        QTest::addColumn<int>("status");
        // The base command lines are kept as small as they can be, two ticks, one grid point or a
        // tenth of a second, because each starts the real program, most of them more than once.
        const QStringList flight {"--ticks", "2"};
        const QStringList sweep {"sweep", "--ticks", "2", "--vary", "payloadMass=1,2"};
        const QStringList envelope {"envelope", "--span", "10:10:1", "--height", "10:10:1"};
        const QStringList fit {"fit-motor", "stand.csv"};
        const QStringList merge {"sweep", "--merge", "shard.csv"};
        const QStringList wind {"wind", "--seconds", "0.1"};
        using runner::badInput;
        using runner::outputFailed;
        using runner::someCasesFailed;
        using runner::succeeded;
        QTest::newRow("flight") << flight << false << succeeded;
        QTest::newRow("flight, bad input") << QStringList {"--rate", "30"} << false << badInput;
        QTest::newRow("flight, output fails") << flight << true << outputFailed;
        QTest::newRow("sweep") << sweep << false << succeeded;
        // Duty 0.5 lies below the limit and fails in its case, while 0.6 is inside it. One failed
        // case is enough for this status, though the rest of the sweep succeeds.
        QTest::newRow("sweep, a case fails")
            << QStringList {"sweep", "--ticks", "2", "--vary", "motors[1].dutyTarget=0.5,0.6"} << false
            << someCasesFailed;
        QTest::newRow("sweep, bad input") << QStringList {"sweep", "--ticks", "2"} << false << badInput;
        QTest::newRow("sweep, output fails") << sweep << true << outputFailed;
        QTest::newRow("merge") << merge << false << succeeded;
        // The shard ran earlier, in initTestCase. The merge has to carry its failed case over into
        // its own status, so a sweep split into shards ends as an undivided one would.
        QTest::newRow("merge, a case failed")
            << QStringList {"sweep", "--merge", "failed.csv"} << false << someCasesFailed;
        QTest::newRow("merge, bad input")
            << QStringList {"sweep", "--merge", "stand.csv"} << false << badInput;
        QTest::newRow("merge, output fails") << merge << true << outputFailed;
        QTest::newRow("envelope") << envelope << false << succeeded;
        QTest::newRow("envelope, bad input")
            << QStringList {"envelope", "--span", "1:2:0"} << false << badInput;
        QTest::newRow("envelope, output fails") << envelope << true << outputFailed;
        QTest::newRow("fit-motor") << fit << false << succeeded;
        QTest::newRow("fit-motor, bad input") << QStringList {"fit-motor"} << false << badInput;
        QTest::newRow("fit-motor, output fails") << fit << true << outputFailed;
        QTest::newRow("wind") << wind << false << succeeded;
        QTest::newRow("wind, bad input") << QStringList {"wind", "--height", "-1"} << false << badInput;
        QTest::newRow("wind, output fails") << wind << true << outputFailed;
    }

    void statusesOfEveryCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, full);
        QFETCH(int, status);
        // The process is set up by hand here and not through run(), because a limit on file size
        // acts on regular files and not on pipes. Standard output therefore has to go straight to
        // a file.
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.setStandardOutputFile(dir.filePath("out.csv"));
        {
            // A child process inherits the resource limits in force when it starts, so noRoom has
            // to exist around start(). Waiting for the start inside the block keeps it alive until
            // the child is running.
            const testkit::FileSizeLimit noRoom(full ? 0 : RLIM_INFINITY);
            p.start(QStringLiteral(VINTOREL_SIM_PATH), arguments);
            QVERIFY(p.waitForStarted());
        }
        // -1 waits without a time limit, so a slow machine does not turn into a failure here.
        QVERIFY(p.waitForFinished(-1));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // The exit code means something only after a normal exit, so this comes first. Writing
        // past a file size limit raises SIGXFSZ, which by default ends a process; the runner must
        // instead live on to report the failed write.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == status, qPrintable(err));
        // A failure is one line that names it; success says nothing.
        if (status == runner::succeeded || status == runner::someCasesFailed)
            QCOMPARE(err, QString());
        else
            QVERIFY2(err.startsWith(prefixOf(arguments)) && err.endsWith('\n') && err.count('\n') == 1,
                qPrintable(err));
        // Leaves the folder with just its inputs, so the next row starts without the output of
        // this one.
        QFile::remove(dir.filePath("out.csv"));
    }

    // Every command's --help ends with the one table of statuses, the same for all.
    void everyHelpListsTheStatuses_data()
    {
        QTest::addColumn<QString>("command");
        // The empty name stands for a flight, which has no command word; the test turns it into a
        // bare --help.
        QTest::newRow("a flight") << QString();
        for (const QString& c : commands)
            QTest::newRow(qPrintable(c)) << c;
    }

    void everyHelpListsTheStatuses()
    {
        QFETCH(QString, command);
        const Result r = run(command.isEmpty() ? QStringList {"--help"} : QStringList {command, "--help"});
        QCOMPARE(r.status, runner::succeeded);
        // The leading line break makes sure that the heading starts a line of its own.
        QString table = "\nExit status:\n";
        // The expected text is built from the runner's own table, so a new status is covered
        // without a change here. The number is set right-aligned in three places: status 2 gives
        // four spaces, the 2, two spaces and its meaning.
        for (const runner::ExitStatus& e : runner::exitStatuses)
            table += QStringLiteral("  %1  %2\n").arg(e.status, 3).arg(e.meaning);
        // endsWith, not contains: nothing may follow the table, not even an extra line break.
        QVERIFY2(r.out.endsWith(table), qPrintable(r.out));
        const QString usage
            = command.isEmpty() ? "vintorel-sim [options]" : "vintorel-sim " + command + " [options]";
        // On failure just the first 200 characters of the help are printed, which keeps the report
        // short.
        QVERIFY2(r.out.contains(usage), qPrintable(r.out.left(200)));
    }
};

QTEST_MAIN(TestExitStatus)
#include "test_exit_status.moc"
