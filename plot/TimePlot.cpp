#include "TimePlot.h"

#include "SampleRing.h"

#include <qwt_picker_machine.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_picker.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

namespace {

// Beside the cursor: the drawn channel's sample at the time under it, "t = 12.34 с: 5.678".
class ValuePicker : public QwtPlotPicker {
public:
    ValuePicker(const TimePlot& plot, QWidget* canvas)
        : QwtPlotPicker(
            QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::VLineRubberBand, QwtPicker::AlwaysOn, canvas)
        , plot(plot)
    {
        setStateMachine(new QwtPickerTrackerMachine);
    }

protected:
    QwtText trackerTextF(const QPointF& p) const override
    {
        double time = 0, value = 0;
        if (!plot.valueAt(p.x(), time, value))
            return QwtText();
        QwtText text(QStringLiteral("t = %1 с: %2").arg(time, 0, 'f', 2).arg(value, 0, 'g', 6));
        text.setBackgroundBrush(QColor(255, 255, 255, 220));
        return text;
    }

private:
    const TimePlot& plot;
};

} // namespace

TimePlot::TimePlot(const QString& title, const QString& timeTitle, QWidget* parent)
    : QwtPlot(parent)
    , line(new QwtPlotCurve(title))
{
    setCanvasBackground(Qt::white);
    QwtText heading(title);
    QFont font = heading.font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    font.setBold(true);
    heading.setFont(font);
    heading.setRenderFlags(Qt::AlignLeft | Qt::AlignVCenter);
    setTitle(heading);
    QwtText time(timeTitle);
    time.setFont(font);
    setAxisTitle(QwtPlot::xBottom, time);
    setAutoReplot(false);
    if (auto* c = qobject_cast<QwtPlotCanvas*>(canvas()))
        c->setFrameStyle(QFrame::NoFrame);

    auto* grid = new QwtPlotGrid;
    grid->setMajorPen(QColor(220, 220, 220), 0, Qt::DotLine);
    grid->attach(this);

    line->setPen(colour(0), 1.5);
    line->setRenderHint(QwtPlotItem::RenderAntialiased, false);
    line->attach(this);

    cursor = new ValuePicker(*this, canvas());
}

void TimePlot::draw(const SampleRing& ring, int channel, double from, double to)
{
    source = &ring;
    sourceChannel = channel;
    const int columns = std::max(canvas()->width(), 1);
    line->setSamples(columnEnvelope(ring, channel, from, to, columns));
    setAxisScale(QwtPlot::xBottom, from, to);
    if (autoscaleOn)
        setAxisAutoScale(QwtPlot::yLeft, true);
    replot();
}

void TimePlot::setLineColour(const QColor& colour)
{
    line->setPen(colour, 1.5);
}

bool TimePlot::valueAt(double t, double& time, double& value) const
{
    if (!source || source->empty())
        return false;
    std::size_t i = source->firstAtOrAfter(t);
    if (i == source->size() || (i > 0 && t - source->time(i - 1) < source->time(i) - t))
        --i;
    time = source->time(i);
    value = source->value(sourceChannel, i);
    return true;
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

void TimePlot::alignValueAxes(const std::vector<TimePlot*>& plots)
{
    double widest = 0;
    for (TimePlot* plot : plots) {
        QwtScaleWidget* axis = plot->axisWidget(QwtPlot::yLeft);
        axis->scaleDraw()->setMinimumExtent(0);
        widest = std::max(widest, axis->scaleDraw()->extent(axis->font()));
    }
    for (TimePlot* plot : plots) {
        plot->axisWidget(QwtPlot::yLeft)->scaleDraw()->setMinimumExtent(widest);
        plot->updateLayout();
    }
}
