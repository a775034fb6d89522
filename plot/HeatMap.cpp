/*
 * Draws a HeatGrid as a Qwt spectrogram, in a window or into a PNG. setGrid() keeps a copy of the
 * grid and hands Qwt a raster in which marked or non-finite cells are NaN, so the colour map
 * leaves them transparent. The pointer text goes back to the kept copy through cellAt() and
 * cellText(), not to the raster. cellSpan() sets the outer edges for the raster, the axes and the
 * pointer lookup alike, which keeps them in step.
 */
#include "HeatMap.h"

#include "ImageFile.h"
#include "safefile.h"

#include <qwt_color_map.h>
#include <qwt_matrix_raster_data.h>
#include <qwt_picker_machine.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_picker.h>
#include <qwt_plot_spectrogram.h>
#include <qwt_scale_widget.h>
#include <qwt_symbol.h>

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Marked cells carry a NaN inside the raster only (never in the record); they are drawn transparent,
// so the hatched canvas shows through.
class MarkingColorMap : public QwtLinearColorMap {
public:
    MarkingColorMap()
        : QwtLinearColorMap(QColor(30, 40, 160), QColor(200, 30, 30))
    {
        addColorStop(0.25, QColor(40, 140, 220));
        addColorStop(0.5, QColor(60, 190, 90));
        addColorStop(0.75, QColor(240, 200, 40));
    }
    QRgb rgb(const QwtInterval& interval, double value) const override
    {
        if (!std::isfinite(value))
            return qRgba(0, 0, 0, 0);
        return QwtLinearColorMap::rgb(interval, value);
    }
};

// Half a cell beyond the outer centres, so every cell is drawn whole.
QwtInterval cellSpan(const std::vector<double>& centres)
{
    if (centres.empty())
        return QwtInterval(0, 1);
    // Centres 10, 20, 30 give half = 5 and a span of 5 … 35. Only the first gap is measured, so
    // the centres must be evenly spaced. A single centre gets a cell one unit wide.
    const double half = centres.size() > 1 ? 0.5 * (centres[1] - centres[0]) : 0.5;
    return QwtInterval(centres.front() - half, centres.back() + half);
}

// Beside the pointer: "12.3, 40.5: 1234.5 Вт", the cell under it as cellText() reads it.
class CellPicker : public QwtPlotPicker {
public:
    CellPicker(const HeatMapPlot& plot, QWidget* canvas)
        : QwtPlotPicker(
            QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::NoRubberBand, QwtPicker::AlwaysOn, canvas)
        , plot(plot)
    {
        // Tracks the pointer as it moves, with no button pressed.
        setStateMachine(new QwtPickerTrackerMachine);
    }

protected:
    QwtText trackerTextF(const QPointF& p) const override
    {
        double value = 0;
        bool marked = false;
        // An empty text shows nothing beside the pointer while it is outside the grid.
        if (!plot.cellAt(p.x(), p.y(), value, marked))
            return QwtText();
        QwtText text(QStringLiteral("%1, %2: %3")
                         .arg(p.x(), 0, 'f', 1)
                         .arg(p.y(), 0, 'f', 1)
                         .arg(cellText(plot.grid(), value, marked)));
        text.setBackgroundBrush(QColor(255, 255, 255, 220));
        return text;
    }

private:
    const HeatMapPlot& plot;
};

// Nearest centre of evenly spaced ones; -1 beyond half a cell outside.
int nearest(const std::vector<double>& centres, double v)
{
    if (centres.empty())
        return -1;
    const QwtInterval span = cellSpan(centres);
    // Written as a negation so that a NaN coordinate is turned away too.
    if (!(v >= span.minValue() && v <= span.maxValue()))
        return -1;
    if (centres.size() == 1)
        return 0;
    const double step = centres[1] - centres[0];
    // Rounding at the outer edges can step outside: with centres 10, 20, 30, v = 35 gives 2.5,
    // rounded to 3, and v = 5 gives -0.5, rounded to -1. The clamp brings them back to 2 and 0.
    return std::clamp(int(std::lround((v - centres[0]) / step)), 0, int(centres.size()) - 1);
}

} // namespace

QString cellText(const HeatGrid& grid, double value, bool marked)
{
    // Tested first, because a marked cell's value may be a filler or NaN.
    if (marked)
        return QStringLiteral("×");
    // The default ceiling is infinity, which no finite value reaches.
    const bool capped = value >= grid.ceiling;
    QString text = capped ? QStringLiteral("≥ ") + QString::number(grid.ceiling, 'g', 5)
                          : QString::number(value, 'g', 5);
    if (!grid.unit.isEmpty())
        text += QLatin1Char(' ') + grid.unit;
    return text;
}

HeatMapPlot::HeatMapPlot(QWidget* parent)
    : QwtPlot(parent)
    , spectrogram(new QwtPlotSpectrogram)
    , place(new QwtPlotMarker)
{
    // Grey hatching on white, opaque in a window as on a file's white page.
    QPixmap tile(8, 8);
    tile.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixmap is used as a brush.
        QPainter painter(&tile);
        painter.setPen(QColor(150, 150, 150));
        painter.drawLine(0, 7, 7, 0);
    }
    setCanvasBackground(QBrush(tile));
    spectrogram->setColorMap(new MarkingColorMap);
    spectrogram->setRenderThreadCount(1);
    spectrogram->attach(this);
    enableAxis(QwtPlot::yRight);
    axisWidget(QwtPlot::yRight)->setColorBarEnabled(true);
    place->setSymbol(new QwtSymbol(QwtSymbol::XCross, QBrush(), QPen(Qt::black, 2), QSize(13, 13)));
    place->setVisible(false);
    place->attach(this);
    cursor = new CellPicker(*this, canvas());
}

