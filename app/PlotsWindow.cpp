/*
 * Shows the recorded history as a column of time plots, one per ticked channel, and saves what is
 * shown to an image or a CSV file. Drawing and the CSV export take their time range from
 * shownRange, which either follows the newest sample, stays at the moment of a pause, or returns a
 * range held by the user. A timer redraws while the window is visible and not paused. The vectors
 * of boxes and plots run parallel to the channel table, with null entries for set-points, so a
 * channel number indexes all three.
 */
#include "PlotsWindow.h"

#include "FileReasons.h"
#include "ImageFile.h"
#include "InputWiring.h"
#include "PlotChannels.h"
#include "TimePlot.h"
#include "flightcsv.h"
#include "parameterset.h"
#include "safefile.h"
#include "toolwidgets.h"
#include "ui_PlotsWindow.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

#include <qwt_plot_zoomer.h>

namespace {

struct Span {
    const char* text;
    int seconds;
};
const Span spans[]
    = {{"10 с", 10}, {"30 с", 30}, {"1 мин", 60}, {"2 мин", 120}, {"5 мин", 300}, {"10 мин", 600}};
// An index into spans, not seconds: entry 3 is 120 s. It has to move with its entry if the list
// changes.
const int defaultSpan = 3; // "2 мин"

// Doubles the quotes inside the text, as CSV requires. The quoting itself is needed because titles
// such as "H, м" contain a comma and would otherwise split into two columns.
void appendQuoted(std::string& out, const QString& text)
{
    out += '"';
    out += QString(text).replace(QLatin1Char('"'), QLatin1String("\"\"")).toStdString();
    out += '"';
}

} // namespace

