// Runs the real `vintorel-sim envelope` as a user would.
#include "scratch_files.h"
#include "sim_process.h"

#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

using Result = testkit::SimRun<QString>;

// Puts the "envelope" command in front of the caller's options, so each test passes just the
// options. VINTOREL_SIM_PATH has to be defined as a string literal by the build, since
// QStringLiteral works on literals.
Result runEnvelope(const QStringList& arguments)
{
    return testkit::runSimText(
        QStringLiteral(VINTOREL_SIM_PATH), QStringList {QStringLiteral("envelope")} + arguments);
}

} // namespace

class TestEnvelopeCli : public QObject {
    Q_OBJECT

private slots:
    // One row per position, spans fastest; beyond the cable's reach nothing is feasible.
    void gridAndReach()
    {
        // Both ends of a range count: 0:80:20 gives spans 0, 20, 40, 60 and 80, and 5:25:10 gives
        // heights 5, 15 and 25, so 15 rows follow the header.
        const Result r
            = runEnvelope({"--span", "0:80:20", "--height", "5:25:10", "--set", "cableGroundContact=true"});
        QCOMPARE(r.status, 0);
        const QStringList lines = r.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 1 + 5 * 3);
        const QStringList header = lines[0].split(',');
        const int feasible = header.indexOf("feasible");
        // indexOf gives -1 for a missing column, which must not reach cells[feasible] below.
        // Column 0 is ruled out too, because the loop reads it as the span.
        QVERIFY(feasible > 0);
        for (int i = 1; i < lines.size(); ++i) {
            const QStringList cells = lines[i].split(',');
            QCOMPARE(cells.size(), header.size());
            const double span = cells[0].toDouble(), height = cells[1].toDouble();
            // The expected reach is a circle of 70 around a point 15 up at span 0. No grid point
            // lies near its edge: the farthest one inside is (60, 5) at about 60.8, and the
            // nearest one outside is (80, 15) at 80.
            const bool inReach = std::hypot(span, height - 15) < 70;
            QCOMPARE(cells[feasible] == "1", inReach);
        }
        QCOMPARE(lines[1].section(',', 0, 1), QStringLiteral("0,5"));
        // The second row tells the order: if heights ran fastest, it would be "0,15".
        QCOMPARE(lines[2].section(',', 0, 1), QStringLiteral("20,5"));
    }

    // The heat map has the requested size and shows more than one colour.
    void heatMapImage_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("power") << "power";
        QTest::newRow("tension") << "tension";
        QTest::newRow("voltage") << "voltage";
    }

    void heatMapImage()
    {
        QFETCH(QString, field);
        testkit::ScratchFolder dir;
        const QString path = dir.filePath("envelope.png");
        const Result r = runEnvelope({"--span", "0:80:2", "--height", "1:60:2", "--set",
            "tetherElectric=true", "--image", path, "--field", field, "--size", "640x480"});
        QCOMPARE(r.status, 0);
        QImage image(path);
        // QImage stays null when the file is missing or cannot be decoded, so this separates an
        // unreadable image from one of the wrong size.
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(640, 480));
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                colours.insert(image.pixel(x, y));
        // Every seventh pixel each way gives 92 x 69 = 6348 samples. An image in one flat colour
        // would leave a single entry in the set; on failure the count found is printed.
        QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));
    }

    // --verify: the check's header, a row per station drawn with the static and the flown cells,
    // then the summary lines; the grid's options as the envelope reads them, and no heat map.
    void verifyOutput()
    {
        // The grid holds just two points, spans 10 and 40 at height 10, so --verify 2 has to cover
        // both.
        const Result r
            = runEnvelope({"--span", "10:40:30", "--height", "10:10:1", "--verify", "2", "--jobs", "2"});
        QCOMPARE(r.status, 0);
        const QStringList lines = r.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 1 + 2 + 4);
        const QStringList header = lines[0].split(',');
        for (const char* column : {"span", "height", "staticFixedDuty", "staticTiltDuty", "staticPower",
                 "staticTension", "staticFeasible", "flownFixedDuty", "flownTiltDuty", "flownPower",
                 "flownTension", "flownFeasible"})
            QVERIFY2(header.contains(column), column);
        for (int i = 1; i <= 2; ++i) {
            const QStringList cells = lines[i].split(',');
            // The width is checked first because the cells below are looked up by the header's
            // positions.
            QCOMPARE(cells.size(), header.size());
            QCOMPARE(cells[header.indexOf("staticFeasible")], QString("1"));
            QCOMPARE(cells[header.indexOf("flownFeasible")], QString("1"));
        }
        QCOMPARE(lines[1].section(',', 0, 1), QStringLiteral("10,10"));
        QCOMPARE(lines[2].section(',', 0, 1), QStringLiteral("40,10"));
        QVERIFY(lines[3].startsWith("# flown feasible: "));
        QCOMPARE(
            lines[4], QStringLiteral("# agreement: 2 of 2 stations (100.0 %); feasible static 2, flown 2"));
        // Measured out from the middle feasible station along its row, to 0.1 m.
        const QRegularExpression farthest(QStringLiteral(
            R"(^# farthest feasible station at 10 m up: static (\d+\.\d) m, flown (\d+\.\d) m \(-?\d+\.\d %\)$)"));
        const QRegularExpressionMatch far = farthest.match(lines[5]);
        QVERIFY2(far.hasMatch(), qPrintable(lines[5]));
        // captured(1) is the static distance. It must exceed 40, the grid's largest span, so the
        // search has to go on beyond the grid.
        QVERIFY2(far.captured(1).toDouble() > 40, qPrintable(lines[5]));
        QVERIFY2(lines[6].startsWith("# heaviest payload 40 m out, 10 m up: static "), qPrintable(lines[6]));
    }

    void verifyRefusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no station") << QStringList {"--verify", "0"};
        QTest::newRow("not a number") << QStringList {"--verify", "many"};
        QTest::newRow("with a heat map") << QStringList {"--verify", "2", "--image", "map.png"};
        QTest::newRow("jobs without verify") << QStringList {"--jobs", "2"};
    }

    void verifyRefusals()
    {
        QFETCH(QStringList, arguments);
        // The grid alone is valid, one station at 10 out and 10 up, so the refusal can come just
        // from the arguments of the row.
        const Result r = runEnvelope(QStringList {"--span", "10:10:1", "--height", "10:10:1"} + arguments);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QString());
    }
};

// No GUI application is needed: the runner is a separate process, and QImage reads pixels without
// one.
QTEST_GUILESS_MAIN(TestEnvelopeCli)
#include "test_envelope_cli.moc"
