/*
 * Shows a flight's report as it grows and writes it to a file. Both paths start the same way:
 * LiveReport catches up with the flight, then its report is taken. refresh() spreads that report
 * over the formula, the figures model, the craft's table, the warnings and the lag label, on a
 * timer that runs from showEvent() to hideEvent(); exportTo() writes it as JSON. Widgets are
 * rewritten only where their text differs, which spares layout and repainting. addFlightReport()
 * builds the pieces and ties them to a menu action.
 */
#include "ReportWindow.h"

#include "FileReasons.h"
#include "InputWiring.h"
#include "LiveReport.h"
#include "ReportFiguresModel.h"
#include "safefile.h"
#include "toolwidgets.h"
#include "ui_ReportWindow.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <cmath>
#include <optional>

namespace {

QString fixed(double v, int decimals)
{
    const QString text = QString::number(v, 'f', decimals);
    return text.toDouble() == 0 ? QString::number(0.0, 'f', decimals) : text; // no "-0.00"
}

} // namespace

ReportWindow::ReportWindow(LiveReport& report, EnterInput enterInput, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , ui(new Ui_ReportWindow)
    , figures(new ReportFiguresModel(this))
    , live(report)
{
    ui->setupUi(this);
    // The statistics' start: rows of the catalogue, shaped and wired as every tool window's inputs.
    shapeInputs(*this);
    connectInputs(*this, std::move(enterInput));
    namespace tw = toolwidget;
    formula = formWidget<QLabel>(*this, tw::enduranceFormula);
    figuresView = formWidget<QTableView>(*this, tw::reportFigures);
    craft = formWidget<QTableWidget>(*this, tw::craftFigures);
    warningList = formWidget<QListWidget>(*this, tw::reportWarnings);
    lag = formWidget<QLabel>(*this, tw::reportLag);
    figuresView->setModel(figures);
    // A title row spans both columns. The spans are set once, after setModel(), since the view
    // needs the model's rows to place them and the model does not add or move rows later.
    for (int row = 0; row < figures->rowCount(); ++row)
        if (figures->isGroupRow(row))
            figuresView->setSpan(row, 0, 1, 2);
    figuresView->resizeColumnToContents(0);
    for (QTableView* table : std::initializer_list<QTableView*> {figuresView, craft}) {
        // A read-out, not a sheet: no current cell, rows as high as their text.
        table->setFocusPolicy(Qt::NoFocus);
        // Fixed rows: measuring every row's contents at every refresh costs more than the rest of it.
        table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    }
    timer.setInterval(refreshMs);
    connect(&timer, &QTimer::timeout, this, &ReportWindow::refresh);
    connect(formWidget<QPushButton>(*this, tw::exportReport), &QPushButton::clicked, this,
        &ReportWindow::chooseAndExport);
}

ReportWindow::~ReportWindow()
{
    // Frees only the form's set of pointers; the widgets are the window's children and go with
    // QWidget's destructor.
    delete ui;
}

void ReportWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The timer's first timeout comes a whole interval later, so without this call the window
    // would open on old values.
    refresh();
    timer.start();
}

void ReportWindow::hideEvent(QHideEvent* event)
{
    timer.stop();
    QWidget::hideEvent(event);
}

