// Saves a picture of the simulator's window in flight, for the README:
//   window_screenshot OUT.png [SECONDS]
// It starts the simulation, lets it fly SECONDS (default 4) and grabs the window.
#include "MainWindow.h"
#include "panelwidgets.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: window_screenshot OUT.png [SECONDS]\n");
        return 2;
    }
    const QString out = args.at(1);
    const int flightMs = int((args.size() > 2 ? args.at(2).toDouble() : 4.0) * 1000);

    MainWindow window;
    window.show();
    int status = 0;
    QTimer::singleShot(500, &window,
        [&] { window.findChild<QPushButton*>(QLatin1String(panelwidget::startStop))->click(); });
    QTimer::singleShot(500 + flightMs, &window, [&] {
        if (!window.grab().save(out)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
            status = 1;
        }
        app.quit();
    });
    app.exec();
    return status;
}
