#pragma once

#include <qwt_plot.h>

#include <QVector>

#include <vector>

class QwtPlotCurve;
class QwtPlotPicker;
class SampleRing;

// One channel against time: a line on a light grid, the channel's name and unit above it, the
// time axis in seconds below. The same class draws the window's live plots and the runner's plot
// files, so both look alike.
class TimePlot : public QwtPlot {
    Q_OBJECT

public:
    // `timeTitle` names the time axis: the window's language, or the runner's.
    explicit TimePlot(
        const QString& title, const QString& timeTitle = QStringLiteral("t, с"), QWidget* parent = nullptr);

    // Draws channel `channel` of `ring` between `from` and `to` seconds, reduced to the canvas's
    // width (columnEnvelope), then replots.
    void draw(const SampleRing& ring, int channel, double from, double to);

    // Autoscale on (the default): the value axis follows the samples in view. Off: it keeps the
    // scale it has at that moment.
    void setAutoscale(bool on);
    bool autoscale() const { return autoscaleOn; }

    void setLineColour(const QColor& colour);

    // The drawn channel's sample nearest to time t (s), for the cursor's read-out; false before
    // the first draw or when the ring is empty.
    bool valueAt(double t, double& time, double& value) const;

    QwtPlotCurve* curve() const { return line; }
    QwtPlotPicker* picker() const { return cursor; }

    // The line's colour for the plot at `index` of a set, distinct for the first ten.
    static QColor colour(int index);

    // Gives the value axes of a column of plots one width, so their time axes line up. Call
    // after drawing (the width follows the labels).
    static void alignValueAxes(const std::vector<TimePlot*>& plots);

private:
    QwtPlotCurve* line;
    QwtPlotPicker* cursor;
    bool autoscaleOn = true;
    const SampleRing* source = nullptr; // the ring drawn last; it outlives the plot
    int sourceChannel = 0;
};
