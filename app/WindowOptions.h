#pragma once

#include <QString>
#include <QStringList>

class MainWindow;

// The window's command line: vintorel [--params FILE] [--record FILE.csv] [--show WINDOW,...] [--start]
// [--help].
// Qt's own options (-platform, -style, ...) are taken by the application object before these.
struct WindowOptions {
    QString paramsPath; // a parameter set to load as "Загрузить параметры…" does
    QString recordPath; // a CSV file to record the flight into from its first tick
    QStringList shown;  // windows to open, by the names of windowsByName (plots, report, tether, ...)
    bool start = false; // press "Запуск"
};

enum class WindowArguments { Run, Help, Bad };

// Reads `arguments` (the program's name first). Help: `text` is the help; Bad: `text` is the one
// line to print on standard error.
WindowArguments parseWindowArguments(const QStringList& arguments, WindowOptions& out, QString& text);

// Does what the options ask, in their order: loads the set (a refused set shows its message and
// the window keeps the defaults), begins the recording, opens the windows, starts the flight.
void applyWindowOptions(MainWindow& window, const WindowOptions& options);
