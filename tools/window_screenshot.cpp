// Saves pictures of the simulator's windows in flight, for the README:
//   window_screenshot OUT.png [SECONDS] [DIR]
// It starts the simulation, lets it fly SECONDS (default 4) and grabs the window; with DIR, also the
// plots window (height with its set-point, roll and power over the last 30 s) as DIR/plots.png and the flight
// report as DIR/report.png, both open during the flight, which then climbs to 3 m.
#include "Language.h"
#include "MainWindow.h"
#include "PlotChannels.h"
#include "PlotsWindow.h"
#include "ReportWindow.h"
#include "inputs.h"
#include "panelwidgets.h"
#include "toolwidgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

bool save(QWidget& widget, const QString& path)
{
    if (widget.grab().save(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    setUpWindowLanguage(app); // as the program starts
    QCursor::setPos(0, 0);    // no pointer over a plot, whose cursor would show a read-out
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: window_screenshot OUT.png [SECONDS] [DIR]\n");
        return 2;
    }
    const QString out = args.at(1);
    const int flightMs = int((args.size() > 2 ? args.at(2).toDouble() : 4.0) * 1000);
    const QString dir = args.size() > 3 ? args.at(3) : QString();

    MainWindow window;
    window.show();
    if (!dir.isEmpty()) {
        window.plotsAction()->trigger();
        PlotsWindow* plots = window.plotsWindow();
        plots->resize(900, 640);
        auto* span = plots->findChild<QComboBox*>(QLatin1String(toolwidget::plotSpan));
        span->setCurrentIndex(span->findData(30));
        for (int c = 0; c < int(plotChannels().size()); ++c)
            if (QCheckBox* box = plots->channelBox(c))
                box->setChecked(c == 0 || QByteArray(plotChannels()[std::size_t(c)].title) == "Мощность, Вт"
                    || QByteArray(plotChannels()[std::size_t(c)].title) == "Крен ∠β, °");
        window.findChild<QAction*>(QStringLiteral("actionFlightReport"))->trigger();
        // A climb to 3 m, so the height follows its set-point on the plot.
        window.findChild<QDoubleSpinBox*>(QLatin1String(findInput(QStringLiteral("targetHeight"))->widget))
            ->setValue(3);
    }
    int status = 0;
    QTimer::singleShot(500, &window,
        [&] { window.findChild<QPushButton*>(QLatin1String(panelwidget::startStop))->click(); });
    QTimer::singleShot(500 + flightMs, &window, [&] {
        if (!save(window, out))
            status = 1;
        if (!dir.isEmpty()) {
            window.plotsWindow()->redraw();
            auto* report = window.findChild<ReportWindow*>(QString(), Qt::FindDirectChildrenOnly);
            report->refresh();
            if (!save(*window.plotsWindow(), QDir(dir).filePath(QStringLiteral("plots.png")))
                || !save(*report, QDir(dir).filePath(QStringLiteral("report.png"))))
                status = 1;
        }
        app.quit();
    });
    app.exec();
    return status;
}
