/*
 * Draws a time window of a ring as a thinned curve, with an optional dashed set-point curve, and
 * remembers the ring so the cursor's read-out can look samples up between draws. The study tools
 * act on the Qwt scales directly and then report through chosen(). A zoom or pan sets valueHeld
 * there, and draw() stops autoscaling the value axis until releaseScales() clears it. Automatic
 * replotting is off, so changes show at an explicit replot.
 */
#include "TimePlot.h"

#include "SampleRing.h"

#include <qwt_picker_machine.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_magnifier.h>
#include <qwt_plot_panner.h>
#include <qwt_plot_picker.h>
#include <qwt_plot_zoomer.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

#include <QWheelEvent>

#include <functional>

namespace {

// Beside the cursor: the drawn channel's sample at the time under it, "t = 12.34 с: 5.678".
class ValuePicker : public QwtPlotPicker {
public:
    ValuePicker(const TimePlot& plot, QWidget* canvas)
        : QwtPlotPicker(
            QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::VLineRubberBand, QwtPicker::AlwaysOn, canvas)
        , plot(plot)
    {
        // The tracker machine follows the mouse without a button being pressed.
        setStateMachine(new QwtPickerTrackerMachine);
    }

protected:
    QwtText trackerTextF(const QPointF& p) const override
    {
        double time = 0, value = 0;
        // An empty text shows no label, as before the first draw.
        if (!plot.valueAt(p.x(), time, value))
            return QwtText();
        QwtText text(QStringLiteral("t = %1 с: %2").arg(time, 0, 'f', 2).arg(value, 0, 'g', 6));
        text.setBackgroundBrush(QColor(255, 255, 255, 220));
        return text;
    }

private:
    const TimePlot& plot;
};

// Ctrl + wheel zooms the time axis; the event is taken and accepted, so the column the plot sits in
// does not scroll as well (a wheel event a filter takes without accepting it goes on to the
// parents). The plain wheel is left to the column.
class TimeMagnifier : public QwtPlotMagnifier {
public:
    TimeMagnifier(QWidget* canvas, std::function<void()> rescaled)
        : QwtPlotMagnifier(canvas)
        , rescaled(std::move(rescaled))
    {
        setAxisEnabled(QwtPlot::yLeft, false);
        // Without this the magnifier would also react to right-drags, while the zoomer uses the
        // right click to step back.
        setMouseButton(Qt::NoButton);
        setWheelModifiers(Qt::ControlModifier);
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        const bool zoomWheel = event->type() == QEvent::Wheel
            && (static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier);
        const bool handled = QwtPlotMagnifier::eventFilter(object, event);
        if (zoomWheel)
            event->accept();
        // Returning true also keeps the event from the canvas itself.
        return handled || zoomWheel;
    }

protected:
    void rescale(double factor) override
    {
        // The base class moves the scales first, so the callback finds the new ones.
        QwtPlotMagnifier::rescale(factor);
        rescaled();
    }

private:
    std::function<void()> rescaled;
};

} // namespace

TimePlot::TimePlot(const QString& title, const QString& timeTitle, QWidget* parent)
    : QwtPlot(parent)
    , line(new QwtPlotCurve(title))
    , setPointLine(new QwtPlotCurve(title))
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
    // draw() changes curves and scales together and replots once at the end.
    setAutoReplot(false);
    if (auto* c = qobject_cast<QwtPlotCanvas*>(canvas()))
        c->setFrameStyle(QFrame::NoFrame);

    auto* grid = new QwtPlotGrid;
    grid->setMajorPen(QColor(220, 220, 220), 0, Qt::DotLine);
    grid->attach(this);

    line->setPen(colour(0), 1.5);
    line->setRenderHint(QwtPlotItem::RenderAntialiased, false);
    line->attach(this);
    setPointLine->setPen(QColor(60, 60, 60), 1.2, Qt::DashLine);
    setPointLine->setRenderHint(QwtPlotItem::RenderAntialiased, false);
    setPointLine->setVisible(false);
    setPointLine->attach(this);

    cursor = new ValuePicker(*this, canvas());
}

