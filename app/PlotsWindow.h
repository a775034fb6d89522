#pragma once

#include <QTimer>
#include <QWidget>

#include <vector>

class PlotHistory;
class QCheckBox;
class QComboBox;
class TimePlot;
class Ui_PlotsWindow;

// "Графики": the history's channels against simulated time, one plot per ticked channel in a
// scrolled column, the last 10 s to 10 minutes, with pause, autoscale, zoom and pan, and the
// set-points drawn over the values they command; the cursor shows the value under it. It only
// reads the history, which the read-out refresh fills, so it adds nothing to the tick.
class PlotsWindow : public QWidget {
    Q_OBJECT

public:
    explicit PlotsWindow(const PlotHistory& history, QWidget* parent = nullptr);
    ~PlotsWindow() override;

    // The channel's check box and its plot, in the order of plotChannels(); nullptr for a
    // set-point, which is drawn over the channel it commands.
    QCheckBox* channelBox(int channel) const { return boxes[std::size_t(channel)]; }
    TimePlot* plot(int channel) const { return plots[std::size_t(channel)]; }

    // Draws the ticked channels' plots from the history now; the window also does this by
    // itself several times a second while it is shown and not paused.
    void redraw();

    // The time shown, s: while following, the last span (from 0 until the flight is that long);
    // after a zoom or a pan, what the user chose.
    void shownRange(double& from, double& to) const;
    double spanSeconds() const;
    bool following() const { return isFollowing; }

    // Writes the shown plots to a PNG or SVG image, or their shown samples to a CSV file, by the
    // file's suffix. Returns an empty string or the message for the user.
    QString save(const QString& path) const;

    static constexpr int refreshMs = 100; // between redraws while shown
    // The timer of those redraws: it runs while the window is shown, and each timeout redraws
    // unless "Пауза" is ticked.
    const QTimer& refreshTimer() const { return refresh; }
    static constexpr int plotMinimumHeight = 150; // px, so any number of plots stays readable

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showChannel(int channel, bool shown);
    void setAutoscale(bool on);
    void follow(bool on);
    void takeScalesOf(const TimePlot* chosen);
    void chooseAndSave();
    std::vector<TimePlot*> shownPlots() const;
    QString saveCsv(const QString& path) const;

    Ui_PlotsWindow* ui;
    const PlotHistory& history;
    QComboBox* spanChoice = nullptr; // the form's widgets the window reads, resolved once
    QCheckBox* pauseSwitch = nullptr;
    QCheckBox* followSwitch = nullptr;
    QWidget* column = nullptr; // holds the plots
    std::vector<QCheckBox*> boxes;
    std::vector<TimePlot*> plots;
    QTimer refresh;
    double pausedAt = 0; // s, the newest sample when "Пауза" was ticked
    bool isFollowing = true;
    double heldFrom = 0, heldTo = 0; // s, the time the user chose, while not following
    QString directory;               // where the last file was saved
};
