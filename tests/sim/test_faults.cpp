// The runner under faults a careful user meets: device nodes, FIFOs, huge or looping inputs, an
// output onto an input, damaged shards, signals. Each case: the status, the message and what the
// files hold afterwards.
#include "scratch_files.h"
#include "sim_process.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using testkit::readAll;
using testkit::writeFixture;

struct Run {
    int status = -1; // -1: crashed, or still running when the test gave up on it
    QByteArray out;
    QString err;
};

// Runs the runner; a run that would wait for ever (a FIFO nobody writes) is killed after `limitMs`.
Run runSim(const QStringList& arguments, int limitMs = 60000)
{
    QProcess p;
    if (testkit::drawsPicture(arguments))
        p.setProcessEnvironment(testkit::drawingEnvironment()); // as the test kit's runs that draw
    p.start(QStringLiteral(VINTOREL_SIM_PATH), arguments);
    if (!p.waitForFinished(limitMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, p.readAllStandardOutput(), QStringLiteral("still running after %1 ms").arg(limitMs)};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
        QString::fromUtf8(p.readAllStandardError())};
}

bool isCharacterDevice(const QString& path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

} // namespace

class TestFaults : public QObject {
    Q_OBJECT

    testkit::ScratchFolder dir;
    bool devices = false; // mknod works here (root, or a capable container)
    QString smallDisk;    // a 16 KiB file system of our own, mounted; empty when none can be
    const QByteArray params = "payloadMass = 6\n";
    const QByteArray curve = "0,3.5\n100,3.5\n"; // a battery curve, flat

    // Arguments with "@NAME" standing for the scratch folder's file NAME.
    QStringList inDir(QStringList arguments) const
    {
        for (QString& a : arguments)
            if (a.startsWith('@'))
                a = dir.filePath(a.mid(1));
            else
                a.replace(QStringLiteral("=@"), QStringLiteral("=") + dir.path() + QLatin1Char('/'));
        return arguments;
    }

private slots:
    void initTestCase()
    {
        writeFixture(dir.filePath("in.params"), params);
        writeFixture(dir.filePath("flat.csv"), curve);
        writeFixture(dir.filePath("pack.params"), "batteryPack = true\nbatteryCurve = flat.csv\n");
        writeFixture(dir.filePath("cases.png"), "payloadMass\n5\n6\n");
        QCOMPARE(mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
        // The null and the zero device, as nodes of our own.
        devices
            = mknod(QFile::encodeName(dir.filePath("node.png")).constData(), S_IFCHR | 0666, makedev(1, 3))
                == 0
            && mknod(QFile::encodeName(dir.filePath("zeros")).constData(), S_IFCHR | 0444, makedev(1, 5))
                == 0;
        writeFixture(dir.filePath("long-value.params"), "payloadMass = " + QByteArray(10 << 20, '7') + '\n');
        writeFixture(dir.filePath("nul.csv"), QByteArray("payloadMass\n5\n6\0\n", 17));
        writeFixture(dir.filePath("latin1.csv"), "payloadMass\n5\n# caf\xe9\n");
        writeFixture(dir.filePath("long-header.csv"), QByteArray(100000, 'h') + "\n5\n");
        if (geteuid() == 0 && QDir().mkpath(dir.filePath("small"))
            && QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=16k", "tmpfs", dir.filePath("small")})
                == 0)
            smallDisk = dir.filePath("small");
        QFile huge(dir.filePath("huge.params")); // sparse: no disk is filled
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(65) << 20));

