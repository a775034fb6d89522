#include "PlotsWindow.h"

#include "PlotChannels.h"
#include "TimePlot.h"
#include "ui_PlotsWindow.h"

#include <QCheckBox>

PlotsWindow::PlotsWindow(const PlotHistory& history, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , ui(new Ui_PlotsWindow)
    , history(history)
{
    ui->setupUi(this);
    const std::vector<PlotChannel>& channels = plotChannels();
    for (std::size_t c = 0; c < channels.size(); ++c) {
        const QString title = QString::fromUtf8(channels[c].title);
        auto* box = new QCheckBox(title, ui->channelsBox);
        box->setObjectName(QStringLiteral("channelBox_%1").arg(c));
        ui->channelsLayout->addWidget(box);
        boxes.push_back(box);

        auto* plot = new TimePlot(title, QStringLiteral("t, с"), ui->plotsArea);
        plot->setObjectName(QStringLiteral("plot_%1").arg(c));
        plot->setLineColour(TimePlot::colour(int(c)));
        plot->setMinimumHeight(90);
        plot->setVisible(false);
        ui->plotsLayout->addWidget(plot);
        plots.push_back(plot);

        box->setChecked(channels[c].shownAtStart);
        showChannel(int(c), channels[c].shownAtStart);
        connect(box, &QCheckBox::toggled, this, [this, c](bool on) { showChannel(int(c), on); });
    }
    connect(ui->autoscaleBox, &QCheckBox::toggled, this, &PlotsWindow::setAutoscale);
    connect(ui->pauseBox, &QCheckBox::toggled, this, [this](bool paused) {
        const SampleRing& ring = this->history.ring();
        pausedAt = ring.empty() ? 0 : ring.newestTime();
        if (!paused)
            redraw();
    });
    connect(ui->minutesBox, qOverload<int>(&QSpinBox::valueChanged), this, [this] { redraw(); });

    refresh.setInterval(refreshMs);
    connect(&refresh, &QTimer::timeout, this, [this] {
        if (!ui->pauseBox->isChecked())
            redraw();
    });
}

PlotsWindow::~PlotsWindow()
{
    delete ui;
}

void PlotsWindow::redraw()
{
    const SampleRing& ring = history.ring();
    // Paused, the plots stay at the moment of the pause, also when a channel is added or the
    // minutes change.
    const double to = ui->pauseBox->isChecked() ? pausedAt : ring.empty() ? 0 : ring.newestTime();
    const double from = to - 60.0 * ui->minutesBox->value();
    std::vector<TimePlot*> shown;
    for (std::size_t c = 0; c < plots.size(); ++c)
        if (boxes[c]->isChecked()) {
            plots[c]->draw(ring, int(c), from, to);
            shown.push_back(plots[c]);
        }
    TimePlot::alignValueAxes(shown);
}

void PlotsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    redraw();
    refresh.start();
}

void PlotsWindow::hideEvent(QHideEvent* event)
{
    refresh.stop();
    QWidget::hideEvent(event);
}

void PlotsWindow::showChannel(int channel, bool shown)
{
    plots[std::size_t(channel)]->setVisible(shown);
    if (shown && isVisible())
        redraw();
}

void PlotsWindow::setAutoscale(bool on)
{
    for (TimePlot* plot : plots)
        plot->setAutoscale(on);
}
