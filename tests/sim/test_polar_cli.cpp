// Runs the real `vintorel-sim polar` as a user would: its rows, its '#' marks and its plot.
#include "scratch_files.h"
#include "sim_process.h"

#include <QImage>
#include <QSet>
#include <QtTest>

class TestPolarCli : public QObject {
    Q_OBJECT

private slots:
    // A row per speed, then the three marks, each naming the speed of the row it marks; the plot is
    // drawn in the requested format.
    void rowsMarksAndPlot_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("png") << "polar.png";
        QTest::newRow("svg") << "polar.svg";
    }

    void rowsMarksAndPlot()
    {
        QFETCH(QString, file);
        testkit::ScratchFolder dir;
        const QString path = dir.filePath(file);
        const testkit::SimRun<QString> r = testkit::runSimText(QStringLiteral(VINTOREL_SIM_PATH),
            {"polar", "--speeds", "0:14:1", "--set", "realisticModels=1", "--set", "payloadMass=8", "--image",
                path});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QString());
        const QStringList lines = r.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 1 + 15 + 3);
        const QStringList header = lines[0].split(',');
        const int power = header.indexOf("power");
        double least = 1e300, leastSpeed = -1, largest = -1;
        for (int i = 1; i <= 15; ++i) {
            const QStringList cells = lines[i].split(',');
            QCOMPARE(cells.size(), header.size());
            if (cells[1] != "1")
                continue;
            const double speed = cells[0].toDouble(), watts = cells[power].toDouble();
            if (watts < least)
                least = watts, leastSpeed = speed;
            largest = std::max(largest, speed);
        }
        QCOMPARE(lines[16],
            QStringLiteral("# best endurance (least power): %1 m/s, %2 W")
                .arg(leastSpeed)
                .arg(least, 0, 'f', 1));
        QVERIFY(lines[17].startsWith("# best range (least power per speed): "));
        QVERIFY(lines[18].startsWith(QStringLiteral("# largest feasible speed: %1 m/s,").arg(largest)));
        QVERIFY(largest > leastSpeed && largest < 14); // the last speeds are beyond the tilting pair
        if (file.endsWith(".png")) {
            const QImage image(path);
            QCOMPARE(image.size(), QSize(900, 550));
            QSet<QRgb> colours;
            for (int y = 0; y < image.height(); y += 5)
                for (int x = 0; x < image.width(); x += 5)
                    colours.insert(image.pixel(x, y));
            QVERIFY2(colours.size() > 5, qPrintable(QString::number(colours.size())));
        } else {
            QVERIFY(testkit::readAll(path).contains("<svg"));
        }
    }
};

QTEST_GUILESS_MAIN(TestPolarCli)
#include "test_polar_cli.moc"
