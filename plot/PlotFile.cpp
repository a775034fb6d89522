#include "PlotFile.h"

#include "SampleRing.h"
#include "TimePlot.h"

#include <qwt_plot_renderer.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <memory>
#include <vector>

namespace {

// Lays the plots out in a column of `size` and draws them with `painter`.
void paintPlots(QPainter& painter, const std::vector<std::unique_ptr<TimePlot>>& plots, QSize size)
{
    QwtPlotRenderer renderer;
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardBackground, false);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardCanvasFrame, true);
    const double height = double(size.height()) / double(plots.size());
    for (std::size_t i = 0; i < plots.size(); ++i)
        renderer.render(plots[i].get(), &painter, QRectF(0, height * double(i), size.width(), height));
}

} // namespace

QString writePlotFile(const QString& path, const SampleRing& ring, const QStringList& titles,
    const QString& timeTitle, QSize size)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg"))
        return QStringLiteral("%1: the plot is written as .png or .svg").arg(path);
    if (ring.empty())
        return QStringLiteral("%1: no rows to plot").arg(path);
    if (size.width() < 100 || size.height() < 50 * ring.channels())
        return QStringLiteral("%1: %2 × %3 pixels is too small for %4 plots")
            .arg(path)
            .arg(size.width())
            .arg(size.height())
            .arg(ring.channels());

    const double from = ring.time(0), to = ring.newestTime() > from ? ring.newestTime() : from + 1;
    std::vector<std::unique_ptr<TimePlot>> plots;
    const int each = size.height() / ring.channels();
    for (int c = 0; c < ring.channels(); ++c) {
        plots.push_back(std::make_unique<TimePlot>(titles.value(c), timeTitle));
        TimePlot& plot = *plots.back();
        plot.setLineColour(TimePlot::colour(c));
        // Laid out at the size it is drawn at, so the envelope has one column per drawn pixel.
        plot.resize(size.width(), each);
        plot.updateLayout();
        plot.draw(ring, c, from, to);
    }
    std::vector<TimePlot*> column;
    for (const auto& plot : plots)
        column.push_back(plot.get());
    TimePlot::alignValueAxes(column);
    for (int c = 0; c < ring.channels(); ++c)
        plots[std::size_t(c)]->draw(ring, c, from, to); // at the canvas width the alignment left

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    if (suffix == QLatin1String("png")) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            paintPlots(painter, plots, size);
        }
        if (!image.save(&file, "PNG"))
            return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    } else {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(titles.join(QStringLiteral(", ")));
        QPainter painter(&svg);
        paintPlots(painter, plots, size);
    }
    if (!file.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return {};
}
