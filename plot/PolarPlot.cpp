/*
 * Builds a Qwt plot off screen from the polar's points and hands it to writeImageFile() with a
 * callback that renders it at the image's full size. Refusals come first, so the drawing code can
 * rely on at least one feasible point. The power curve takes palette colour 0 and the marks the
 * colours after it.
 */
#include "PolarPlot.h"

#include "ImageFile.h"
#include "TimePlot.h"

#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_marker.h>
#include <qwt_symbol.h>

#include <QPainter>

QString writePolarPlotFile(const QString& path, const PolarPlotData& data, QSize size)
{
    if (!isImageFileName(path))
        return QStringLiteral("%1: the plot is written as .png or .svg").arg(path);
    if (data.feasible.empty())
        return QStringLiteral("%1: no feasible speed to plot").arg(path);

    // The plot deletes the items attached to it, so the bare new calls below need no matching
    // delete.
    QwtPlot plot;
    paintPlotWhite(plot);
    plot.setAxisTitle(QwtPlot::xBottom, QStringLiteral("airspeed, m/s"));
    plot.setAxisTitle(QwtPlot::yLeft, QStringLiteral("power, W"));
    auto* grid = new QwtPlotGrid;
    grid->setPen(QColor(220, 220, 220), 0.0, Qt::SolidLine);
    grid->attach(&plot);
    plot.insertLegend(new QwtLegend, QwtPlot::BottomLegend);

    const QColor colour = TimePlot::colour(0);
    auto* curve = new QwtPlotCurve(QStringLiteral("power"));
    curve->setPen(colour, 2.0);
    curve->setRenderHint(QwtPlotItem::RenderAntialiased);
    curve->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(colour), QPen(colour), QSize(5, 5)));
    curve->setSamples(QVector<QPointF>(data.feasible.begin(), data.feasible.end()));
    curve->attach(&plot);
    // The slope divides by the mark's speed, hence the test for x above 0.
    if (data.rangeTangent && !data.marks.empty() && data.marks.front().point.x() > 0) {
        // The tangent from the origin touches the curve at the least power per speed.
        const QPointF at = data.marks.front().point;
        // Speed order makes the last point the fastest. With a mark at (10, 200) and a top of 15,
        // the line ends at (15, 300).
        const double top = data.feasible.back().x();
        auto* tangent = new QwtPlotCurve(QStringLiteral("tangent from the origin"));
        tangent->setPen(QColor(150, 150, 150), 1.0, Qt::DashLine);
        tangent->setSamples(QVector<QPointF> {QPointF(0, 0), QPointF(top, at.y() / at.x() * top)});
        // Left out of autoscaling, the line cannot stretch the axes to the origin.
        tangent->setItemAttribute(QwtPlotItem::AutoScale, false);
        tangent->attach(&plot);
    }
    for (std::size_t i = 0; i < data.marks.size(); ++i) {
        const QColor c = TimePlot::colour(int(i) + 1);
        auto* mark = new QwtPlotCurve(data.marks[i].label);
        mark->setStyle(QwtPlotCurve::NoCurve);
        mark->setSymbol(new QwtSymbol(QwtSymbol::Diamond, QBrush(c), QPen(c), QSize(13, 13)));
        mark->setSamples(QVector<QPointF> {data.marks[i].point});
        mark->setLegendAttribute(QwtPlotCurve::LegendShowSymbol);
        mark->attach(&plot);
    }
    plot.resize(size);
    // Autoscaling happens here, so every item must be attached before.
    plot.replot();

    return writeImageFile(path, size, QStringLiteral("power, W"),
        [&](QPainter& painter) { renderPlot(painter, plot, QRectF(QPointF(0, 0), QSizeF(size))); });
}