void TimePlot::draw(const SampleRing& ring, int channel, double from, double to, int setPointChannel)
{
    // valueAt() reads this ring live, so samples appended since the last draw already count in the
    // read-out.
    source = &ring;
    sourceChannel = channel;
    // A canvas without width still counts as one column, since columnEnvelope() returns nothing
    // for fewer.
    const int columns = std::max(canvas()->width(), 1);
    line->setSamples(columnEnvelope(ring, channel, from, to, columns));
    setPointLine->setVisible(setPointChannel >= 0);
    setPointLine->setSamples(
        setPointChannel >= 0 ? columnEnvelope(ring, setPointChannel, from, to, columns) : QVector<QPointF>());
    setAxisScale(QwtPlot::xBottom, from, to);
    // The scale follows the samples handed to the curves, including the neighbour kept on each
    // side of the window.
    if (autoscaleOn && !valueHeld)
        setAxisAutoScale(QwtPlot::yLeft, true);
    replot();
    // A zoom's right click steps back to the scales drawn last, as long as the user has not taken
    // them over.
    if (zoom && !valueHeld)
        zoom->setZoomBase(false);
}

void TimePlot::addStudyTools()
{
    // A second set of tools would handle every gesture twice.
    if (zoom)
        return;
    zoom = new QwtPlotZoomer(canvas(), false);
    // The ValuePicker already writes beside the cursor.
    zoom->setTrackerMode(QwtPicker::AlwaysOff);
    zoom->setRubberBandPen(QPen(QColor(40, 40, 40), 1, Qt::DashLine));
    connect(zoom, &QwtPlotZoomer::zoomed, this, [this] { chosen(true); });
    // A panner holds one button and modifier pair, so two are needed. Shift keeps the left-drag
    // pan apart from the zoomer's plain left-drag.
    for (const auto& drag : {std::make_pair(Qt::MiddleButton, Qt::NoModifier),
             std::make_pair(Qt::LeftButton, Qt::ShiftModifier)}) {
        auto* pan = new QwtPlotPanner(canvas());
        pan->setMouseButton(drag.first, drag.second);
        connect(pan, &QwtPlotPanner::panned, this, [this] { chosen(true); });
    }
    // The canvas owns the magnifier. It changes only the time axis, so the value axis is not held.
    new TimeMagnifier(canvas(), [this] { chosen(false); });
}

void TimePlot::chosen(bool valueAxisToo)
{
    if (valueAxisToo) {
        // Fix the value axis where the tool left it (a pan leaves it autoscaling otherwise).
        const QwtInterval shown = axisInterval(QwtPlot::yLeft);
        setAxisScale(QwtPlot::yLeft, shown.minValue(), shown.maxValue());
        // Set before the signal, so a slot that calls draw() does not autoscale the user's choice
        // away.
        valueHeld = true;
    }
    emit scalesChosen();
}

void TimePlot::releaseScales()
{
    // Nothing is replotted here, and with autoscale off the axis keeps the scale the tool left.
    valueHeld = false;
    if (autoscaleOn)
        setAxisAutoScale(QwtPlot::yLeft, true);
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
    // Picks the nearer neighbour: with samples at 1 and 2 s, t = 1.4 gives the first and a tie at
    // 1.5 the later. Past the newest sample the index steps back to it, which the empty check
    // above makes possible.
    if (i == source->size() || (i > 0 && t - source->time(i - 1) < source->time(i) - t))
        --i;
    time = source->time(i);
    value = source->value(sourceChannel, i);
    return true;
}

void TimePlot::setAutoscale(bool on)
{
    autoscaleOn = on;
    // While a zoom or pan holds the axis, switching on only records the wish; releaseScales()
    // applies it later.
    if (on && !valueHeld) {
        setAxisAutoScale(QwtPlot::yLeft, true);
    } else if (!on) {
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
    // The second remainder brings negative indices into range: with ten colours, -1 gives 9 and 12
    // gives 2.
    return palette[((index % n) + n) % n];
}

void TimePlot::alignValueAxes(const std::vector<TimePlot*>& plots)
{
    double widest = 0;
    for (TimePlot* plot : plots) {
        QwtScaleWidget* axis = plot->axisWidget(QwtPlot::yLeft);
        // The extent is never below the minimum, so one left by an earlier alignment would keep
        // the column from narrowing again.
        axis->scaleDraw()->setMinimumExtent(0);
        widest = std::max(widest, axis->scaleDraw()->extent(axis->font()));
    }
    for (TimePlot* plot : plots) {
        // Extents of 30 and 42 both become 42. The new layout can change the canvas width, so
        // curves thinned before this call were reduced for the old one.
        plot->axisWidget(QwtPlot::yLeft)->scaleDraw()->setMinimumExtent(widest);
        plot->updateLayout();
    }
}
