#include "Construct3D.h"
#include "MainWindow.h"
#include "PlotChannels.h"
#include "PlotsWindow.h"
#include "Simulation.h"
#include "TimePlot.h"
#include "named_widgets.h"
#include "scratch_files.h"
#include "steps.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>

#include <qwt_plot_curve.h>
#include <qwt_plot_picker.h>
#include <qwt_scale_map.h>

// The plots window through the real main window: ticks are driven by hand, each followed by the
// read-out refresh that feeds the plots' history, as the worker's report would.
using testkit::inputWidget;
using testkit::panelWidget;

class TestPlotsWindow : public QObject {
    Q_OBJECT

private slots:
    void heightCurveAfterAStep();
    void channelBoxesMinutesAndPause();
    void autoscaleOffKeepsTheValueAxis();
    void valueUnderTheCursor();
    void historyRunsOnAcrossABatteryChange();
    void zoomHoldsTheAxesAndFollowRestoresThem();
    void everyChannelReadableAndOfOneHeight();
    void wheelOverAPlot_data();
    void wheelOverAPlot();
    void setPointDrawnOverTheValueItCommands();
    void savedImagesAndSamples();

private:
    static void fly(MainWindow& w, int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            w.simulation().record().withState([](SimState& s) { tick(s); });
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

    static void setSpan(PlotsWindow* plots, int seconds)
    {
        auto* span = testkit::toolWidget<QComboBox>(*plots, toolwidget::plotSpan);
        span->setCurrentIndex(span->findData(seconds));
        QCOMPARE(plots->spanSeconds(), double(seconds));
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
// high, and it covers the flown part of the two minutes shown, which start at 0.
void TestPlotsWindow::heightCurveAfterAStep()
{
    MainWindow w;
    fly(w, 5 * 50);
    inputWidget<QDoubleSpinBox>(w, "targetHeight")->setValue(6);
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
    // 30 s of flight at the left end of 0 … 120 s.
    QCOMPARE(height->axisInterval(QwtPlot::xBottom).minValue(), 0.0);
    QVERIFY2(first <= wide / 50, qPrintable(QString::number(first)));
    QVERIFY2(std::abs(last - wide / 4) <= wide / 20, qPrintable(QString::number(last)));
    // At 1 m at the start and at 6 m at the end, on the plot's own value axis.
    const QwtScaleMap values = height->canvasMap(QwtPlot::yLeft);
    QVERIFY2(rows[first] > h / 2 && std::abs(rows[first] - values.transform(1.0)) <= 3,
        qPrintable(QString::number(rows[first])));
    QVERIFY2(rows[last] < h / 2 && std::abs(rows[last] - values.transform(6.0)) <= 3,
        qPrintable(QString::number(rows[last])));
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

    // Shorter than the span, the flight is shown from 0; longer, its last span.
    TimePlot* height = plots->plot(channel("H, м"));
    setSpan(plots, 10);
    QwtInterval shown = height->axisInterval(QwtPlot::xBottom);
    QCOMPARE(shown.minValue(), 0.0);
    QCOMPARE(shown.maxValue(), 10.0);
    fly(w, 600); // 14 s in all, at 20 ms a tick
    plots->redraw();
    shown = height->axisInterval(QwtPlot::xBottom);
    QCOMPARE(shown.maxValue(), 14.0);
    QCOMPARE(shown.width(), 10.0);

    testkit::toolWidget<QCheckBox>(*plots, toolwidget::pausePlots)->click();
    fly(w, 100);
    // Two rounds of the window's own redraws, each of which would have moved the plots.
    QSignalSpy redraws(&plots->refreshTimer(), &QTimer::timeout);
    QVERIFY(redraws.wait());
    QVERIFY(redraws.wait());
    QCOMPARE(height->axisInterval(QwtPlot::xBottom).maxValue(), 14.0);
    plots->channelBox(tension)->click(); // a channel added while paused shows the same moment
    QCOMPARE(plots->plot(tension)->axisInterval(QwtPlot::xBottom).maxValue(), 14.0);
    QCOMPARE(height->axisInterval(QwtPlot::xBottom).maxValue(), 14.0);
    testkit::toolWidget<QCheckBox>(*plots, toolwidget::pausePlots)->click();
    QCOMPARE(height->axisInterval(QwtPlot::xBottom).maxValue(), 16.0);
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
    testkit::toolWidget<QCheckBox>(*plots, toolwidget::autoscalePlots)->click();
    const QwtInterval before = height->axisInterval(QwtPlot::yLeft);
    QVERIFY(before.maxValue() < 5);
    inputWidget<QDoubleSpinBox>(w, "targetHeight")->setValue(20);
    fly(w, 30 * 50);
    plots->redraw();
    QCOMPARE(height->axisInterval(QwtPlot::yLeft).maxValue(), before.maxValue());
    testkit::toolWidget<QCheckBox>(*plots, toolwidget::autoscalePlots)->click();
    plots->redraw();
    QVERIFY(height->axisInterval(QwtPlot::yLeft).maxValue() >= 15);
}

void TestPlotsWindow::valueUnderTheCursor()
{
    MainWindow w;
    fly(w, 50);
    inputWidget<QDoubleSpinBox>(w, "targetHeight")->setValue(6);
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
    panelWidget<QPushButton>(w, panelwidget::replaceBattery)->click();
    fly(w, 100);
    const SampleRing& ring = w.plotHistory().ring();
    QCOMPARE(int(ring.size()), 200);
    QCOMPARE(ring.newestTime(), 4.0);
}

// A rubber band drawn over one plot: its axes take the rectangle, every plot's time axis the same,
// and the flight no longer moves them; "Следить за полётом" brings the last span back.
void TestPlotsWindow::zoomHoldsTheAxesAndFollowRestoresThem()
{
    MainWindow w;
    fly(w, 20 * 50);
    PlotsWindow* plots = openPlots(w);
    QVERIFY(plots);
    setSpan(plots, 30);
    TimePlot* height = plots->plot(channel("H, м"));
    TimePlot* power = plots->plot(channel("Мощность, Вт"));
    const QwtScaleMap x = height->canvasMap(QwtPlot::xBottom);
    const QwtScaleMap y = height->canvasMap(QwtPlot::yLeft);
    const QwtInterval valuesBefore = height->axisInterval(QwtPlot::yLeft);

    // From 5 s to 10 s, over the middle half of the value axis.
    QWidget* canvas = height->canvas();
    const QPoint a(int(x.transform(5.0)), canvas->height() / 4),
        b(int(x.transform(10.0)), canvas->height() * 3 / 4);
    auto send = [canvas](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent e(type, at, canvas->mapToGlobal(at),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(canvas, &e);
    };
    send(QEvent::MouseButtonPress, a, Qt::LeftButton);
    send(QEvent::MouseMove, (a + b) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, b, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, b, Qt::NoButton);

    QVERIFY(!plots->following());
    QVERIFY(!testkit::toolWidget<QCheckBox>(*plots, toolwidget::followPlots)->isChecked());
    for (TimePlot* plot : {height, power}) {
        const QwtInterval time = plot->axisInterval(QwtPlot::xBottom);
        QVERIFY2(std::abs(time.minValue() - 5.0) < 0.2 && std::abs(time.maxValue() - 10.0) < 0.2,
            qPrintable(QStringLiteral("%1 … %2").arg(time.minValue()).arg(time.maxValue())));
    }
    const QwtInterval values = height->axisInterval(QwtPlot::yLeft);
    QVERIFY(height->valueAxisHeld());
    QVERIFY(std::abs(values.minValue() - y.invTransform(b.y())) < 0.05 * valuesBefore.width());
    QVERIFY(std::abs(values.maxValue() - y.invTransform(a.y())) < 0.05 * valuesBefore.width());

    // The flight goes on; the chosen axes stay.
    fly(w, 100);
    plots->redraw();
    QCOMPARE(
        height->axisInterval(QwtPlot::xBottom).maxValue(), power->axisInterval(QwtPlot::xBottom).maxValue());
    QVERIFY(std::abs(height->axisInterval(QwtPlot::xBottom).maxValue() - 10.0) < 0.2);
    QCOMPARE(height->axisInterval(QwtPlot::yLeft).maxValue(), values.maxValue());

    testkit::toolWidget<QCheckBox>(*plots, toolwidget::followPlots)->click();
    QVERIFY(plots->following());
    QVERIFY(!height->valueAxisHeld());
    QCOMPARE(height->axisInterval(QwtPlot::xBottom).minValue(), 0.0);
    QCOMPARE(height->axisInterval(QwtPlot::xBottom).maxValue(), 30.0);
    fly(w, 15 * 50); // 37 s
    plots->redraw();
    QCOMPARE(height->axisInterval(QwtPlot::xBottom).maxValue(), 37.0);
}

// Every channel ticked in a window of ordinary size: the plots keep their minimum height in a
// column that scrolls, all of one height.
void TestPlotsWindow::everyChannelReadableAndOfOneHeight()
{
    MainWindow w;
    fly(w, 100);
    PlotsWindow* plots = openPlots(w);
    QVERIFY(plots);
    plots->resize(1000, 720);
    int shown = 0;
    for (int c = 0; c < int(plotChannels().size()); ++c)
        if (plots->channelBox(c)) {
            plots->channelBox(c)->setChecked(true);
            ++shown;
        }
    QVERIFY(shown >= 17);
    QApplication::processEvents();
    int height = -1;
    for (int c = 0; c < int(plotChannels().size()); ++c)
        if (TimePlot* plot = plots->plot(c)) {
            QVERIFY(plot->height() >= PlotsWindow::plotMinimumHeight);
            if (height < 0)
                height = plot->height();
            QCOMPARE(plot->height(), height);
        }
    QVERIFY(
        testkit::toolWidget<QScrollArea>(*plots, toolwidget::plotColumn)->verticalScrollBar()->maximum() > 0);
}

// The wheel over a plot in the scrolled column, sent as the window system sends it: with Ctrl it
// zooms the time axis about the centre and the column stays; without, the column scrolls.
void TestPlotsWindow::wheelOverAPlot_data()
{
    QTest::addColumn<bool>("ctrl");
    QTest::newRow("Ctrl + wheel zooms") << true;
    QTest::newRow("the wheel scrolls") << false;
}

void TestPlotsWindow::wheelOverAPlot()
{
    QFETCH(bool, ctrl);
    MainWindow w;
    fly(w, 20 * 50);
    PlotsWindow* plots = openPlots(w);
    QVERIFY(plots);
    plots->resize(1000, 720);
    for (int c = 0; c < int(plotChannels().size()); ++c)
        if (plots->channelBox(c))
            plots->channelBox(c)->setChecked(true);
    QApplication::processEvents();
    plots->redraw();
    QScrollBar* bar = testkit::toolWidget<QScrollArea>(*plots, toolwidget::plotColumn)->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    TimePlot* height = plots->plot(channel("H, м")); // scrolled out of sight
    TimePlot* shown = nullptr;                       // one in the middle of the column's view
    for (int c = 0; c < int(plotChannels().size()) && !shown; ++c)
        if (TimePlot* plot = plots->plot(c);
            plot && plot->canvas()->visibleRegion().contains(plot->canvas()->rect().center()))
            shown = plot;
    QVERIFY(shown && shown != height);
    const QwtInterval before = height->axisInterval(QwtPlot::xBottom);

    QWidget* canvas = shown->canvas();
    const QPoint at = canvas->rect().center();
    QWheelEvent wheel(QPointF(at), QPointF(canvas->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
        ctrl ? Qt::ControlModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(canvas, &wheel); // as delivered, so an unaccepted wheel goes on to the column

    QCOMPARE(bar->value() == scrolled, ctrl);
    for (TimePlot* plot : {height, shown}) {
        const QwtInterval time = plot->axisInterval(QwtPlot::xBottom);
        if (ctrl) {
            QVERIFY2(std::abs(time.width() - before.width()) > 0.05 * before.width(),
                qPrintable(QStringLiteral("%1 of %2 s").arg(time.width()).arg(before.width())));
            QVERIFY(
                std::abs(time.minValue() + time.maxValue() - before.minValue() - before.maxValue()) < 0.1);
        } else
            QCOMPARE(time.width(), before.width());
    }
    QCOMPARE(plots->following(), !ctrl);
}

// The height box set to 6 m: the dashed set-point line over "H, м" stands at 6 m, and nothing but
// the commanded channels carries one.
void TestPlotsWindow::setPointDrawnOverTheValueItCommands()
{
    MainWindow w;
    inputWidget<QDoubleSpinBox>(w, "targetHeight")->setValue(6);
    inputWidget<QDoubleSpinBox>(w, "targetSpeed")->setValue(0.5);
    fly(w, 200);
    PlotsWindow* plots = openPlots(w);
    QVERIFY(plots);
    const struct {
        const char* channel;
        double setPoint; // -1: none
    } cases[] = {{"H, м", 6}, {"ϑX, м/с", 0.5}, {"Курс ∠k, °", 0}, {"Мощность, Вт", -1}};
    for (const auto& c : cases) {
        TimePlot* plot = plots->plot(channel(c.channel));
        plots->channelBox(channel(c.channel))->setChecked(true);
        plots->redraw();
        QwtPlotCurve* line = plot->setPointCurve();
        QCOMPARE(line->isVisible(), c.setPoint >= 0);
        if (c.setPoint < 0)
            continue;
        QVERIFY(line->dataSize() > 0);
        for (std::size_t i = 0; i < line->dataSize(); ++i)
            QVERIFY2(std::abs(line->sample(i).y() - c.setPoint) < 1e-9, c.channel);
    }
}

// PNG and SVG of the shown plots, the shown samples as CSV, and a refused suffix.
void TestPlotsWindow::savedImagesAndSamples()
{
    MainWindow w;
    inputWidget<QDoubleSpinBox>(w, "targetHeight")->setValue(3);
    fly(w, 15 * 50);
    PlotsWindow* plots = openPlots(w);
    QVERIFY(plots);
    setSpan(plots, 10);
    plots->redraw();
    testkit::ScratchFolder dir;
    const QString png = dir.filePath(QStringLiteral("plots.png"));
    QVERIFY2(plots->save(png).isEmpty(), qPrintable(plots->save(png)));
    const QImage image(png);
    QVERIFY(!image.isNull());
    QVERIFY(image.height() >= 2 * PlotsWindow::plotMinimumHeight); // "H, м" and "Мощность, Вт"

    const QString svg = dir.filePath(QStringLiteral("plots.svg"));
    QVERIFY(plots->save(svg).isEmpty());
    QFile svgFile(svg);
    QVERIFY(svgFile.open(QIODevice::ReadOnly));
    QVERIFY(svgFile.readAll().contains("<svg"));

    // 5 … 15 s at 20 ms: 501 samples; height and its set-point, then power.
    const QString csv = dir.filePath(QStringLiteral("plots.csv"));
    QVERIFY(plots->save(csv).isEmpty());
    QFile csvFile(csv);
    QVERIFY(csvFile.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines
        = QString::fromUtf8(csvFile.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.first(), QStringLiteral("\"t, с\",\"H, м\",\"Заданная H, м\",\"Мощность, Вт\""));
    QCOMPARE(lines.size(), 1 + 501);
    QCOMPARE(lines[1].section(QLatin1Char(','), 0, 0), QStringLiteral("5"));
    QCOMPARE(lines.last().section(QLatin1Char(','), 0, 0), QStringLiteral("15"));
    QCOMPARE(lines.last().section(QLatin1Char(','), 2, 2), QStringLiteral("3"));
    const SampleRing& ring = w.plotHistory().ring();
    QCOMPARE(lines.last().section(QLatin1Char(','), 1, 1).toDouble(),
        ring.value(channel("H, м"), ring.size() - 1));

    const QString text = dir.filePath(QStringLiteral("plots.txt"));
    QVERIFY(!plots->save(text).isEmpty());
    QVERIFY(!QFileInfo::exists(text));
}

QTEST_MAIN(TestPlotsWindow)
#include "test_plots_window.moc"
