// Runs the real `vintorel-sim sweep` as a user would: rows, jobs, shards, errors.
#include "scratch_files.h"
#include "sim_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <cstring>

namespace {

using Result = testkit::SimRun<QByteArray>;

// Standard output is kept as bytes, so comparing two runs also compares their line ends.
Result runSim(const QStringList& arguments)
{
    return testkit::runSimBytes(QStringLiteral(VINTOREL_SIM_PATH), arguments);
}

Result sweep(const QStringList& arguments)
{
    return runSim(QStringList {"sweep"} + arguments);
}

// Only the one empty item after a final newline is dropped: "a\nb\n" gives two lines, and no
// output at all gives none. Blank lines inside stay, and so does a last line still without its
// newline, which counts as a line while output is arriving.
QList<QByteArray> lines(const QByteArray& csv)
{
    QList<QByteArray> out = csv.split('\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// The cells of a row, with a quoted last cell (an error holding commas) kept whole.
QStringList cells(const QByteArray& row)
{
    const QString text = QString::fromUtf8(row);
    const int quote = text.indexOf('"');
    // Everything before the first quote is split at commas, which leaves an empty last cell for
    // the quoted text to fill. For 7,"a,b" the quote is at 2 and the size is 7, so the three
    // characters from 3 on, a,b, replace that cell. This holds only while the last cell is the
    // sole quoted one.
    QStringList out = text.left(quote < 0 ? text.size() : quote).split(',');
    if (quote >= 0)
        out.last() = text.mid(quote + 1, text.size() - quote - 2).replace("\"\"", "\"");
    return out;
}

} // namespace

// Each test starts the real program and checks its rows, status and messages. The tests share one
// scratch folder, so file names must differ unless overwriting is meant. The shared twelveCases
// are 3 payloads × 2 rates × 2 cable states, with the first --vary slowest. The merge tests rely
// on that count and order, and on item 1 of the list being the number of seconds.
class TestSweep : public QObject {
    Q_OBJECT

    testkit::ScratchFolder dir;

    QString writeFile(const QString& name, const QByteArray& text)
    {
        return testkit::writeFixture(dir.filePath(name), text);
    }

    // Twelve short cases across two axes, with a rate change, so the cases differ in length.
    const QStringList twelveCases {"--seconds", "4", "--vary", "payloadMass=1,6,11", "--vary",
        "physicsRate=25,50", "--vary", "cableConnected=false,true"};

private slots:
    // Each row holds what `vintorel-sim --report` says of the same case flown alone, bit for bit.
    void rowsEqualTheReportOfTheCaseAlone()
    {
        const QString file = writeFile("flights.csv",
            "payloadMass,cableConnected\n"
            "5,false\n"   // hover
            "12,false\n"  // too heavy to lift
            "5,true\n"    // on the tether
            "8,false\n"); // runs the battery empty
        const QStringList shared {"--seconds", "4000", "--until", "battery-empty"};
        const Result r = sweep(shared + QStringList {"--cases", file});
        QCOMPARE(r.status, 0);
        const QList<QByteArray> rows = lines(r.out);
        QCOMPARE(rows.size(), 5);
        const QStringList header = cells(rows[0]);
        for (int c = 1; c <= 4; ++c) {
            const QStringList row = cells(rows[c]);
            const QString json = dir.filePath(QStringLiteral("alone-%1.json").arg(c));
            // The varied values are taken from the sweep's own row, so the lone flight gets the
            // text that the sweep printed for this case.
            const Result alone = runSim(shared
                + QStringList {"--set", "payloadMass=" + row[1], "--set", "cableConnected=" + row[2],
                    "--report", json, "--columns", "tick"});
            QCOMPARE(alone.status, 0);
            QFile f(json);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QJsonObject report = QJsonDocument::fromJson(f.readAll()).object();
            // A report that does not parse gives an empty object, which is caught here rather than
            // as a puzzling mismatch below.
            QVERIFY(!report.isEmpty());
            // Cell 0 is the case number and cells 1 and 2 are the varied inputs. The last two,
            // warnings and error, are checked after the loop. Every column between must bear the
            // name of a report key.
            for (int i = 3; i < header.size() - 2; ++i) {
                const QJsonValue v = report.value(header[i]);
                const QString cell = row[i];
                const QString what = QStringLiteral("case %1 %2: %3").arg(c).arg(header[i], cell);
                if (v.isDouble()) {
                    const double a = cell.toDouble();
                    const double b = v.toDouble();
                    // Comparing the bytes demands the same double, where QCOMPARE allows a small
                    // relative difference. It even tells 0 from -0.
                    QVERIFY2(std::memcmp(&a, &b, sizeof a) == 0, qPrintable(what));
                } else if (v.isBool()) {
                    QVERIFY2(cell == (v.toBool() ? "true" : "false"), qPrintable(what));
                } else if (v.isString()) {
                    QVERIFY2(cell == v.toString(), qPrintable(what));
                } else {
                    // An empty cell stands for a null in the report. A key that the report lacks
                    // is undefined, not null, so a column with no counterpart fails here.
                    QVERIFY2(v.isNull() && cell.isEmpty(), qPrintable(what));
                }
            }
            QStringList codes;
            for (const QJsonValue& w : report.value("warnings").toArray())
                codes << w.toObject().value("code").toString();
            QCOMPARE(row[header.indexOf("warnings")], codes.join(';'));
            QCOMPARE(row.last(), QString());
        }
        // The cases differ where the report should tell them apart.
        QVERIFY(rows[2].contains("cannot-lift"));
        QVERIFY(rows[3].contains("cable-below-ground"));
        QVERIFY(rows[4].contains(",battery-empty,"));
    }

    // Each case of --vary batteryCurve reads its own curve, its row that of --set with it; a file
    // that cannot be read is refused before any case flies.
    void varyBatteryCurve()
    {
        const QString low = writeFile("low.csv", "0,3.2\n100,3.6\n");
        const QString high = writeFile("high.csv", "soc,volts\n0,3.6\n100,4.2\n");
        const QStringList shared {"--ticks", "5", "--set", "batteryPack=true"};
        const Result r = sweep(shared + QStringList {"--vary", "batteryCurve=" + low + ',' + high});
        QCOMPARE(r.status, 0);
        const QList<QByteArray> rows = lines(r.out);
        QCOMPARE(rows.size(), 3);
        const int energy = cells(rows[0]).indexOf("packEnergyWh");
        QVERIFY(energy > 0);
        QStringList energies;
        for (const QString& curve : {low, high}) {
            // Both curves write to the same report file, so each round must read its energy before
            // the next run replaces it.
            const QString json = dir.filePath("curve.json");
            QCOMPARE(
                runSim(shared
                    + QStringList {"--set", "batteryCurve=" + curve, "--report", json, "--columns", "tick"})
                    .status,
                0);
            QFile f(json);
            QVERIFY(f.open(QIODevice::ReadOnly));
            energies << QString::number(
                QJsonDocument::fromJson(f.readAll()).object().value("packEnergyWh").toDouble(), 'g', 17);
        }
        // Without this, a sweep that flew both cases with one curve could not be told from a right
        // one by looking at the curves' results.
        QVERIFY(energies[0] != energies[1]);
        // Seventeen significant digits are enough to tell any two doubles apart, so equal text
        // here means equal numbers.
        QCOMPARE(QString::number(cells(rows[1])[energy].toDouble(), 'g', 17), energies[0]);
        QCOMPARE(QString::number(cells(rows[2])[energy].toDouble(), 'g', 17), energies[1]);

        const Result missing
            = sweep(shared + QStringList {"--vary", "batteryCurve=" + low + ',' + dir.filePath("none.csv")});
        QCOMPARE(missing.status, 2);
        // The first curve is readable, yet not even a header is written: the whole list is checked
        // before output starts.
        QVERIFY(missing.out.isEmpty());
        QVERIFY2(missing.err.contains("none.csv"), qPrintable(missing.err));
    }

    // The first --vary changes slowest; ranges give the decimals written, never an accumulated sum.
    void casesComeInTheDocumentedOrder()
    {
        const Result r
            = sweep({"--ticks", "0", "--vary", "payloadMass=2,1", "--vary", "escDutyMax=0.8:0.9:0.05"});
        QCOMPARE(r.status, 0);
        const QList<QByteArray> rows = lines(r.out);
        // A header and 2 × 3 cases. The range 0.8:0.9:0.05 includes its end, giving 0.8, 0.85 and
        // 0.9, and the payloads stay as given, 2 before 1.
        QCOMPARE(rows.size(), 7);
        QVERIFY2(rows[0].startsWith("case,payloadMass,escDutyMax,"), rows[0].constData());
        QVERIFY(rows[0].endsWith(",warnings,error"));
        // The comma that closes each text matters: with it, a duty printed as 0.9000000000000001
        // does not pass for 0.9.
        const char* expected[] = {"1,2,0.8,", "2,2,0.85,", "3,2,0.9,", "4,1,0.8,", "5,1,0.85,", "6,1,0.9,"};
        for (int i = 0; i < 6; ++i)
            QVERIFY2(rows[i + 1].startsWith(expected[i]), rows[i + 1].constData());
    }

    void outputDoesNotDependOnJobs_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("cross product") << twelveCases;
        // The file also holds a comment, a blank line and a quoted value. Its three cases make
        // four lines with the header, just enough for the check in the test that more than three
        // came out.
        const QString file = writeFile("cases.csv",
            "# payload, height\n"
            "payloadMass,motors[1].dutyTarget\n"
            "3,0.6\n"
            "\n"
            "7,0.5\n"
            "\"5\",0.7\n");
        QTest::newRow("cases file with a bad case") << QStringList {"--seconds", "3", "--cases", file};
    }

    void outputDoesNotDependOnJobs()
    {
        QFETCH(QStringList, arguments);
        const Result one = sweep(arguments + QStringList {"--jobs", "1"});
        // Status 3 means that some case failed while the others ran. It is allowed here because
        // one data row holds a bad case; the runs below must then end with the same status.
        QVERIFY2(one.status == 0 || one.status == 3, qPrintable(one.err));
        QVERIFY(lines(one.out).size() > 3);
        // The last, empty list leaves the number of jobs to the program's default.
        for (const QStringList& more :
            {QStringList {"--jobs", "4"}, QStringList {"--jobs", "3", "--progress"}, QStringList {}}) {
            const Result r = sweep(arguments + more);
            QCOMPARE(r.status, one.status);
            QCOMPARE(r.out, one.out);
        }
        // The progress line goes to standard error only, and is erased at the end.
        const Result shown = sweep(arguments + QStringList {"--progress"});
        // The count excludes the header, so the cross product must show " of 12 cases".
        QVERIFY2(shown.err.contains(QStringLiteral(" of %1 cases").arg(lines(one.out).size() - 1)),
            qPrintable(shown.err));
        QVERIFY(shown.err.endsWith('\r'));
    }

    // The plot changes no row: the same bytes, and an image beside them.
    void plotBesideTheRows()
    {
        const QString png = dir.filePath("study.png");
        const QStringList study {
            "--seconds", "4", "--vary", "cableConnected=false,true", "--vary", "payloadMass=1:11:5"};
        const Result plotted = sweep(study + QStringList {"--plot", png, "--plot-y", "meanPowerW"});
        QCOMPARE(plotted.status, 0);
        QCOMPARE(plotted.err, QString());
        // The same study without the plot is the reference for the rows.
        QCOMPARE(plotted.out, sweep(study).out);
        QFile image(png);
        QVERIFY(image.open(QIODevice::ReadOnly));
        // These eight bytes are the signature that opens a PNG file; the picture itself is not
        // decoded here.
        QCOMPARE(image.read(8), QByteArray("\x89PNG\r\n\x1a\n"));
    }

    void mergedShardsEqualTheWholeSweep_data()
    {
        QTest::addColumn<int>("shards");
        QTest::addColumn<QString>("edit"); // "crlf": line ends turned to "\r\n"; "blank": a blank line after
        QTest::newRow("one") << 1 << "";
        // Shard K/N takes cases K, K+N, K+2N and so on. Of twelve cases in five shards, the first
        // two get three each (1, 6, 11 and 2, 7, 12) and the others two.
        QTest::newRow("five, uneven") << 5 << "";
        QTest::newRow("one shard a case") << 12 << "";
        QTest::newRow("five, CRLF line ends") << 5 << "crlf";
        QTest::newRow("five, a blank line at the end") << 5 << "blank";
    }

    void mergedShardsEqualTheWholeSweep()
    {
        QFETCH(int, shards);
        QFETCH(QString, edit);
        const Result whole = sweep(twelveCases);
        QCOMPARE(whole.status, 0);
        QStringList files;
        // Given in reverse, to show that the merge orders them.
        for (int k = shards; k >= 1; --k) {
            const Result part
                = sweep(twelveCases + QStringList {"--shard", QStringLiteral("%1/%2").arg(k).arg(shards)});
            QCOMPARE(part.status, 0);
            QByteArray out = part.out;
            if (edit == "crlf")
                out.replace("\n", "\r\n");
            // The output already ends its last line, so this adds an empty line and one holding a
            // space and a carriage return. Both come after the trailer, where the merge must
            // accept them; among the rows a blank line is refused.
            if (edit == "blank")
                out += "\n \r\n";
            files << writeFile(QStringLiteral("shard-%1-%2.csv").arg(k).arg(shards), out);
        }
        const Result merged = sweep(QStringList {"--merge"} + files);
        QCOMPARE(merged.status, 0);
        // The merged text has plain "\n" line ends and none of the shards' own extra lines,
        // whatever was done to the files above.
        QCOMPARE(merged.out, whole.out);
    }

    // Each row names the shards to hand over and a piece of every message expected. The word after
    // the colon picks the damage done to that shard's output in the test below.
    void mergeRefusesIncompleteShards_data()
    {
        QTest::addColumn<QStringList>("shards"); // K/N of the sweep, or "K/N:cut" for a cut row
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("a shard missing") << QStringList {
            "1/3", "3/3"} << QStringList {"missing cases 2, 5, 8, 11 (shard 2/3: no file given)"};
        QTest::newRow("a shard twice")
            << QStringList {"1/3", "2/3", "3/3", "2/3"} << QStringList {"shard 2/3 is in two files, "};
        QTest::newRow("missing and twice")
            << QStringList {"1/2", "1/2"}
            << QStringList {"shard 1/2 is in two files", "missing cases 2, 4, 6, 8, 10, 12 (shard 2/2"};
        // A shard's output opens with two lines before its cases. The head keeps four lines, so
        // cases 2 and 4 but no trailer; the tail keeps the two opening lines and all from the
        // fifth on. Since both claim shard 2/2, cases 6, 8, 10 and 12 are reported missing
        // although the tail holds them.
        QTest::newRow("a shard split in two files")
            << QStringList {"1/2", "2/2:head", "2/2:tail"}
            << QStringList {"shard 2/2 is in two files, ", "1-2-2:head.csv ends without its trailer",
                   "missing cases 6, 8, 10, 12 (shard 2/2 in "};
        // Case 4 has payloadMass 1, and flipping the lowest bit of that character makes it 0. The
        // row still looks well formed, so only the comparison with the trailer can show the
        // change.
        QTest::newRow("a flipped byte in a row")
            << QStringList {"1/2", "2/2:flip"} << QStringList {"the trailer does not match the 6 rows"};
        QTest::newRow("a shard without its trailer") << QStringList {
            "1/2", "2/2:untrailed"} << QStringList {"ends without its trailer: shard 2/2 did not finish"};
        QTest::newRow("an empty shard file")
            << QStringList {"1/2", "2/2:empty"}
            << QStringList {"is empty: its task wrote nothing",
                   "missing cases 2, 4, 6, 8, 10, 12 (shard 2/2: no file given)"};
        QTest::newRow("an interrupted shard")
            << QStringList {"1/2", "2/2:cut"} << QStringList {"a row cut short"};
        // The other sweep differs only in flying 5 seconds instead of 4: its case numbers and
        // varied values are the same, so those alone cannot tell the two apart.
        QTest::newRow("shards of different sweeps")
            << QStringList {"1/2", "2/2:other"} << QStringList {"shards of different sweeps"};
        QTest::newRow("not a shard") << QStringList {"1/2", "whole"}
                                     << QStringList {"not the output of a sweep --shard"};
        // The slash before the name pins its start: the file is second in the list, so it has
        // number 1, then its shard with a dash for the slash.
        QTest::newRow("shards of different counts") << QStringList {
            "1/2", "2/3"} << QStringList {"/1-2-3.csv is shard 2/3 of 12 cases: the shard counts differ"};
        QTest::newRow("a blank line among the rows")
            << QStringList {"1/2", "2/2:blank"} << QStringList {"a blank line among the rows"};
        QTest::newRow("standard input") << QStringList {
            "1/2", "-"} << QStringList {"--merge -: the shard outputs are read from their files"};
    }

    void mergeRefusesIncompleteShards()
    {
        QFETCH(QStringList, shards);
        QFETCH(QStringList, problems);
        QStringList files;
        for (const QString& shard : shards) {
            if (shard == "-") {
                files << shard;
                continue;
            }
            // A shard without a colon has no second part. The value() call then gives an empty
            // string, which matches no edit, and the output is written unchanged.
            const QStringList parts = shard.split(':');
            QStringList arguments = twelveCases;
            if (parts.value(1) == "other")
                arguments[1] = "5";
            if (parts[0] != "whole")
                arguments << "--shard" << parts[0];
            QByteArray out = sweep(arguments).out;
            const QList<QByteArray> rows = out.split('\n'); // with an empty last item
            if (parts.value(1) == "cut")
                out.chop(2);
            else if (parts.value(1) == "head")
                out = rows.mid(0, 4).join('\n') + '\n';
            else if (parts.value(1) == "tail")
                out = (rows.mid(0, 2) + rows.mid(4)).join('\n');
            else if (parts.value(1) == "flip")
                out[out.indexOf("\n4,") + 3] = char(out[out.indexOf("\n4,") + 3] ^ 1); // in case 4's value
            else if (parts.value(1) == "untrailed")
                out = rows.mid(0, rows.size() - 2).join('\n') + '\n';
            else if (parts.value(1) == "empty")
                out.clear();
            else if (parts.value(1) == "blank")
                out = rows.mid(0, 4).join('\n') + "\n\n" + rows.mid(4).join('\n');
            // The position in the list leads the name, so a shard given twice becomes two files,
            // such as 0-1-2.csv and 1-1-2.csv, instead of one overwritten.
            files << writeFile(
                QStringLiteral("%1-%2.csv").arg(files.size()).arg(QString(shard).replace('/', '-')), out);
        }
        const Result r = sweep(QStringList {"--merge"} + files);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QByteArray());
        // One line of standard error for each problem: a further complaint fails the test as
        // surely as a missing one.
        QCOMPARE(r.err.count('\n'), problems.size());
        for (const QString& problem : problems)
            QVERIFY2(r.err.contains(problem), qPrintable(r.err));
    }

