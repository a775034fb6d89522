/*
 * Checks the name and the curves, builds an off-screen QwtPlot from them, and passes
 * writeImageFile() a callback that renders it. Every problem found comes back as text, and an
 * empty string means the file was written.
 */
#include "CurvesPlotFile.h"

#include "ImageFile.h"
#include "TimePlot.h"

#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_symbol.h>

#include <QPainter>

QString writeCurvesPlotFile(const QString& path, const QString& xTitle, const QString& yTitle,
    const std::vector<PlotCurve>& curves, QSize size)
{
    if (!isImageFileName(path))
        return QStringLiteral("%1: the plot is written as .png or .svg").arg(path);
    // One curve with points is enough; empty ones among the others still get a legend entry.
    bool anyPoint = false;
    for (const PlotCurve& c : curves)
        anyPoint = anyPoint || !c.points.empty();
    if (!anyPoint)
        return QStringLiteral("%1: no points to plot").arg(path);

    QwtPlot plot;
    paintPlotWhite(plot);
    plot.setAxisTitle(QwtPlot::xBottom, xTitle);
    plot.setAxisTitle(QwtPlot::yLeft, yTitle);
    // Attached items belong to the plot, which deletes them when it goes out of scope.
    auto* grid = new QwtPlotGrid;
    grid->setPen(QColor(220, 220, 220), 0.0, Qt::SolidLine);
    grid->attach(&plot);
    if (curves.size() > 1)
        plot.insertLegend(new QwtLegend, QwtPlot::RightLegend);
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const QColor colour = TimePlot::colour(int(i));
        auto* curve = new QwtPlotCurve(curves[i].label);
        curve->setPen(colour, 2.0);
        curve->setRenderHint(QwtPlotItem::RenderAntialiased);
        curve->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(colour), QPen(colour), QSize(7, 7)));
        // The attributes are flags that add up, so the legend shows both line and marker.
        curve->setLegendAttribute(QwtPlotCurve::LegendShowLine);
        curve->setLegendAttribute(QwtPlotCurve::LegendShowSymbol);
        curve->setSamples(QVector<QPointF>(curves[i].points.begin(), curves[i].points.end()));
        curve->attach(&plot);
    }
    plot.resize(size);
    // Works out the automatic axis scales from the attached curves before rendering.
    plot.replot();

    return writeImageFile(path, size, yTitle,
        [&](QPainter& painter) { renderPlot(painter, plot, QRectF(QPointF(0, 0), QSizeF(size))); });
}