        // Shards of one small sweep, and of one whose --params file changed between its shards.
        const QStringList study {"sweep", "--seconds", "1", "--vary", "payloadMass=5,6,7,8"};
        for (const char* k : {"1", "2"}) {
            const Run shard = runSim(study + QStringList {"--shard", QStringLiteral("%1/2").arg(k)});
            QCOMPARE(shard.status, 0);
            writeFixture(dir.filePath(QStringLiteral("s%1.csv").arg(k)), shard.out);
        }
        writeFixture(dir.filePath("s2-again.csv"), readAll(dir.filePath("s2.csv")));
        for (const char* k : {"1", "2"}) {
            writeFixture(dir.filePath("changing.params"), QByteArray("payloadMass = ") + k + '\n');
            const Run shard = runSim(study
                + QStringList {
                    "--params", dir.filePath("changing.params"), "--shard", QStringLiteral("%1/2").arg(k)});
            QCOMPARE(shard.status, 0);
            writeFixture(dir.filePath(QStringLiteral("p%1.csv").arg(k)), shard.out);
        }
    }

    void cleanupTestCase()
    {
        if (!smallDisk.isEmpty())
            QCOMPARE(QProcess::execute("umount", {smallDisk}), 0);
    }

    // What the runner does with each fault; `after` names what the files must hold afterwards.
    void faults_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // a part of standard error; empty: nothing there
        QTest::addColumn<QString>(
            "after"); // "device": node.png is still a device; "input", "curve": in.params, flat.csv as
                      // they were; "no out": no out.json, no out.png
        QTest::addColumn<bool>("needsDevices");

        const QStringList flight {"--seconds", "1"};
        QTest::newRow("--report to a device node")
            << flight + QStringList {"--report", "@node.png"} << 0 << ""
            << "device" << true;
        QTest::newRow("--write-params to a device node")
            << flight + QStringList {"--write-params", "@node.png"} << 0 << ""
            << "device" << true;
        QTest::newRow("--plot to a device node") << flight + QStringList {"--plot", "@node.png"} << 0 << ""
                                                 << "device" << true;
        QTest::newRow("sweep --plot to a device node")
            << QStringList {"sweep", "--seconds", "1", "--vary", "payloadMass=5,6", "--plot", "@node.png"}
            << 0 << ""
            << "device" << true;
        QTest::newRow("envelope --image to a device node")
            << QStringList {"envelope", "--span", "5:6:1", "--height", "5:6:1", "--image", "@node.png"} << 0
            << ""
            << "device" << true;
        QTest::newRow("fit-motor --write-params to a device node")
            << QStringList {"fit-motor", VINTOREL_EXAMPLE_STAND, "--write-params", "@node.png"} << 0 << ""
            << "device" << true;
        QTest::newRow("envelope --image onto the --params file") << QStringList {"envelope", "--span",
            "5:6:1", "--height", "5:6:1", "--params", "@in.params", "--image", "@in.params"}
                                                                 << 2 << "is the input file"
                                                                 << "input" << false;
        QTest::newRow("--report onto the --params file")
            << flight + QStringList {"--params", "@in.params", "--report", "@in.params"} << 2
            << "is the input file"
            << "input" << false;
        QTest::newRow("--write-params onto the --params file")
            << flight + QStringList {"--params", "@in.params", "--write-params", "@in.params"} << 2
            << "is the input file"
            << "input" << false;
        // An output over an input a set or a scripted change names, or over another output.
        QTest::newRow("--report onto the battery curve of the --params file")
            << flight + QStringList {"--params", "@pack.params", "--report", "@flat.csv"} << 2
            << "is the input file"
            << "curve" << false;
        QTest::newRow("--write-params onto a scripted battery curve")
            << flight + QStringList {"--at", "0.5:batteryCurve=@flat.csv", "--write-params", "@flat.csv"} << 2
            << "is the input file"
            << "curve" << false;
        QTest::newRow("sweep --plot onto its --cases file")
            << QStringList {"sweep", "--seconds", "1", "--cases", "@cases.png", "--plot", "@cases.png"} << 2
            << "is the input file"
            << "" << false;
        QTest::newRow("--report and --write-params into one file")
            << flight + QStringList {"--report", "@out.json", "--write-params", "@out.json"} << 2
            << "--report " + dir.filePath("out.json")
                + ": cannot write: it is the file of --write-params as well"
            << "no out" << false;
        QTest::newRow("--plot and --report into one file by two names")
            << flight + QStringList {"--plot", "@out.png", "--report", "@./out.png"} << 2
            << "it is the file of --plot as well"
            << "no out" << false;
        QTest::newRow("--report into a folder") << flight + QStringList {"--report", "@"} << 2 << "a folder"
                                                << "" << false;
        QTest::newRow("--report in a missing folder")
            << flight + QStringList {"--report", "@missing/report.json"} << 2 << "does not exist"
            << "" << false;
        QTest::newRow("--params a FIFO") << flight + QStringList {"--params", "@pipe"} << 2 << "a FIFO"
                                         << "" << false;
        QTest::newRow("sweep --cases a FIFO") << QStringList {"sweep", "--cases", "@pipe"} << 2 << "a FIFO"
                                              << "" << false;
        QTest::newRow("sweep --merge a FIFO") << QStringList {"sweep", "--merge", "@pipe"} << 2 << "a FIFO"
                                              << "" << false;
        QTest::newRow("fit-motor a FIFO") << QStringList {"fit-motor", "@pipe"} << 2 << "a FIFO"
                                          << "" << false;
        QTest::newRow("envelope --params a FIFO")
            << QStringList {"envelope", "--span", "5:6:1", "--height", "5:6:1", "--params", "@pipe"} << 2
            << "a FIFO"
            << "" << false;
        QTest::newRow("--params a zero device")
            << flight + QStringList {"--params", "@zeros"} << 2 << "a character device"
            << "" << true;
        QTest::newRow("fit-motor a zero device")
            << QStringList {"fit-motor", "@zeros"} << 2 << "a character device"
            << "" << true;
        QTest::newRow("--params past 64 MiB")
            << flight + QStringList {"--params", "@huge.params"} << 2 << "larger than 64 MiB"
            << "" << false;
        QTest::newRow("fit-motor past 64 MiB")
            << QStringList {"fit-motor", "@huge.params"} << 2 << "larger than 64 MiB"
            << "" << false;

        QTest::newRow("merge with two files for one shard")
            << QStringList {"sweep", "--merge", "@s1.csv", "@s2.csv", "@s2-again.csv"} << 2
            << "shard 2/2 is in two files, " + dir.filePath("s2.csv") + " and " + dir.filePath("s2-again.csv")
            << "" << false;
        QTest::newRow("merge of shards whose --params changed")
            << QStringList {"sweep", "--merge", "@p1.csv", "@p2.csv"} << 2 << "shards of different sweeps"
            << "" << false;
        QTest::newRow("a huge shard count")
            << QStringList {"sweep", "--vary", "payloadMass=5,6", "--shard", "1/9223372036854775807"} << 2
            << "at most one shard a case"
            << "" << false;
        QTest::newRow("more than a million cases without --force")
            << QStringList {"sweep", "--vary", "payloadMass=1:2000:1", "--vary", "batteryMass=1:1000:1"} << 2
            << "2000000 cases: more than 1000000 need --force"
            << "" << false;
        QTest::newRow("--seconds 1e308")
            << QStringList {"--seconds", "1e308"} << 2 << "at most 9007199254740 s"
            << "" << false;
        QTest::newRow("--ticks 2^63 - 1")
            << QStringList {"--ticks", "9223372036854775807"} << 2 << "at most 9007199254740,"
            << "" << false;
        QTest::newRow("sweep --seconds 1e18")
            << QStringList {"sweep", "--seconds", "1e18", "--vary", "payloadMass=5,6"} << 2
            << "at most 9007199254740 s"
            << "" << false;
        QTest::newRow("--columns time,,x") << QStringList {"--columns", "time,,positionZ"} << 2
                                           << "--columns \"time,,positionZ\": item 2 is empty"
                                           << "" << false;
        QTest::newRow("--columns ,") << QStringList {"--columns", ","} << 2 << "item 1 is empty"
                                     << "" << false;
        QTest::newRow("--plot-columns with an empty item")
            << QStringList {"--plot", "@p.png", "--plot-columns", "positionZ,"} << 2
            << "--plot-columns \"positionZ,\": item 2 is empty"
            << "" << false;
        // Refused before the grid, which would take hours with the largest wind at each position.
        QTest::newRow("envelope --image not a .png") << QStringList {"envelope", "--span", "0:80:0.01",
            "--height", "1:60:0.1", "--image", "@e.jpg", "--field", "maxWind"}
                                                     << 2 << "the heat map is written as .png"
                                                     << "" << false;
        QTest::newRow("envelope below the ground")
            << QStringList {"envelope", "--span", "5:6:1", "--height", "-10:0:5"} << 2
            << "heights above the ground are not negative"
            << "" << false;
        QTest::newRow("sweep --cases with a NUL byte")
            << QStringList {"sweep", "--cases", "@nul.csv"} << 2 << "nul.csv:3: holds a NUL byte"
            << "" << false;
        QTest::newRow("sweep --cases not UTF-8")
            << QStringList {"sweep", "--cases", "@latin1.csv"} << 2 << "latin1.csv:3: is not UTF-8 text"
            << "" << false;
        QTest::newRow("envelope --span \"\"") << QStringList {"envelope", "--span", "", "--height", "5:6:1"}
                                              << 2 << "--span \"\": expected FROM:TO:STEP"
                                              << "" << false;
    }

    void faults()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, after);
        QFETCH(bool, needsDevices);
        if (needsDevices && !devices)
            QSKIP("no device nodes can be made here");
        const Run r = runSim(inDir(arguments), 10000);
        QVERIFY2(r.status == status, qPrintable(QStringLiteral("status %1: %2").arg(r.status).arg(r.err)));
        if (message.isEmpty())
            QCOMPARE(r.err, QString());
        else
            QVERIFY2(r.err.contains(message) && r.err.count('\n') == 1, qPrintable(r.err));
        if (status != 0 && status != 3)
            QCOMPARE(r.out, QByteArray());
        if (after == QLatin1String("device"))
            QVERIFY(isCharacterDevice(dir.filePath("node.png")));
        if (after == QLatin1String("input"))
            QCOMPARE(readAll(dir.filePath("in.params")), params);
        if (after == QLatin1String("curve"))
            QCOMPARE(readAll(dir.filePath("flat.csv")), curve);
        if (after == QLatin1String("no out")) {
            QVERIFY(!QFile::exists(dir.filePath("out.json")));
            QVERIFY(!QFile::exists(dir.filePath("out.png")));
        }
    }

    // SIGINT or SIGTERM ends a flight or a sweep at once: what was written ends with a whole row,
    // a sweep's rows are the cases 1, 2, … up to the first one unfinished, and the status says
    // which signal it was. kill -9 cuts a flight's CSV between rows too.
    void signalsEndARunAfterAWholeRow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("status");      // -1: killed
        QTest::addColumn<int>("linesBefore"); // lines read before the signal
        QTest::addColumn<bool>("ignored");    // SIGINT ignored by the parent, as in a background job
        QTest::addColumn<int>("first");       // the first cell of row 1, rising by 1 a row …
        QTest::addColumn<int>("perUnit");     // … divided by this, …
        QTest::addColumn<int>("period");      // … and back to `first` after so many rows (0: never)
        const QStringList flight {"--seconds", "1000000", "--every", "1", "--columns", "all"};
        const QStringList sweep {"sweep", "--seconds", "2000", "--vary", "payloadMass=1:40:1", "--jobs", "2"};
        const QStringList envelope {"envelope", "--span", "1:100000:1", "--height", "5:100:1"};
        const QStringList wind {"wind", "--seconds", "10000000"};
        QTest::newRow("a flight, SIGINT") << flight << int(SIGINT) << 130 << 3 << false << 0 << 1 << 0;
        QTest::newRow("a flight, SIGTERM") << flight << int(SIGTERM) << 143 << 3 << false << 0 << 1 << 0;
        QTest::newRow("a flight, kill -9") << flight << int(SIGKILL) << -1 << 3 << false << 0 << 1 << 0;
        QTest::newRow("a sweep, SIGTERM") << sweep << int(SIGTERM) << 143 << 3 << false << 1 << 1 << 0;
        QTest::newRow("a sweep, SIGINT") << sweep << int(SIGINT) << 130 << 3 << false << 1 << 1 << 0;
        QTest::newRow("an envelope, SIGTERM")
            << envelope << int(SIGTERM) << 143 << 3 << false << 1 << 1 << 100000;
        QTest::newRow("an envelope, SIGINT ignored by its parent")
            << envelope << int(SIGINT) << 130 << 3 << true << 1 << 1 << 100000;
        QTest::newRow("wind, SIGINT ignored by its parent")
            << wind << int(SIGINT) << 130 << 3 << true << 0 << 50 << 0;
        // The whole CSV is out; the runner waits in the open of a FIFO that nobody reads.
        QTest::newRow("a flight opening its --report FIFO, SIGTERM")
            << QStringList {"--seconds", "1", "--every", "1", "--report", "@pipe"} << int(SIGTERM) << 143
            << 52 << false << 0 << 1 << 0;
    }

    void signalsEndARunAfterAWholeRow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, signal);
        QFETCH(int, status);
        QFETCH(int, linesBefore);
        QFETCH(bool, ignored);
        QFETCH(int, first);
        QFETCH(int, perUnit);
        QFETCH(int, period);
        QProcess p;
        const auto previous = std::signal(SIGINT, ignored ? SIG_IGN : SIG_DFL); // the child inherits it
        p.start(QStringLiteral(VINTOREL_SIM_PATH), inDir(arguments));
        const bool started = p.waitForStarted();
        std::signal(SIGINT, previous);
        QVERIFY(started);
        QByteArray out;
        while (out.count('\n') < linesBefore && p.state() == QProcess::Running) {
            p.waitForReadyRead(60000);
            out += p.readAllStandardOutput();
        }
        QCOMPARE(p.state(), QProcess::Running);
        // Again while it runs on: a signal that came just before a blocking call did not cut it short.
        ::kill(pid_t(p.processId()), signal);
        for (int tries = 0; tries < 60 && !p.waitForFinished(1000); ++tries)
            ::kill(pid_t(p.processId()), signal);
        QCOMPARE(p.state(), QProcess::NotRunning);
        out += p.readAllStandardOutput();
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (status < 0) {
            QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        } else {
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == status,
                qPrintable(QStringLiteral("exit %1: %2").arg(p.exitCode()).arg(err)));
            QVERIFY2(err.contains(signal == SIGINT ? "stopped by SIGINT" : "stopped by SIGTERM")
                    && err.count('\n') == 1,
                qPrintable(err));
        }
        QVERIFY(out.endsWith('\n'));
        QList<QByteArray> rows = out.split('\n');
        rows.removeLast();
        for (int i = 1; i < rows.size(); ++i) {
            QCOMPARE(rows[i].count(','), rows[0].count(','));
            const int k = period > 0 ? (i - 1) % period : i - 1;
            QCOMPARE(rows[i].left(rows[i].indexOf(',')).toDouble(), double(first + k) / perUnit);
        }
    }

    // A CSV on standard output into a regular file that fills (a full disk, a file-size limit):
    // status 1 with the reason, and the file ends with its last whole row, whichever command wrote.
    void csvIntoAFullFileEndsWithAWholeRow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("fullDisk"); // the small file system; else a file-size limit (ulimit -f)
        const std::pair<const char*, QStringList> writers[] {
            {"a flight", {"--seconds", "60", "--every", "1", "--columns", "all"}},
            {"a sweep", {"sweep", "--seconds", "1", "--vary", "payloadMass=1:200:1"}},
            {"an envelope", {"envelope", "--span", "0:80:1", "--height", "5:25:5"}},
            {"wind", {"wind", "--seconds", "60"}},
        };
        for (const auto& [name, arguments] : writers) {
            QTest::addRow("%s, a full disk", name) << arguments << true;
            QTest::addRow("%s, ulimit -f", name) << arguments << false;
        }
    }

    void csvIntoAFullFileEndsWithAWholeRow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, fullDisk);
        if (fullDisk && smallDisk.isEmpty())
            QSKIP("no small file system can be mounted here (it needs root)");
        const QString file = fullDisk ? smallDisk + "/out.csv" : dir.filePath("limited.csv");
        QFile::remove(file);
        // The runner is to live through the limit by itself, with SIGXFSZ as a shell leaves it.
        const auto previous = std::signal(SIGXFSZ, SIG_DFL);
        QProcess p;
        p.start("sh",
            QStringList {"-c",
                QStringLiteral("%1exec \"$0\" \"$@\" > \"%2\"").arg(fullDisk ? "" : "ulimit -f 40; ", file),
                VINTOREL_SIM_PATH}
                + arguments);
        const bool finished = p.waitForFinished(60000);
        std::signal(SIGXFSZ, previous);
        QVERIFY(finished);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 1,
            qPrintable(QStringLiteral("exit %1: %2").arg(p.exitCode()).arg(err)));
        QVERIFY2(err.contains(fullDisk ? "standard output: No space left on device"
                                       : "standard output: File too large")
                && err.count('\n') == 1,
            qPrintable(err));
        const QByteArray csv = readAll(file);
        QVERIFY2(csv.endsWith('\n'), csv.right(80).constData());
        QList<QByteArray> rows = csv.split('\n');
        rows.removeLast();
        QVERIFY(rows.size() > 1);
        for (const QByteArray& row : rows)
            QCOMPARE(row.count(','), rows[0].count(','));
        QFile::remove(file);
    }

    // A full disk is one cause with one status, whatever the command writes: 1, and the earlier
    // file of that name as it was.
    void fullDiskGivesOneStatus_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");    // the output that does not fit
        QTest::addColumn<QString>("message"); // a part of standard error
        QTest::addColumn<int>("rows");        // CSV rows still on standard output; -1: not looked at
        QTest::newRow("--write-params")
            << QStringList {"--ticks", "0", "--write-params", "@full.params"} << "full.params"
            << "full.params: cannot write" << -1;
        QTest::newRow("fit-motor --write-params")
            << QStringList {"fit-motor", VINTOREL_EXAMPLE_STAND, "--write-params", "@full.params"}
            << "full.params"
            << "full.params: cannot write" << -1;
        // The rows went out as the positions were done, before the image.
        QTest::newRow("envelope --image")
            << QStringList {"envelope", "--span", "5:7:1", "--height", "5:6:1", "--image", "@full.png"}
            << "full.png"
            << "full.png: File too large" << 6;
    }

    void fullDiskGivesOneStatus()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QFETCH(QString, message);
        QFETCH(int, rows);
        writeFixture(dir.filePath(file), "# an earlier set\n");
        Run r;
        {
            const testkit::FileSizeLimit limit(100); // inherited by the runner
            r = runSim(inDir(arguments));
        }
        QVERIFY2(r.status == 1 && r.err.contains(message), qPrintable(r.err));
        QCOMPARE(readAll(dir.filePath(file)), QByteArray("# an earlier set\n"));
        if (rows >= 0)
            QCOMPARE(r.out.count('\n'), 1 + rows);
    }

    // The Slurm script's merge step, run here without Slurm: an older result goes first, and only a
    // complete merge leaves one; a task that wrote nothing has its cases named.
    void slurmMergeLeavesOnlyACompleteResult_data()
    {
        QTest::addColumn<bool>("emptyShard");
        QTest::newRow("every shard written") << false;
        QTest::newRow("a task that wrote nothing") << true;
    }

    void slurmMergeLeavesOnlyACompleteResult()
    {
        QFETCH(bool, emptyShard);
        testkit::ScratchFolder out;
        const QStringList study {"sweep", "--seconds", "1", "--vary", "payloadMass=1:6:1"};
        for (int k = 1; k <= 3; ++k) {
            const Run shard = runSim(study + QStringList {"--shard", QStringLiteral("%1/3").arg(k)});
            QCOMPARE(shard.status, 0);
            writeFixture(
                out.filePath(QStringLiteral("shard-%1.csv").arg(k)), emptyShard && k == 2 ? "" : shard.out);
        }
        writeFixture(out.filePath("sweep.csv"), "an older study\n");
        QProcess merge;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("SWEEP_STEP", "merge");
        environment.insert("SWEEP_OUT", out.path());
        environment.insert("SWEEP_SHARDS", "3");
        environment.insert("VINTOREL_SIM", VINTOREL_SIM_PATH);
        merge.setProcessEnvironment(environment);
        merge.start("bash", {VINTOREL_SWEEP_SBATCH});
        QVERIFY(merge.waitForFinished(60000));
        const QString err = QString::fromUtf8(merge.readAllStandardError());
        if (emptyShard) {
            QCOMPARE(merge.exitCode(), 2);
            QVERIFY2(err.contains("shard-2.csv is empty") && err.contains("missing cases 2, 5 (shard 2/3"),
                qPrintable(err));
            QVERIFY(!QFile::exists(out.filePath("sweep.csv")));
        } else {
            QCOMPARE(merge.exitCode(), 0);
            QCOMPARE(readAll(out.filePath("sweep.csv")), runSim(study).out);
        }
        QVERIFY(!QFile::exists(out.filePath("sweep.csv.part")));
    }

    // --raw may store a zero or non-finite divisor: the telemetry and the motor step keep their
    // value and count it, and no infinity reaches a row.
    void rawDivisorsKeepTheirValue_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::newRow("batteryGramsPerWh=0") << "batteryGramsPerWh=0";
        QTest::newRow("batteryMass=0") << "batteryMass=0";
        QTest::newRow("tiltStepsPer90=0") << "tiltStepsPer90=0";
    }

    void rawDivisorsKeepTheirValue()
    {
        QFETCH(QString, raw);
        const QString report = dir.filePath("raw.json");
        const Run r = runSim({"--seconds", "5", "--raw", raw, "--columns", "all", "--report", report});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY(!r.out.contains("inf") && !r.out.contains("nan"));
        const QJsonObject json = QJsonDocument::fromJson(readAll(report)).object();
        QVERIFY(json.value("guardKeptValues").toDouble() > 0);
        if (raw.startsWith("tilt")) {
            // The tilting motors stay upright instead of swinging to 0: the craft stays up.
            const QList<QByteArray> lines = r.out.trimmed().split('\n');
            const QList<QByteArray> header = lines.first().split(',');
            const int tilt = header.indexOf("tiltAngle");
            QVERIFY(tilt >= 0);
            for (int i = 1; i < lines.size(); ++i)
                QCOMPARE(lines[i].split(',').value(tilt).toDouble(), 1.5707963267948966);
        }
    }

    // What the user typed comes back short and printable: at most 80 of its characters, control
    // characters escaped, so one line on standard error whatever the input held.
    void messagesQuoteShortAndPrintable_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("a 100 kB --params name") << QStringList {"--params", QString(100000, 'p')};
        QTest::newRow("a terminal escape in --set") << QStringList {"--set", "\x1b[2J\x1b[31mpayloadMass=1"};
        QTest::newRow("a newline in --until") << QStringList {"--until", "battery-empty\nforged line"};
        QTest::newRow("a 10 MB value in a parameter file") << QStringList {"--params", "@long-value.params"};
        QTest::newRow("a 100 000-digit --set")
            << QStringList {"--set", "payloadMass=" + QString(100000, '9')};
        QTest::newRow("a 100 000-character name") << QStringList {"--set", QString(100000, 'n') + "=1"};
        QTest::newRow("a 100 000-character --at time")
            << QStringList {"--at", QString(100000, '0') + "1:payloadMass=abc"};
        QTest::newRow("--columns") << QStringList {"--columns", QString(100000, 'c')};
        QTest::newRow("an unknown option") << QStringList {"--" + QString(100000, 'o')};
        QTest::newRow("a case file's header") << QStringList {"sweep", "--cases", "@long-header.csv"};
        QTest::newRow("--vary") << QStringList {"sweep", "--vary", QString(100000, 'v') + "=1"};
    }

    void messagesQuoteShortAndPrintable()
    {
        QFETCH(QStringList, arguments);
        const Run r = runSim(inDir(arguments));
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.size() < 300 && r.err.count('\n') == 1 && r.err.endsWith('\n'), qPrintable(r.err));
        for (const QChar c : r.err.chopped(1))
            QVERIFY2(c.category() != QChar::Other_Control, qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestFaults)
#include "test_faults.moc"