    // A value no case could take is refused before the first case, quoted short and printable.
    void refusedValuesAreQuotedShortAndPrintable()
    {
        const QString longValue(100000, '9');
        for (const QString& value : {longValue, QStringLiteral("a\x01\tb")}) {
            const Result r = sweep({"--seconds", "0", "--vary", "payloadMass=" + value});
            QCOMPARE(r.status, 2);
            QVERIFY(r.out.isEmpty());
            // The bound is far below the 100000 digits of the first value, so quoting it whole
            // cannot pass.
            QVERIFY2(r.err.size() < 300, qPrintable(r.err.left(300)));
            // Trimming takes off the closing newline, itself below 0x20. Any newline, tab or other
            // control character left inside the message fails.
            for (const QChar c : r.err.trimmed())
                QVERIFY(c.unicode() >= 0x20);
        }
    }

    // A value the case's own record refuses (a duty below the ESC limit it sets) spoils its own row
    // only; the others run and the status says so. A value no case could take never gets this far.
    void aBadCaseFillsItsErrorAndTheOthersRun()
    {
        const Result r = sweep({"--seconds", "2", "--vary", "escDutyMin=0.55,0.65", "--vary",
            "motors[1].dutyTarget=0.6,0.97", "--vary", "motors[2].dutyTarget=0.6,0.7"});
        QCOMPARE(r.status, 3);
        const QList<QByteArray> rows = lines(r.out);
        QCOMPARE(rows.size(), 9);
        const QStringList header = cells(rows[0]);
        // Cases 1 to 4 have the limit 0.55 and fly. Of 5 to 8, with 0.65, cases 5 and 6 fail on
        // motor 1 and case 7 on motor 2, while case 8 (0.97 and 0.7) flies. In case 5 both duties
        // are too low, and only motor 1 is named.
        for (int c = 1; c <= 8; ++c) {
            const QStringList row = cells(rows[c]);
            QCOMPARE(row.size(), header.size());
            QCOMPARE(row[0], QString::number(c));
            const QString error = row.last();
            // The first varied input is applied first, so its problem is the one a row names.
            if (row[1] == "0.65" && row[2] == "0.6") {
                QCOMPARE(error, QString("--vary: motors[1].dutyTarget=0.6: out of range 0.65 … 0.97"));
            } else if (row[1] == "0.65" && row[3] == "0.6") {
                QCOMPARE(error, QString("--vary: motors[2].dutyTarget=0.6: out of range 0.65 … 0.97"));
            } else {
                QCOMPARE(error, QString());
                QVERIFY(!row[header.indexOf("simulatedSeconds")].isEmpty());
            }
            // A failed case keeps its number, its inputs and the full count of cells, but its
            // results stay empty.
            if (!error.isEmpty())
                QCOMPARE(row[header.indexOf("simulatedSeconds")], QString());
        }
    }

