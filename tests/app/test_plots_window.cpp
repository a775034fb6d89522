#include "Construct3D.h"
#include "MainWindow.h"
#include "PlotChannels.h"
#include "PlotsWindow.h"
#include "TimePlot.h"
#include "steps.h"
#include "ui_PlotsWindow.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QSpinBox>
#include <QtTest>

#include <qwt_plot_curve.h>
#include <qwt_plot_picker.h>
#include <qwt_scale_map.h>

// The plots window through the real main window: ticks are driven by hand, each followed by the
// read-out refresh that feeds the plots' history, as the worker's report would.
class TestPlotsWindow : public QObject {
    Q_OBJECT

private slots:
    void heightCurveAfterAStep();
    void channelBoxesMinutesAndPause();
    void autoscaleOffKeepsTheValueAxis();
    void valueUnderTheCursor();
    void historyRunsOnAcrossABatteryChange();

private:
    static void fly(MainWindow& w, int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            w.ui->openGLWidget_2->record().withState([](SimState& s) { tick(s); });
            w.time_HZ(20);
        }
    }

    static int channel(const char* title)
    {
        const std::vector<PlotChannel>& channels = plotChannels();
        for (std::size_t c = 0; c < channels.size(); ++c)
            if (QByteArray(channels[c].title) == title)
                return int(c);
        qFatal("no channel %s", title);
    }

    static PlotsWindow* openPlots(MainWindow& w)
    {
        w.plotsAction()->trigger();
        PlotsWindow* plots = w.plotsWindow();
        if (plots && QTest::qWaitForWindowExposed(plots))
            plots->redraw();
        return plots;
    }
};

// Rows of the canvas where the curve's colour is found, per column (-1: none).
static QVector<int> curveRows(TimePlot* plot)
{
    const QImage image = plot->canvas()->grab().toImage();
    const QColor colour = plot->curve()->pen().color();
    QVector<int> rows(image.width(), -1);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height() && rows[x] < 0; ++y) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - colour.red()) <= 1 && std::abs(p.green() - colour.green()) <= 1
                && std::abs(p.blue() - colour.blue()) <= 1)
                rows[x] = y;
        }
    return rows;
}

// 5 s holding 1 m, then the height box set to 6 m: the curve starts low on the canvas and ends
// high, and it covers the flown part of the two minutes shown.
void TestPlotsWindow::heightCurveAfterAStep()
{
    MainWindow w;
    fly(w, 5 * 50);
    w.ui->doubleSpinBox_52->setValue(6);
    fly(w, 25 * 50);
    PlotsWindow* plots = openPlots(w);
    QVERIFY(plots);
    TimePlot* height = plots->plot(channel("H, м"));
    QVERIFY(height->isVisible());

    const QVector<int> rows = curveRows(height);
    const int h = height->canvas()->height(), wide = rows.size();
    int first = -1, last = -1;
    for (int x = 0; x < wide; ++x)
        if (rows[x] >= 0) {
            if (first < 0)
                first = x;
            last = x;
        }
    QVERIFY2(first >= 0, "no curve on the canvas");
    // 30 s of flight at the right end of 120 s.
    QVERIFY2(std::abs(first - wide * 3 / 4) <= wide / 20, qPrintable(QString::number(first)));
    QVERIFY2(last >= wide - wide / 50, qPrintable(QString::number(last)));
    QVERIFY2(rows[first] > h * 3 / 4, qPrintable(QString::number(rows[first])));
    QVERIFY2(rows[last] < h / 4, qPrintable(QString::number(rows[last])));
}

