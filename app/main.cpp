#include "Language.h"
#include "MainWindow.h"
#include "Simulation.h"

#include "WindowOptions.h"

#include <QApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Past a file-size limit (ulimit -f) a recording's write fails with EFBIG, which the window
    // reports, instead of the signal ending the program mid-row.
    std::signal(SIGXFSZ, SIG_IGN);
    // Help and a refused argument need no screen: without one they are answered on the offscreen
    // platform, where the GUI's start would otherwise abort.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QCoreApplication probe(argc, argv);
        WindowOptions ignored;
        QString ignoredText;
        if (parseWindowArguments(probe.arguments(), ignored, ignoredText) != WindowArguments::Run)
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    setUpWindowLanguage(app);
    WindowOptions options;
    QString text;
    switch (parseWindowArguments(app.arguments(), options, text)) {
    case WindowArguments::Help:
        std::fputs(qUtf8Printable(text), stdout);
        return 0;
    case WindowArguments::Bad:
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        return 2;
    case WindowArguments::Run:
        break;
    }
    Simulation simulation; // outlives the window, which stops its worker as it goes
    MainWindow window(simulation);
    window.show();
    applyWindowOptions(window, options);
    return app.exec();
}