void ReportWindow::refresh()
{
    live.catchUp();
    const FlightReport r = live.report();
    const SimState& s = live.lastState();

    // With 100.0 Wh and a mean of 200.0 W the formula gives 100 × 3600 / 200 = 1800 s. The result
    // is the report's own, not worked out from the rounded numbers printed beside it; when the
    // report has none, a dash and the reason take its place.
    const QString worked = (QStringLiteral(
        "Время полёта на полной АКБ по энергии:\nT = ёмкость × 3600 / средняя мощность = %1 "
        "Втч × 3600 / %2 Вт = %3")
                                .arg(fixed(r.batteryCapacityWh, 1), fixed(r.meanPowerW, 1),
                                    r.enduranceS ? durationText(*r.enduranceS)
                                                 : QStringLiteral("— (мощность не потреблялась)")));
    if (formula->text() != worked) // a new text lays the wrapped label out anew
        formula->setText(worked);

    figures->setReport(r);

    // The craft as it is now, beside the figures of the flight so far.
    const bool cabled = s.cableConnected;
    // The battery's mass is the pack's when a pack is set, and the plain battery mass otherwise.
    // Without a cable both tensions show a dash, so that no number is read as a measurement.
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("Масса мотора ts (неповоротного), кг"), fixed(s.fixedMotorMass, 3)},
        {QStringLiteral("Масса мотора tk (поворотного), кг"), fixed(s.tiltMotorMass, 3)},
        {QStringLiteral("Масса корпуса, кг"), fixed(s.bodyMass, 3)},
        {QStringLiteral("Масса полезной нагрузки, кг"), fixed(s.payloadMass, 3)},
        {QStringLiteral("Масса АКБ, кг"), fixed(s.batteryPack ? s.batteryPackMass : s.batteryMass, 3)},
        {QStringLiteral("Масса полная, кг"), fixed(s.massTotal, 3)},
        {QStringLiteral("Натяжение кабеля у мачты, Н"),
            cabled ? fixed(s.cableMastTension, 2) : QStringLiteral("—")},
        {QStringLiteral("Натяжение кабеля у аппарата, Н"),
            cabled ? fixed(s.cableTension, 2) : QStringLiteral("—")},
    };
    const int count = int(sizeof rows / sizeof rows[0]);
    QTableWidget* table = craft;
    // When the row count differs, the items are made, which the table then owns, and the height is
    // fixed to the rows plus the frame above and below. Later refreshes find the 8 rows in place
    // and change texts alone; the loop below relies on these items being there.
    if (table->rowCount() != count) {
        table->setRowCount(count);
        for (int i = 0; i < count; ++i) {
            table->setItem(i, 0, new QTableWidgetItem(rows[i].first));
            table->setItem(i, 1, new QTableWidgetItem);
        }
        table->resizeColumnToContents(0);
        table->setFixedHeight(table->verticalHeader()->length() + 2 * table->frameWidth());
    }
    for (int i = 0; i < count; ++i)
        if (table->item(i, 1)->text() != rows[i].second)
            table->item(i, 1)->setText(rows[i].second);

    QStringList warnings;
    for (const FlightWarning& w : r.warnings)
        warnings << QStringLiteral("%1 с — %2: %3")
                        .arg(fixed(w.atS, 2), QLatin1String(warningCode(w.kind)), w.russian);
    if (warnings.isEmpty())
        warnings << QStringLiteral("нет");
    // The list is rebuilt as a whole if its length or one line differs. Otherwise it is left
    // alone, which keeps the selection and the scroll position between refreshes.
    bool same = warningList->count() == warnings.size();
    for (int i = 0; same && i < warnings.size(); ++i)
        same = warningList->item(i)->text() == warnings[i];
    if (!same) {
        warningList->clear();
        warningList->addItems(warnings);
    }
    const QString state
        = live.complete() ? QString() : QStringLiteral("Окно отстало от полёта: часть тактов не учтена.");
    if (lag->text() != state)
        lag->setText(state);
}

QString ReportWindow::exportTo(const QString& path) const
{
    // The window's timer may be stopped or between two timeouts, so the report is brought up to
    // date here too; the file can be newer than the figures on show.
    live.catchUp();
    const fileio::Problem problem = fileio::writeDocument(path, live.report().toJsonText());
    return problem.isEmpty()
        ? QString()
        : QStringLiteral("Не удалось сохранить «%1». %2.").arg(fileio::excerpt(path), russianReason(problem));
}

void ReportWindow::chooseAndExport()
{
    QFileDialog dialog(this, QStringLiteral("Экспорт отчёта"), directory, QStringLiteral("JSON (*.json)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("json"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    // The folder is remembered before the write, so the next dialog opens there even when this
    // save fails.
    directory = QFileInfo(path).absolutePath();
    const QString problem = exportTo(path);
    if (!problem.isEmpty()) {
        auto* box = new QMessageBox(
            QMessageBox::Warning, QStringLiteral("Экспорт отчёта"), problem, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

void addFlightReport(QWidget& window, QAction* plots, Simulation& simulation, EnterInput enterInput)
{
    auto* live = new LiveReport(simulation, &window);
    auto* report = new ReportWindow(*live, std::move(enterInput), &window);
    auto* view = qobject_cast<QMenu*>(plots->associatedWidgets().value(0));
    auto* action = new QAction(QStringLiteral("Отчёт полёта"), &window);
    action->setObjectName(QStringLiteral("actionFlightReport"));
    const QList<QAction*> actions = view->actions();
    const int after = actions.indexOf(plots);
    // value() gives a null action when `plots` is the menu's last, and insertAction() then
    // appends.
    view->insertAction(actions.value(after + 1), action);
    QObject::connect(action, &QAction::triggered, report, [report] {
        report->show();
        report->raise();
        report->activateWindow();
    });
}