bool HeatMapPlot::cellAt(double x, double y, double& value, bool& marked) const
{
    const int j = nearest(shown.xs, x), i = nearest(shown.ys, y);
    if (i < 0 || j < 0)
        return false;
    // Row-major index: with three xs, row 1 and column 2 give 1 · 3 + 2 = 5.
    const std::size_t k = std::size_t(i) * shown.xs.size() + std::size_t(j);
    // A grid with fewer values than xs × ys has no cell here.
    if (k >= shown.values.size())
        return false;
    value = shown.values[k];
    // A missing flag counts as unmarked, and a non-finite value as marked, the same rule setGrid()
    // draws by.
    marked = (k < shown.marked.size() && shown.marked[k]) || !std::isfinite(value);
    return true;
}

void HeatMapPlot::setMark(double x, double y, bool visible)
{
    // Skips the replot when nothing visible would change; while the mark stays hidden, a new
    // position is not stored.
    if (place->isVisible() == visible && (!visible || place->value() == QPointF(x, y)))
        return;
    place->setValue(x, y);
    place->setVisible(visible);
    replot();
}

void HeatMapPlot::setGrid(const HeatGrid& grid)
{
    shown = grid;
    QVector<double> cells(int(grid.values.size()));
    // Starts as an inverted range, so the first coloured cell sets both ends and a grid without
    // any leaves lo > hi.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (std::size_t k = 0; k < grid.values.size(); ++k) {
        // This local `shown` hides the member of that name inside the loop. Marked cells stay out
        // of lo and hi, so their fillers do not stretch the colour scale.
        const bool shown = !(k < grid.marked.size() && grid.marked[k]) && std::isfinite(grid.values[k]);
        cells[int(k)] = shown ? grid.values[k] : std::numeric_limits<double>::quiet_NaN();
        if (shown) {
            lo = std::min(lo, grid.values[k]);
            hi = std::max(hi, grid.values[k]);
        }
    }
    if (!(lo <= hi)) {
        lo = 0; // nothing to colour: an empty bar over a unit range
        hi = 1;
    }
    // Equal values need a range of some width: all 5 gives 5 … 6.
    if (lo == hi)
        hi = lo + 1;

    auto* data = new QwtMatrixRasterData;
    data->setValueMatrix(cells, int(grid.xs.size()));
    data->setInterval(Qt::XAxis, cellSpan(grid.xs));
    data->setInterval(Qt::YAxis, cellSpan(grid.ys));
    data->setInterval(Qt::ZAxis, QwtInterval(lo, hi));
    data->setResampleMode(QwtMatrixRasterData::NearestNeighbour);
    // The spectrogram takes ownership and deletes the raster of the previous grid.
    spectrogram->setData(data);

    const QwtInterval xSpan = cellSpan(grid.xs), ySpan = cellSpan(grid.ys);
    setAxisScale(QwtPlot::xBottom, xSpan.minValue(), xSpan.maxValue());
    setAxisScale(QwtPlot::yLeft, ySpan.minValue(), ySpan.maxValue());
    setAxisScale(QwtPlot::yRight, lo, hi);
    // The axis widget owns its map just as the spectrogram does, so each needs an instance of its
    // own. Both use lo … hi, so the bar's colours match the cells.
    axisWidget(QwtPlot::yRight)->setColorMap(QwtInterval(lo, hi), new MarkingColorMap);
    setAxisTitle(QwtPlot::xBottom, grid.xTitle);
    setAxisTitle(QwtPlot::yLeft, grid.yTitle);
    setAxisTitle(QwtPlot::yRight, grid.valueTitle);
    replot();
}

QString heatMapImageProblem(const QString& path, QSize size)
{
    if (QFileInfo(path).suffix().toLower() != QLatin1String("png"))
        return QStringLiteral("%1: the heat map is written as .png").arg(fileio::excerpt(path));
    // The limits are inclusive: 200 × 150 passes, 199 × 150 does not.
    if (size.width() < 200 || size.height() < 150 || size.width() > 10000 || size.height() > 10000)
        return QStringLiteral("%1: %2 × %3 pixels: the heat map takes 200 × 150 to 10000 × 10000")
            .arg(fileio::excerpt(path), QString::number(size.width()), QString::number(size.height()));
    return {};
}

QString writeHeatMapImage(const QString& path, const HeatGrid& grid, QSize size)
{
    // Checked before anything is drawn; saveImageFile() itself would encode an unknown suffix as
    // PNG.
    const QString problem = heatMapImageProblem(path, size);
    if (!problem.isEmpty())
        return problem;
    HeatMapPlot plot;
    plot.resize(size);
    plot.setGrid(grid);
    // Comes after setGrid(), since the titles and scale labels decide how much room is left for
    // the canvas.
    plot.updateLayout();

    // The title is empty because only an SVG carries one.
    return writeImageFile(path, size, QString(),
        [&](QPainter& painter) { renderPlot(painter, plot, QRectF(QPointF(0, 0), QSizeF(size))); });
}