    // Ctrl-C while cases run: whole rows only, fewer than asked for, status 130.
    void interruptLeavesWholeRows()
    {
        QProcess p;
        p.start(QStringLiteral(VINTOREL_SIM_PATH),
            {"sweep", "--jobs", "2", "--seconds", "20000", "--vary", "payloadMass=1:40:1"});
        QByteArray out;
        // Waits for the header and two lines more, so that the signal arrives after rows have
        // begun and with most of the forty long cases still to fly. If the program ends early the
        // wait returns false, and the check below fails instead of hanging.
        while (lines(out).size() < 3 && p.waitForReadyRead(-1))
            out += p.readAllStandardOutput();
        QVERIFY(lines(out).size() >= 3);
        ::kill(pid_t(p.processId()), SIGINT);
        QVERIFY(p.waitForFinished(-1));
        // Rows written between the signal and the exit are still in the pipe and belong to the
        // output checked below.
        out += p.readAllStandardOutput();
        // The program must catch the signal and exit by itself; being killed by it would count as
        // a crash. The status 130 is the shell's usual 128 plus 2, the number of SIGINT.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 130);
        QVERIFY(out.endsWith('\n'));
        const QList<QByteArray> rows = lines(out);
        // All forty cases and the header would make 41 lines.
        QVERIFY(rows.size() < 41);
        const int columns = cells(rows[0]).size();
        for (int i = 1; i < rows.size(); ++i) {
            QCOMPARE(cells(rows[i]).size(), columns);
            // Line i must hold case i. With two jobs a later case may finish first, but the rows
            // written must still run from 1 without a gap.
            QVERIFY(rows[i].startsWith(QByteArray::number(i) + ','));
        }
    }
};

QTEST_MAIN(TestSweep)
#include "test_sweep.moc"
