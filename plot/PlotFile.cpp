#include "PlotFile.h"

#include "ImageFile.h"
#include "SampleRing.h"
#include "TimePlot.h"

#include <QPainter>

#include <memory>
#include <vector>

namespace {

// Lays the plots out in a column of `size` and draws them with `painter`.
void paintPlots(QPainter& painter, const std::vector<std::unique_ptr<TimePlot>>& plots, QSize size)
{
    const double height = double(size.height()) / double(plots.size());
    for (std::size_t i = 0; i < plots.size(); ++i)
        renderPlot(painter, *plots[i], QRectF(0, height * double(i), size.width(), height));
}

} // namespace

QString writePlotFile(const QString& path, const SampleRing& ring, const QStringList& titles,
    const QString& timeTitle, QSize size)
{
    if (!isImageFileName(path))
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

    return writeImageFile(path, size, titles.join(QStringLiteral(", ")),
        [&](QPainter& painter) { paintPlots(painter, plots, size); });
}
