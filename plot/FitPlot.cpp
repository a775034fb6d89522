#include "FitPlot.h"

#include "TimePlot.h"

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_layout.h>
#include <qwt_plot_legenditem.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_textlabel.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>
#include <qwt_symbol.h>

#include <QVBoxLayout>

namespace {

QwtPlot* makePlot(QWidget* parent)
{
    auto* plot = new QwtPlot(parent);
    plot->setCanvasBackground(Qt::white);
    plot->setAutoReplot(false);
    if (auto* c = qobject_cast<QwtPlotCanvas*>(plot->canvas()))
        c->setFrameStyle(QFrame::NoFrame);
    auto* grid = new QwtPlotGrid;
    grid->setMajorPen(QColor(220, 220, 220), 0, Qt::DotLine);
    grid->attach(plot);
    // Canvas edges on the scale ends, not inset by the end labels: the value plot has no duty
    // labels and the residual plot has, and both must map a duty to the same column.
    plot->plotLayout()->setAlignCanvasToScales(true);
    plot->plotLayout()->setCanvasMargin(0);
    return plot;
}

QwtPlotCurve* pointsCurve(const QString& name, const QColor& colour, QwtPlot* plot)
{
    auto* c = new QwtPlotCurve(name);
    c->setStyle(QwtPlotCurve::NoCurve);
    c->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(colour), QPen(colour.darker(130)), QSize(5, 5)));
    c->setLegendAttribute(QwtPlotCurve::LegendShowSymbol);
    c->attach(plot);
    return c;
}

QwtPlotCurve* lineCurve(const QString& name, const QPen& pen, QwtPlot* plot)
{
    auto* c = new QwtPlotCurve(name);
    c->setPen(pen);
    c->setLegendAttribute(QwtPlotCurve::LegendShowLine);
    c->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    c->attach(plot);
    return c;
}

} // namespace

FitPlot::FitPlot(QWidget* parent)
    : QWidget(parent)
    , values(makePlot(this))
    , residualsPlot(makePlot(this))
{
    measured = pointsCurve(QStringLiteral("Стенд"), TimePlot::colour(0), values);
    fitted = lineCurve(QStringLiteral("Аппроксимация"), QPen(TimePlot::colour(1), 2), values);
    current
        = lineCurve(QStringLiteral("Текущие коэффициенты"), QPen(Qt::darkGray, 1.5, Qt::DashLine), values);
    // The legend sits on the canvas, top left, where rising curves leave room, so the four plots
    // of a window keep their height for the curves.
    auto* legend = new QwtPlotLegendItem;
    legend->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    legend->setBackgroundBrush(QColor(255, 255, 255, 220));
    legend->setBorderPen(QColor(200, 200, 200));
    legend->setMaxColumns(1);
    legend->attach(values);
    values->enableAxis(QwtPlot::xBottom, false);

    residuals = pointsCurve(QStringLiteral("Невязка"), TimePlot::colour(0), residualsPlot);
    auto* zero = new QwtPlotMarker;
    zero->setLineStyle(QwtPlotMarker::HLine);
    zero->setLinePen(QColor(Qt::darkGray), 1);
    zero->attach(residualsPlot);
    residualName = new QwtPlotTextLabel;
    residualName->attach(residualsPlot);

    // The two plots share the duty axis: the same left axis width keeps the canvases aligned.
    for (QwtPlot* p : {values, residualsPlot})
        p->axisWidget(QwtPlot::yLeft)->scaleDraw()->setMinimumExtent(60);
    values->setAxisMaxMajor(QwtPlot::yLeft, 6);
    residualsPlot->setAxisMaxMajor(QwtPlot::yLeft, 3);
    residualsPlot->setAxisMaxMinor(QwtPlot::yLeft, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Smaller than the axes would ask for, so four of these and a table fit a laptop's screen.
    values->setMinimumSize(240, 170);
    residualsPlot->setMinimumSize(240, 100);
    layout->addWidget(values, 3);
    layout->addWidget(residualsPlot, 1);
    setAxisName(QStringLiteral("Скважность ШИМ"));
    setUnit({});
    setMeasured({}, {});
    setFitted({});
}

void FitPlot::setTitle(const QString& text)
{
    titleText = text;
    values->setTitle(text);
    values->replot();
}

void FitPlot::setUnit(const QString& text)
{
    unitText = text;
    // No axis titles: the plot's title names the unit, and a title on one of the two left axes
    // only would set their canvases apart.
    QwtText name(text.isEmpty() ? QStringLiteral("Невязка") : QStringLiteral("Невязка, %1").arg(text));
    name.setRenderFlags(Qt::AlignLeft | Qt::AlignTop);
    residualName->setText(name);
    replotBoth();
}

void FitPlot::setAxisName(const QString& text)
{
    residualsPlot->setAxisTitle(QwtPlot::xBottom, text);
    residualsPlot->replot();
}

void FitPlot::setMeasured(const QVector<QPointF>& points, const QVector<QPointF>& residualPoints)
{
    measured->setSamples(points);
    measured->setItemAttribute(QwtPlotItem::Legend, !points.isEmpty());
    residuals->setSamples(residualPoints);
    if (residualPoints.isEmpty())
        residualsPlot->setAxisScale(QwtPlot::yLeft, -1, 1); // a quiet empty strip, not 0 … 1000
    else
        residualsPlot->setAxisAutoScale(QwtPlot::yLeft);
    replotBoth();
}

void FitPlot::setFitted(const QVector<QPointF>& line)
{
    fitted->setSamples(line);
    fitted->setItemAttribute(QwtPlotItem::Legend, !line.isEmpty());
    replotBoth();
}

void FitPlot::setCurrent(const QVector<QPointF>& line)
{
    current->setSamples(line);
    replotBoth();
}

void FitPlot::replotBoth()
{
    // The residual plot follows the value plot's duty range, so a point sits under its residual.
    values->setAxisAutoScale(QwtPlot::xBottom);
    values->updateAxes();
    const QwtScaleDiv duty = values->axisScaleDiv(QwtPlot::xBottom);
    residualsPlot->setAxisScale(QwtPlot::xBottom, duty.lowerBound(), duty.upperBound());
    values->replot();
    residualsPlot->replot();
}
