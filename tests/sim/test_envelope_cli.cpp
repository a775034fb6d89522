// Runs the real `vintorel-sim envelope` as a user would.
#include "sim_process.h"

#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Result = testkit::SimRun<QString>;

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
        const Result r
            = runEnvelope({"--span", "0:80:20", "--height", "5:25:10", "--set", "cableGroundContact=true"});
        QCOMPARE(r.status, 0);
        const QStringList lines = r.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 1 + 5 * 3);
        const QStringList header = lines[0].split(',');
        const int feasible = header.indexOf("feasible");
        QVERIFY(feasible > 0);
        for (int i = 1; i < lines.size(); ++i) {
            const QStringList cells = lines[i].split(',');
            QCOMPARE(cells.size(), header.size());
            const double span = cells[0].toDouble(), height = cells[1].toDouble();
            const bool inReach = std::hypot(span, height - 15) < 70;
            QCOMPARE(cells[feasible] == "1", inReach);
        }
        QCOMPARE(lines[1].section(',', 0, 1), QStringLiteral("0,5"));
        QCOMPARE(lines[2].section(',', 0, 1), QStringLiteral("20,5"));
    }

    // Bad input: one line on standard error, exit status 2, nothing on standard output.
    void badInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QStringList grid {"--span", "0:60:10", "--height", "5:25:10"};
        QTest::newRow("zero step") << QStringList {"--span", "0:60:0", "--height", "5:25:10"}
                                   << "--span \"0:60:0\": STEP must not be 0";
        QTest::newRow("empty range") << QStringList {"--span", "0:60:10", "--height", "25:5:10"}
                                     << "--height \"25:5:10\": STEP does not lead from FROM to TO";
        QTest::newRow("downwards") << QStringList {"--span", "60:0:-10", "--height", "5:25:10"}
                                   << "--span \"60:0:-10\": the step must be above 0";
        QTest::newRow("no heights") << QStringList {"--span", "0:60:10"} << "--span and --height";
        QTest::newRow("negative span")
            << QStringList {"--span", "-10:60:10", "--height", "5:25:10"} << "not negative";
        QTest::newRow("zero supply voltage")
            << grid + QStringList {"--set", "tetherSupplyVoltage=0"} << "out of range";
        QTest::newRow("negative resistance")
            << grid + QStringList {"--set", "tetherResistancePerMetre=-0.1"} << "out of range";
        QTest::newRow("zero resistance")
            << grid + QStringList {"--set", "tetherResistancePerMetre=0"} << "out of range";
        QTest::newRow("negative minimum voltage")
            << grid + QStringList {"--set", "tetherMinCraftVoltage=-1"} << "out of range";
        QTest::newRow("unknown field")
            << grid + QStringList {"--image", "x.png", "--field", "speed"} << "power, tension or voltage";
        QTest::newRow("not a png") << grid + QStringList {"--image", "x.jpg"} << "written as .png";
        QTest::newRow("bad size") << grid + QStringList {"--image", "x.png", "--size", "wide"}
                                  << "WIDTHxHEIGHT";
    }

    void badInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (QString& a : arguments)
            if (a.endsWith(".png") || a.endsWith(".jpg"))
                a = dir.filePath(a);
        const Result r = runEnvelope(arguments);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QString());
        const QStringList errLines = r.err.trimmed().split('\n').filter("vintorel-sim");
        QCOMPARE(errLines.size(), 1);
        QVERIFY2(errLines[0].contains(message), qPrintable(r.err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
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
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("envelope.png");
        const Result r = runEnvelope({"--span", "0:80:2", "--height", "1:60:2", "--set",
            "tetherElectric=true", "--image", path, "--field", field, "--size", "640x480"});
        QCOMPARE(r.status, 0);
        QImage image(path);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(640, 480));
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));
    }
};

QTEST_GUILESS_MAIN(TestEnvelopeCli)
#include "test_envelope_cli.moc"