// The history is kept by reference, so it must outlive the window.
PlotsWindow::PlotsWindow(const PlotHistory& history, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , ui(new Ui_PlotsWindow)
    , history(history)
{
    ui->setupUi(this);
    namespace tw = toolwidget;
    spanChoice = formWidget<QComboBox>(*this, tw::plotSpan);
    pauseSwitch = formWidget<QCheckBox>(*this, tw::pausePlots);
    followSwitch = formWidget<QCheckBox>(*this, tw::followPlots);
    column = formWidget<QWidget>(*this, tw::plotColumnContents);
    auto* channelList = formWidget<QWidget>(*this, tw::plotChannels);
    auto* plotsLayout = qobject_cast<QBoxLayout*>(column->layout());
    Q_ASSERT(plotsLayout);
    for (const Span& span : spans)
        spanChoice->addItem(QString::fromUtf8(span.text), span.seconds);
    // Chosen before currentIndexChanged is connected, so no redraw runs while the plots are still
    // being built.
    spanChoice->setCurrentIndex(defaultSpan);

    const std::vector<PlotChannel>& channels = plotChannels();
    for (std::size_t c = 0; c < channels.size(); ++c) {
        // A set-point gets no box and no plot, but its null entries keep later channel numbers in
        // step. Every loop over plots therefore tests for null.
        if (channels[c].drawnOver) {
            boxes.push_back(nullptr);
            plots.push_back(nullptr);
            continue;
        }
        const QString title = QString::fromUtf8(channels[c].title);
        auto* box = new QCheckBox(title, channelList);
        box->setObjectName(QStringLiteral("channelBox_%1").arg(c));
        channelList->layout()->addWidget(box);
        boxes.push_back(box);

        auto* plot = new TimePlot(title, QStringLiteral("t, с"), column);
        plot->setObjectName(QStringLiteral("plot_%1").arg(c));
        plot->setLineColour(TimePlot::colour(int(c)));
        plot->setMinimumHeight(plotMinimumHeight);
        plot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        plot->setAxisMaxMajor(QwtPlot::yLeft, 5);
        plot->addStudyTools();
        plot->setVisible(false);
        plotsLayout->addWidget(plot, 1); // one stretch for all: plots of one height
        plots.push_back(plot);
        connect(plot, &TimePlot::scalesChosen, this, [this, plot] { takeScalesOf(plot); });

        box->setChecked(channels[c].shownAtStart);
        // Called directly because toggled is connected only afterwards. The window is not visible
        // yet, so this sets the plot's visibility without drawing; showEvent draws first.
        showChannel(int(c), channels[c].shownAtStart);
        connect(box, &QCheckBox::toggled, this, [this, c](bool on) { showChannel(int(c), on); });
    }
    connect(formWidget<QCheckBox>(*this, tw::autoscalePlots), &QCheckBox::toggled, this,
        &PlotsWindow::setAutoscale);
    connect(pauseSwitch, &QCheckBox::toggled, this, [this](bool paused) {
        const SampleRing& ring = this->history.ring();
        // Noted on both ticking and unticking, but read only while the box is ticked. With no
        // samples yet it is 0, which shows the range from 0 to one span.
        pausedAt = ring.empty() ? 0 : ring.newestTime();
        if (!paused)
            redraw();
    });
    connect(spanChoice, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { redraw(); });
    connect(followSwitch, &QCheckBox::toggled, this, &PlotsWindow::follow);
    connect(formWidget<QPushButton>(*this, tw::savePlots), &QPushButton::clicked, this,
        &PlotsWindow::chooseAndSave);

    refresh.setInterval(refreshMs);
    // A held range is redrawn too, as long as the pause is off.
    connect(&refresh, &QTimer::timeout, this, [this] {
        if (!pauseSwitch->isChecked())
            redraw();
    });
}

PlotsWindow::~PlotsWindow()
{
    delete ui;
}

double PlotsWindow::spanSeconds() const
{
    return spanChoice->currentData().toDouble();
}

void PlotsWindow::shownRange(double& from, double& to) const
{
    // A held range comes first: neither the pause nor the chosen span alters it.
    if (!isFollowing) {
        from = heldFrom;
        to = heldTo;
        return;
    }
    const SampleRing& ring = history.ring();
    // Paused, the plots stay at the moment of the pause, also when a channel is added or the
    // span changes.
    to = pauseSwitch->isChecked() ? pausedAt : ring.empty() ? 0 : ring.newestTime();
    const double span = spanSeconds();
    from = to - span;
    // Early in the history the axis starts at 0 and keeps its full length: with a 120 s span and
    // the newest sample at 45 s, -75 … 45 becomes 0 … 120.
    if (from < 0) {
        from = 0;
        to = span;
    }
}

void PlotsWindow::redraw()
{
    double from = 0, to = 0;
    shownRange(from, to);
    const SampleRing& ring = history.ring();
    const std::vector<TimePlot*> shown = shownPlots();
    for (std::size_t c = 0; c < plots.size(); ++c)
        if (plots[c] && boxes[c]->isChecked())
            plots[c]->draw(ring, int(c), from, to, setPointOf(int(c)));
    TimePlot::alignValueAxes(shown);
}

// Goes by the ticks and not by isVisible(), which is false for every plot while the window itself
// is hidden.
std::vector<TimePlot*> PlotsWindow::shownPlots() const
{
    std::vector<TimePlot*> shown;
    for (std::size_t c = 0; c < plots.size(); ++c)
        if (plots[c] && boxes[c]->isChecked())
            shown.push_back(plots[c]);
    return shown;
}

void PlotsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Draws at once, since the timer fires only after its first interval and the plots were not
    // redrawn while hidden.
    redraw();
    refresh.start();
}

void PlotsWindow::hideEvent(QHideEvent* event)
{
    refresh.stop();
    QWidget::hideEvent(event);
}

// Only for a channel that has a plot; a set-point's entry is null.
void PlotsWindow::showChannel(int channel, bool shown)
{
    plots[std::size_t(channel)]->setVisible(shown);
    if (shown && isVisible())
        redraw();
}

void PlotsWindow::setAutoscale(bool on)
{
    // Hidden plots are set as well, so a channel ticked later agrees with the switch.
    for (TimePlot* plot : plots)
        if (plot)
            plot->setAutoscale(on);
}

void PlotsWindow::follow(bool on)
{
    if (!on) {
        // Unticked by hand: hold the time shown now.
        shownRange(heldFrom, heldTo);
        // Cleared only after shownRange has run: with it already false, shownRange would return
        // the old held range. Following at 300 s with a 120 s span, this holds 180 … 300.
        isFollowing = false;
        return;
    }
    isFollowing = true;
    for (TimePlot* plot : plots)
        if (plot)
            plot->releaseScales();
    redraw();
}

void PlotsWindow::takeScalesOf(const TimePlot* chosen)
{
    // The time axis the user chose in one plot is every plot's, so the column stays lined up.
    const QwtInterval time = chosen->axisInterval(QwtPlot::xBottom);
    heldFrom = time.minValue();
    heldTo = time.maxValue();
    isFollowing = false;
    {
        // The held range and isFollowing are already set here, so the box is unticked without
        // running follow().
        const QSignalBlocker quiet(followSwitch);
        followSwitch->setChecked(false);
    }
    redraw();
}

