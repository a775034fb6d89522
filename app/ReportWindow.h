#pragma once

#include "InputWiring.h"

#include <QTimer>
#include <QWidget>

class LiveReport;
class QAction;
class QLabel;
class QListWidget;
class QTableView;
class QTableWidget;
class ReportFiguresModel;
class Simulation;
class Ui_ReportWindow;

// "Отчёт полёта": the window's flight report as it stands, refreshed at most twice a second while
// shown: the energy-based endurance with its formula, every figure of the report by its group (the
// table of report figures gives the rows), the craft's masses and cable tensions at the last tick,
// and every warning with the time it first held and its meaning in Russian. "Экспорт…" writes the
// JSON that `vintorel-sim --report` writes. Where the hold's and the wind's statistics begin is an
// input of the flight (its rows of the catalogue, as `--stats-from` sets them for the runner).
class ReportWindow : public QWidget {
    Q_OBJECT

public:
    // Every edit of an input goes to `enterInput`, which binds it as the panel binds its own.
    ReportWindow(LiveReport& report, EnterInput enterInput, QWidget* parent);
    ~ReportWindow() override;

    // Brings the report up to the last tick and shows it; the window does this by itself every
    // refreshMs while shown.
    void refresh();
    // Writes the report's JSON to `path`; an empty string or the message for the user.
    QString exportTo(const QString& path) const;

    static constexpr int refreshMs = 500;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void chooseAndExport();

    Ui_ReportWindow* ui;
    ReportFiguresModel* figures;       // the window's child
    QLabel* formula = nullptr;         // the form's widgets the window writes, resolved once
    QTableView* figuresView = nullptr; // shows `figures`
    QTableWidget* craft = nullptr;
    QListWidget* warningList = nullptr;
    QLabel* lag = nullptr;
    LiveReport& live;
    QTimer timer;
    QString directory;
};

// Adds "Отчёт полёта" to the menu of `plots` ("Вид") after it, and the report it shows, a child
// window of `window` (built hidden, so its inputs bind from the start) that watches `simulation`'s
// flight from now on.
void addFlightReport(QWidget& window, QAction* plots, Simulation& simulation, EnterInput enterInput);
