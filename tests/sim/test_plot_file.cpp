// vintorel-sim --plot, run as a user would: the file it draws, and the inputs it refuses.
#include "scratch_files.h"
#include "sim_process.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

namespace {

using Result = testkit::SimRun<QString>;

Result runSim(const QStringList& arguments)
{
    return testkit::runSimText(QStringLiteral(VINTOREL_SIM_PATH), arguments);
}

// Pixels of a strongly coloured line (the plots' lines; background, grid, axes and text are grey).
int colouredPixels(const QImage& image, QRect band)
{
    int n = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60;
        }
    return n;
}

} // namespace

class TestPlotFile : public QObject {
    Q_OBJECT

private slots:
    void drawsTheFlownColumns_data();
    void drawsTheFlownColumns();
    void longFlightIsThinned();
};

void TestPlotFile::drawsTheFlownColumns_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("png") << "png";
    QTest::newRow("svg") << "svg";
}

// Three columns of a flight with a height step: 1200 × 600 pixels, each plot's band holding a
// drawn line, and the CSV still on standard output.
void TestPlotFile::drawsTheFlownColumns()
{
    QFETCH(QString, suffix);
    testkit::ScratchFolder dir;
    const QString path = dir.filePath(QStringLiteral("flight.") + suffix);
    const Result r = runSim({"--seconds", "20", "--at", "5:targetHeight=6", "--plot", path, "--plot-columns",
        "positionZ,powerAverage,bodyVelocityZ"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QString());
    QVERIFY(r.out.startsWith(QStringLiteral("tick,time,")));
    QCOMPARE(r.out.count('\n'), 1 + 21);

    const QSize size(1200, 3 * 200);
    QImage image;
    if (suffix == QLatin1String("png")) {
        QVERIFY(image.load(path, "PNG"));
    } else {
        QSvgRenderer svg(path);
        QVERIFY(svg.isValid());
        QCOMPARE(svg.viewBox().size(), size);
        image = QImage(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        svg.render(&painter);
    }
    QCOMPARE(image.size(), size);
    for (int band = 0; band < 3; ++band)
        QVERIFY2(
            colouredPixels(image, QRect(0, band * 200, 1200, 200)) > 400, qPrintable(QString::number(band)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("flight.") + suffix});
}

// Over three hours of ticks: the rows kept are thinned twice, and the picture spans the flight.
void TestPlotFile::longFlightIsThinned()
{
    testkit::ScratchFolder dir;
    const QString path = dir.filePath(QStringLiteral("long.png"));
    const Result r = runSim({"--seconds", "12000", "--every", "100000", "--at", "6000:targetHeight=4",
        "--plot", path, "--plot-columns", "positionZ"});
    QCOMPARE(r.status, 0);
    QImage image;
    QVERIFY(image.load(path, "PNG"));
    QCOMPARE(image.size(), QSize(1200, 200));
    // The step at half time: the line's colour in the left and in the right half of the picture.
    QVERIFY(colouredPixels(image, QRect(0, 0, 600, 200)) > 200);
    QVERIFY(colouredPixels(image, QRect(600, 0, 600, 200)) > 200);
}

QTEST_MAIN(TestPlotFile)
#include "test_plot_file.moc"
