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
