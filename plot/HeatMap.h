#pragma once

#include <qwt_plot.h>

#include <QSize>
#include <QString>

#include <limits>
#include <vector>

class QwtPlotMarker;
class QwtPlotPicker;
class QwtPlotSpectrogram;

// A quantity over a regular grid of two coordinates, with the cells to mark (shown hatched, no
// colour) where the quantity does not hold.
struct HeatGrid {
    std::vector<double> xs;     // cell centres, evenly spaced and rising
    std::vector<double> ys;     // the same for the other axis
    std::vector<double> values; // row-major: values[i·xs.size() + j] at ys[i], xs[j]
    std::vector<bool> marked;   // same layout: true where the cell is marked instead of coloured
    QString xTitle, yTitle, valueTitle;
    QString unit; // after a value the pointer reads ("Вт"); empty: none
    // A search's upper bound: a value at or above it reads "≥ ceiling", the search stopped there.
    double ceiling = std::numeric_limits<double>::infinity();
};

// What the pointer reads for a cell: "×" for a marked one, else the value with its unit, or
// "≥ ceiling" at the ceiling.
QString cellText(const HeatGrid& grid, double value, bool marked);

// A spectrogram of a HeatGrid with a colour bar on the right and labelled axes.
// In a window, the pointer shows the cell under it (cellText), and a mark
// can show a place on the grid (the craft's).
class HeatMapPlot : public QwtPlot {
public:
    explicit HeatMapPlot(QWidget* parent = nullptr);
    void setGrid(const HeatGrid& grid);

    // The cell at (x, y): its value and whether it is marked; false outside the grid.
    bool cellAt(double x, double y, double& value, bool& marked) const;
    const HeatGrid& grid() const { return shown; }
    // A cross at (x, y); hidden when `shown` is false.
    void setMark(double x, double y, bool shown);
    QwtPlotMarker* mark() const { return place; }
    QwtPlotPicker* picker() const { return cursor; }

private:
    QwtPlotSpectrogram* spectrogram;
    QwtPlotMarker* place;
    QwtPlotPicker* cursor;
    HeatGrid shown;
};

// Draws `grid` into a PNG file of `size` pixels, written to a temporary name and renamed into place.
// Needs a QApplication (the offscreen platform will do). Returns an empty string or the problem.
QString writeHeatMapImage(const QString& path, const HeatGrid& grid, QSize size);
// Whether writeHeatMapImage() takes this name (a .png) and size, known before any grid is computed:
// an empty string or the problem.
QString heatMapImageProblem(const QString& path, QSize size);
