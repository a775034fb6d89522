#include "TimePlot.h"

#include "SampleRing.h"

#include <qwt_picker_machine.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_picker.h>

namespace {

// Shows "t = 12.34 s, 5.678" beside the cursor: the value of the axes under it.
class ValuePicker : public QwtPlotPicker {
public:
    explicit ValuePicker(QWidget* canvas)
        : QwtPlotPicker(
            QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::CrossRubberBand, QwtPicker::AlwaysOn, canvas)
    {
        setStateMachine(new QwtPickerTrackerMachine);
    }

protected:
    QwtText trackerTextF(const QPointF& p) const override
    {
        QwtText text(QStringLiteral("t = %1 с, %2").arg(p.x(), 0, 'f', 2).arg(p.y(), 0, 'g', 5));
        text.setBackgroundBrush(QColor(255, 255, 255, 220));
        return text;
    }
};

} // namespace

TimePlot::TimePlot(const QString& title, QWidget* parent)
    : QwtPlot(parent)
    , line(new QwtPlotCurve(title))
{
    setCanvasBackground(Qt::white);
    setAxisTitle(QwtPlot::xBottom, QStringLiteral("t, с"));
    setAxisTitle(QwtPlot::yLeft, title);
    setAutoReplot(false);
    if (auto* c = qobject_cast<QwtPlotCanvas*>(canvas()))
        c->setFrameStyle(QFrame::NoFrame);

    auto* grid = new QwtPlotGrid;
    grid->setMajorPen(QColor(220, 220, 220), 0, Qt::DotLine);
    grid->attach(this);

    line->setPen(colour(0), 1.5);
    line->setRenderHint(QwtPlotItem::RenderAntialiased, false);
    line->attach(this);

    cursor = new ValuePicker(canvas());
}

void TimePlot::draw(const SampleRing& ring, int channel, double from, double to)
{
    const int columns = std::max(canvas()->width(), 1);
    line->setSamples(columnEnvelope(ring, channel, from, to, columns));
    setAxisScale(QwtPlot::xBottom, from, to);
    if (autoscaleOn)
        setAxisAutoScale(QwtPlot::yLeft, true);
    replot();
}

void TimePlot::setAutoscale(bool on)
{
    autoscaleOn = on;
    if (on) {
        setAxisAutoScale(QwtPlot::yLeft, true);
    } else {
        // Freeze the scale the plot shows now.
        const QwtInterval shown = axisInterval(QwtPlot::yLeft);
        setAxisScale(QwtPlot::yLeft, shown.minValue(), shown.maxValue());
    }
    replot();
}

QColor TimePlot::colour(int index)
{
    static const QColor palette[] = {QColor(31, 119, 180), QColor(214, 39, 40), QColor(44, 160, 44),
        QColor(255, 127, 14), QColor(148, 103, 189), QColor(140, 86, 75), QColor(227, 119, 194),
        QColor(127, 127, 127), QColor(188, 189, 34), QColor(23, 190, 207)};
    const int n = int(sizeof palette / sizeof palette[0]);
    return palette[((index % n) + n) % n];
}
