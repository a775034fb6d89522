#pragma once

#include <QTimer>
#include <QWidget>

#include <vector>

class PlotHistory;
class QCheckBox;
class TimePlot;
class Ui_PlotsWindow;

// "Графики": the history's channels against simulated time, one plot per ticked channel, the
// last N minutes, with pause and autoscale; the cursor shows the value under it. It only reads
// the history, which the read-out refresh fills, so it adds nothing to the tick.
class PlotsWindow : public QWidget {
    Q_OBJECT

public:
    explicit PlotsWindow(const PlotHistory& history, QWidget* parent = nullptr);
    ~PlotsWindow() override;

    Ui_PlotsWindow* ui;

    // The channel's check box and its plot, in the order of plotChannels().
    QCheckBox* channelBox(int channel) const { return boxes[std::size_t(channel)]; }
    TimePlot* plot(int channel) const { return plots[std::size_t(channel)]; }

    // Draws the ticked channels' plots from the history now; the window also does this by
    // itself several times a second while it is shown and not paused.
    void redraw();

    static constexpr int refreshMs = 100; // between redraws while shown

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showChannel(int channel, bool shown);
    void setAutoscale(bool on);

    const PlotHistory& history;
    std::vector<QCheckBox*> boxes;
    std::vector<TimePlot*> plots;
    QTimer refresh;
    double pausedAt = 0; // s, the newest sample when "Пауза" was ticked
};
