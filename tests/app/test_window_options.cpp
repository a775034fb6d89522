#include "BatteryWindow.h"
#include "MainWindow.h"
#include "PlotsWindow.h"
#include "ReportWindow.h"
#include "Simulation.h"
#include "TetherWindow.h"
#include "WindWindow.h"
#include "WindowOptions.h"
#include "scratch_files.h"
#include <QProcess>
#include <QtTest>

// The window's command line, through the real program under the test's display.
class TestWindowOptions : public QObject {
    Q_OBJECT

    testkit::ScratchFolder dir;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path()); // no complaint of Qt's about it
        return env;
    }

private slots:
    void badArgumentsExitTwoWithOneLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option") << QStringList {"--bogus"};
        QTest::newRow("stray argument") << QStringList {"extra"};
        QTest::newRow("params without a file") << QStringList {"--params"};
        QTest::newRow("record twice") << QStringList {"--record", "a.csv", "--record", "b.csv"};
        QTest::newRow("no such window") << QStringList {"--show", "report,tethers"};
        QTest::newRow("an empty window name") << QStringList {"--show", "report,"};
    }
    void badArgumentsExitTwoWithOneLine()
    {
        QFETCH(QStringList, arguments);
        QProcess program;
        program.setProcessEnvironment(environment());
        program.start(QStringLiteral(VINTOREL_APP_PATH), arguments);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 2);
        const QStringList lines
            = QString::fromUtf8(program.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(QStringLiteral("vintorel: ")), qPrintable(lines.first()));
        QVERIFY(program.readAllStandardOutput().isEmpty());
    }

    // Help and a refused argument are answered without a screen, as from a shell over ssh.
    void answeredWithoutADisplay_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<int>("status");
        QTest::newRow("help") << QStringLiteral("--help") << 0;
        QTest::newRow("unknown option") << QStringLiteral("--bogus") << 2;
    }
    void answeredWithoutADisplay()
    {
        QFETCH(QString, argument);
        QFETCH(int, status);
        QProcessEnvironment env = environment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VINTOREL_APP_PATH), {argument});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        const QByteArray answer
            = status == 0 ? program.readAllStandardOutput() : program.readAllStandardError();
        QVERIFY2(answer.contains("--params") || answer.contains("vintorel: "), answer.constData());
    }

    // --show opens the windows it names, from one list or several, and leaves the others closed.
    void shownWindowsOpen()
    {
        WindowOptions options;
        QString text;
        QCOMPARE(
            parseWindowArguments({"vintorel", "--show", "report,wind", "--show", "plots"}, options, text),
            WindowArguments::Run);
        QCOMPARE(options.shown, QStringList({"report", "wind", "plots"}));
        MainWindow w;
        applyWindowOptions(w, options);
        QVERIFY(w.findChild<ReportWindow*>()->isVisible());
        QVERIFY(w.findChild<WindWindow*>()->isVisible());
        QVERIFY(w.findChild<PlotsWindow*>()->isVisible());
        QVERIFY(!w.findChild<TetherWindow*>()->isVisible());
        QVERIFY(!w.findChild<BatteryWindow*>()->isVisible());
        QVERIFY(!w.simulation().running());
    }

    // A set at 10 ticks/s, recorded from the first tick and started: the recording grows while the
    // flight runs, one row per tick 100 ms apart, so the set was loaded before the first tick.
    void setLoadedFlightRecordedAndStarted()
    {
        const QString set = dir.filePath(QStringLiteral("slow.params"));
        QFile file(set);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("physicsRate = 10\n");
        file.close();
        const QString csv = dir.filePath(QStringLiteral("flight.csv"));

        QProcess program;
        program.setProcessEnvironment(environment());
        program.start(QStringLiteral(VINTOREL_APP_PATH), {"--params", set, "--record", csv, "--start"});
        QVERIFY(program.waitForStarted());
        qint64 first = 0, later = 0;
        QTRY_VERIFY_WITH_TIMEOUT((first = QFileInfo(csv).size()) > 0, 20000);
        QTRY_VERIFY_WITH_TIMEOUT((later = QFileInfo(csv).size()) > first, 20000);
        QTest::qWait(1500);
        program.terminate();
        QVERIFY(program.waitForFinished(20000));

        QFile recorded(csv);
        QVERIFY(recorded.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines
            = QString::fromUtf8(recorded.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() >= 5, qPrintable(QString::number(lines.size())));
        const int timeColumn = lines.first().split(QLatin1Char(',')).indexOf(QStringLiteral("time"));
        QVERIFY(timeColumn >= 0);
        // The first row is the record as the recording began, before any tick; then one per tick.
        for (int i = 2; i + 1 < lines.size(); ++i) {
            const double step = lines[i + 1].split(QLatin1Char(','))[timeColumn].toDouble()
                - lines[i].split(QLatin1Char(','))[timeColumn].toDouble();
            QVERIFY2(std::abs(step - 0.1) < 1e-9, qPrintable(lines[i] + " / " + lines[i + 1]));
        }
    }

    // kill -9 in the middle of a recorded flight: the file holds whole rows only, every one of them
    // complete, and at least the rows it held a second before the kill (the recorder flushes at least
    // once a second).
    void recordingSurvivesKillNine()
    {
        const QString csv = dir.filePath(QStringLiteral("killed.csv"));
        QProcess program;
        program.setProcessEnvironment(environment());
        program.start(QStringLiteral(VINTOREL_APP_PATH), {"--record", csv, "--start"});
        QVERIFY(program.waitForStarted());
        const auto rows = [&csv] {
            QFile f(csv);
            return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(rows() > 10, 20000);
        QTest::qWait(1200);
        const int heldBeforeTheLastSecond = rows();
        QTest::qWait(1200);
        program.kill();
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);

        QFile recorded(csv);
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        const QByteArray text = recorded.readAll();
        QVERIFY(text.endsWith('\n'));
        const QList<QByteArray> lines = text.trimmed().split('\n');
        QVERIFY2(lines.size() >= heldBeforeTheLastSecond,
            qPrintable(QStringLiteral("%1 rows after the kill, %2 a second before")
                           .arg(lines.size())
                           .arg(heldBeforeTheLastSecond)));
        const int cells = lines.first().count(',');
        for (const QByteArray& line : lines)
            QCOMPARE(line.count(','), cells);
    }
};

QTEST_MAIN(TestWindowOptions)
#include "test_window_options.moc"
