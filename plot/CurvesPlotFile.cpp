#include "CurvesPlotFile.h"

#include "TimePlot.h"

#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_renderer.h>
#include <qwt_symbol.h>

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace {

void paint(QPainter& painter, QwtPlot& plot, QSize size)
{
    QwtPlotRenderer renderer;
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardBackground, false);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardCanvasFrame, true);
    renderer.render(&plot, &painter, QRectF(QPointF(0, 0), size));
}

} // namespace

QString writeCurvesPlotFile(const QString& path, const QString& xTitle, const QString& yTitle,
    const std::vector<PlotCurve>& curves, QSize size)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg"))
        return QStringLiteral("%1: the plot is written as .png or .svg").arg(path);
    bool anyPoint = false;
    for (const PlotCurve& c : curves)
        anyPoint = anyPoint || !c.points.empty();
    if (!anyPoint)
        return QStringLiteral("%1: no points to plot").arg(path);

    QwtPlot plot;
    QPalette palette = plot.palette();
    palette.setColor(QPalette::Window, Qt::white);
    plot.setPalette(palette);
    plot.setAutoFillBackground(true);
    plot.setCanvasBackground(Qt::white);
    plot.setAxisTitle(QwtPlot::xBottom, xTitle);
    plot.setAxisTitle(QwtPlot::yLeft, yTitle);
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
        curve->setLegendAttribute(QwtPlotCurve::LegendShowLine);
        curve->setLegendAttribute(QwtPlotCurve::LegendShowSymbol);
        curve->setSamples(QVector<QPointF>(curves[i].points.begin(), curves[i].points.end()));
        curve->attach(&plot);
    }
    plot.resize(size);
    plot.replot();

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    if (suffix == QLatin1String("png")) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            paint(painter, plot, size);
        }
        if (!image.save(&file, "PNG"))
            return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    } else {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(yTitle);
        QPainter painter(&svg);
        paint(painter, plot, size);
    }
    if (!file.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return {};
}