void PlotsWindow::chooseAndSave()
{
    QFileDialog dialog(this, QStringLiteral("Сохранить графики"), directory,
        QStringLiteral("PNG (*.png);;SVG (*.svg);;CSV — показанные отсчёты (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        // Cuts the suffix out of the filter text: "SVG (*.svg)" gives "svg)" after the "*.", then
        // "svg" before the bracket. A name typed without a suffix thus gets that of the chosen
        // filter.
        dialog.setDefaultSuffix(filter.section(QLatin1String("*."), 1).section(QLatin1Char(')'), 0, 0));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    // Remembered before saving, so the next dialog opens in this folder even if the save fails.
    directory = QFileInfo(path).absolutePath();
    const QString problem = save(path);
    if (!problem.isEmpty()) {
        auto* box = new QMessageBox(
            QMessageBox::Warning, QStringLiteral("Сохранить графики"), problem, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // open() returns at once, so the box lives on the heap and deletes itself when closed.
        box->open();
    }
}

// Returns an empty string on success, otherwise the message to show. The file name's suffix alone
// picks the format, whatever filter was chosen, and "CSV" in capitals counts too.
QString PlotsWindow::save(const QString& path) const
{
    if (QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        return saveCsv(path);
    if (!isImageFileName(path))
        return QStringLiteral("Файл «%1» не сохранён: графики сохраняются в PNG, SVG или CSV.").arg(path);
    const std::vector<TimePlot*> shown = shownPlots();
    if (shown.empty())
        return QStringLiteral("Нет графиков: отметьте хотя бы один канал.");
    // Each plot as large as the window shows it, one above the other.
    const int width = std::max(column->width(), 600);
    // Kept for the painter callback, which stacks the plots by them: heights of 300 and 320 put
    // the second plot at y = 300 in an image 620 high.
    std::vector<int> heights;
    int height = 0;
    for (TimePlot* plot : shown) {
        heights.push_back(std::max(plot->height(), plotMinimumHeight));
        height += heights.back();
    }
    fileio::Problem reason;
    const ImageProblem problem = saveImageFile(
        path, QSize(width, height), windowTitle(),
        [&](QPainter& painter) {
            int y = 0;
            for (std::size_t i = 0; i < shown.size(); ++i) {
                renderPlot(painter, *shown[i], QRectF(0, y, width, heights[i]));
                y += heights[i];
            }
        },
        reason);
    switch (problem) {
    case ImageProblem::None:
        return {};
    case ImageProblem::NotEncoded:
        return QStringLiteral("Не удалось сохранить «%1»: изображение не кодируется.")
            .arg(fileio::excerpt(path));
    // Leaves the switch for the return below, the only outcome whose message uses the file error
    // in reason.
    case ImageProblem::NotWritten:
        break;
    }
    return QStringLiteral("Не удалось сохранить «%1». %2.").arg(fileio::excerpt(path), russianReason(reason));
}

QString PlotsWindow::saveCsv(const QString& path) const
{
    // The shown channels, each followed by its set-point, at every sample of the shown time.
    const std::vector<PlotChannel>& channels = plotChannels();
    std::vector<int> columns;
    for (std::size_t c = 0; c < plots.size(); ++c)
        if (plots[c] && boxes[c]->isChecked()) {
            // With height and power ticked the columns are 0, 23, 7: H, its set-point, then power.
            columns.push_back(int(c));
            if (setPointOf(int(c)) >= 0)
                columns.push_back(setPointOf(int(c)));
        }
    std::string text = "\"t, с\"";
    for (int c : columns) {
        text += ',';
        appendQuoted(text, QString::fromUtf8(channels[std::size_t(c)].title));
    }
    text += '\n';
    double from = 0, to = 0;
    shownRange(from, to);
    const SampleRing& ring = history.ring();
    // Both ends of the range are included. The index is tested before its time is read, and a
    // range without samples leaves a file with the heading row only.
    for (std::size_t i = ring.firstAtOrAfter(from); i < ring.size() && ring.time(i) <= to; ++i) {
        appendNumber(text, ring.time(i));
        for (int c : columns) {
            text += ',';
            appendNumber(text, ring.value(c, i));
        }
        text += '\n';
    }
    const fileio::Problem problem = fileio::writeDocument(path, QByteArray::fromStdString(text));
    if (!problem.isEmpty())
        return QStringLiteral("Не удалось сохранить «%1». %2.")
            .arg(fileio::excerpt(path), russianReason(problem));
    return {};
}
