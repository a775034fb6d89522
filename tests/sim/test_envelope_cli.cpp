// Runs the real `vintorel-sim envelope` as a user would.
#include "scratch_files.h"
#include "sim_process.h"

#include <QImage>
#include <QSet>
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
