#pragma once

#include <qwt_plot.h>

#include <QVector>

#include <vector>

class QwtPlotCurve;
class QwtPlotPicker;
class QwtPlotZoomer;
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
    // width (columnEnvelope), then replots. `setPointChannel` (when not -1) is drawn over it as a
    // dashed line: the value the controller steers the channel to.
    void draw(const SampleRing& ring, int channel, double from, double to, int setPointChannel = -1);

    // Autoscale on (the default): the value axis follows the samples in view. Off: it keeps the
    // scale it has at that moment.
    void setAutoscale(bool on);
    bool autoscale() const { return autoscaleOn; }

    void setLineColour(const QColor& colour);

    // The tools of a plot one studies: a left-drag rubber band zooms into the rectangle (a right
    // click steps back), a middle-drag or Shift + left-drag pans, Ctrl + wheel zooms the time axis
    // about the centre. Each emits scalesChosen() when the user has moved the scales; after a
    // zoom or a pan the value axis stays where the user put it until releaseScales().
    void addStudyTools();
    // Back to the drawn scales: the value axis autoscales again (if autoscale is on).
    void releaseScales();
    bool valueAxisHeld() const { return valueHeld; }
    QwtPlotZoomer* zoomer() const { return zoom; }

    // The drawn channel's sample nearest to time t (s), for the cursor's read-out; false before
    // the first draw or when the ring is empty.
    bool valueAt(double t, double& time, double& value) const;

    QwtPlotCurve* curve() const { return line; }
    QwtPlotCurve* setPointCurve() const { return setPointLine; }
    QwtPlotPicker* picker() const { return cursor; }

    // The line's colour for the plot at `index` of a set, distinct for the first ten.
    static QColor colour(int index);

    // Gives the value axes of a column of plots one width, so their time axes line up. Call
    // after drawing (the width follows the labels).
    static void alignValueAxes(const std::vector<TimePlot*>& plots);

signals:
    // The user moved the scales with one of the study tools.
    void scalesChosen();

private:
    void chosen(bool valueAxisToo);

    QwtPlotCurve* line;
    QwtPlotCurve* setPointLine;
    QwtPlotZoomer* zoom = nullptr;
    bool valueHeld = false; // the user's zoom or pan set the value axis
    QwtPlotPicker* cursor;
    bool autoscaleOn = true;
    const SampleRing* source = nullptr; // the ring drawn last; it outlives the plot
    int sourceChannel = 0;
};
