#pragma once

#include <QTimer>
#include <QWidget>

class LiveReport;
class MainWindow;
class ReportFiguresModel;
class Ui_ReportWindow;

// "Отчёт полёта": the window's flight report as it stands, refreshed at most twice a second while
// shown: the energy-based endurance with its formula, every figure of the report by its group (the
// table of report figures gives the rows), the craft's masses and cable tensions at the last tick,
// and every warning with the time it first held. "Экспорт…" writes the JSON that
// `vintorel-sim --report` writes.
class ReportWindow : public QWidget {
    Q_OBJECT

public:
    ReportWindow(LiveReport& report, QWidget* parent);
    ~ReportWindow() override;

    Ui_ReportWindow* ui;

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

    ReportFiguresModel* figures; // the window's child
    LiveReport& live;
    QTimer timer;
    QString directory;
};

// Adds "Отчёт полёта" to the window's menu "Вид" after "Графики", and the report it shows, which
// watches the window's flight from now on.
void addFlightReport(MainWindow& window);