void TestPlotsWindow::channelBoxesMinutesAndPause()
{
    MainWindow w;
    fly(w, 100);
    PlotsWindow* plots = openPlots(w);
    QVERIFY(plots);
    const int tension = channel("Тa, Н");
    QVERIFY(!plots->plot(tension)->isVisible());
    plots->channelBox(tension)->click();
    QVERIFY(plots->plot(tension)->isVisible());
    plots->channelBox(tension)->click();
    QVERIFY(!plots->plot(tension)->isVisible());

    TimePlot* height = plots->plot(channel("H, м"));
    plots->ui->minutesBox->setValue(1);
    QwtInterval shown = height->axisInterval(QwtPlot::xBottom);
    QCOMPARE(shown.maxValue(), 2.0); // 100 ticks of 20 ms
    QCOMPARE(shown.width(), 60.0);

    plots->ui->pauseBox->click();
    fly(w, 100);
    QTest::qWait(3 * PlotsWindow::refreshMs);
    QCOMPARE(height->axisInterval(QwtPlot::xBottom).maxValue(), 2.0);
    plots->channelBox(tension)->click(); // a channel added while paused shows the same moment
    QCOMPARE(plots->plot(tension)->axisInterval(QwtPlot::xBottom).maxValue(), 2.0);
    QCOMPARE(height->axisInterval(QwtPlot::xBottom).maxValue(), 2.0);
    plots->ui->pauseBox->click();
    QCOMPARE(height->axisInterval(QwtPlot::xBottom).maxValue(), 4.0);
}

// Hovering at 1 m, then a climb to 20 m: the value axis stays put while autoscale is off and
// takes in the climb once it is on again.
void TestPlotsWindow::autoscaleOffKeepsTheValueAxis()
{
    MainWindow w;
    fly(w, 100);
    PlotsWindow* plots = openPlots(w);
    QVERIFY(plots);
    TimePlot* height = plots->plot(channel("H, м"));
    plots->ui->autoscaleBox->click();
    const QwtInterval before = height->axisInterval(QwtPlot::yLeft);
    QVERIFY(before.maxValue() < 5);
    w.ui->doubleSpinBox_52->setValue(20);
    fly(w, 30 * 50);
    plots->redraw();
    QCOMPARE(height->axisInterval(QwtPlot::yLeft).maxValue(), before.maxValue());
    plots->ui->autoscaleBox->click();
    plots->redraw();
    QVERIFY(height->axisInterval(QwtPlot::yLeft).maxValue() >= 15);
}

void TestPlotsWindow::valueUnderTheCursor()
{
    MainWindow w;
    fly(w, 50);
    w.ui->doubleSpinBox_52->setValue(6);
    fly(w, 200);
    PlotsWindow* plots = openPlots(w);
    QVERIFY(plots);
    TimePlot* height = plots->plot(channel("H, м"));
    const QwtScaleMap map = height->canvasMap(QwtPlot::xBottom);
    const QPoint at(int(map.transform(3.0)), height->canvas()->height() / 2);

    // "t = T с: V", with T the time of the sample nearest the cursor and V its value.
    const QString text = static_cast<const QwtPicker*>(height->picker())->trackerText(at).text();
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("^t = ([0-9.]+) с: (.+)$")).match(text);
    QVERIFY2(m.hasMatch(), qPrintable(text));
    const double t = m.captured(1).toDouble();
    const double perPixel = 120.0 / height->canvas()->width(); // s
    QVERIFY2(std::abs(t - 3.0) < 1.5 * perPixel, qPrintable(text));
    const SampleRing& ring = w.plotHistory().ring();
    const std::size_t i = ring.firstAtOrAfter(t - 0.001);
    QCOMPARE(m.captured(2), QString::number(ring.value(channel("H, м"), i), 'g', 6));
}

// "Замена АКБ" sets the flight time back to 0; the plots' time axis goes on rising.
void TestPlotsWindow::historyRunsOnAcrossABatteryChange()
{
    MainWindow w;
    fly(w, 100);
    w.ui->pushButton_10->click();
    fly(w, 100);
    const SampleRing& ring = w.plotHistory().ring();
    QCOMPARE(int(ring.size()), 200);
    QCOMPARE(ring.newestTime(), 4.0);
}

QTEST_MAIN(TestPlotsWindow)
#include "test_plots_window.moc"
