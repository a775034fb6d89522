#pragma once

#include <qwt_plot.h>

#include <QVector>

class QwtPlotCurve;
class QwtPlotPicker;
class SampleRing;

// One channel against time: a line on a light grid, the time axis in seconds, the value axis
// titled with the channel's name and unit. The same class draws the window's live plots and the
// runner's plot files, so both look alike.
class TimePlot : public QwtPlot {
    Q_OBJECT

public:
    explicit TimePlot(const QString& title, QWidget* parent = nullptr);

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

private:
    QwtPlotCurve* line;
    QwtPlotPicker* cursor;
    bool autoscaleOn = true;
    const SampleRing* source = nullptr; // the ring drawn last; it outlives the plot
    int sourceChannel = 0;
};
