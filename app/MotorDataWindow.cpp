/*
 * Fits cubics to a motor stand's CSV measurements, compares them with the cubics the record flies
 * on, and carries the fitted coefficients into the panel's line edits. A chosen file is parsed and
 * fitted first; only an accepted result replaces the held fits, from which the table and plots are
 * then redrawn. Applying writes text into the panel's boxes rather than into the record, so the
 * values take the same route as typed ones. The boxes' text changes then bring back the current
 * curves, drawn from a fresh snapshot.
 */
#include "MotorDataWindow.h"

#include "InputWiring.h"
#include "SharedRecord.h"
#include "inputs.h"
#include "motor_model.h"
#include "parameterset.h"
#include "toolwidgets.h"
#include "ui_MotorDataWindow.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>

#include <algorithm>

using motordata::Cubic;
using motordata::Quantity;
using motordata::QuantityFit;

namespace {

// Both ends are included, so 121 points make 120 equal steps.
constexpr int curveSamples = 121;

// The order matters: showFits reaches a coefficient's column as K3 + e and blanks a missing
// quantity's row by running from Points to RSquared.
enum Column { Sources, Points, K3, K2, K1, K0, Rms, Largest, RSquared };

// Element 0 is the coefficient shown under K3 and element 3 the one under K0. The name must be in
// the input catalogue, since the row is returned by reference.
const Input& coefficientRow(Quantity q, int element)
{
    const Input* row = findInput(motordata::coefficientName(q, element));
    Q_ASSERT(row);
    return *row;
}

// Power leaves the switch and shares the final return, so every path returns a cubic without a
// default label.
Cubic currentCubic(const SimState& s, Quantity q)
{
    switch (q) {
    case Quantity::Lift:
        return s.liftPoly;
    case Quantity::Torque:
        return s.torquePoly;
    case Quantity::PropSpeed:
        return s.propSpeedPoly;
    case Quantity::Power:
        break;
    }
    return s.powerPoly;
}

// From 1000 to 1600, sample 0 lies at 1000, sample 60 at 1300 and sample 120 at 1600. The division
// is in floating point because the product before it is a double.
QVector<QPointF> sampled(const Cubic& k, double from, double to)
{
    QVector<QPointF> line;
    line.reserve(curveSamples);
    for (int i = 0; i < curveSamples; ++i) {
        const double x = from + (to - from) * i / (curveSamples - 1);
        line.append({x, motorCubic(k, x)});
    }
    return line;
}

} // namespace

MotorDataWindow::MotorDataWindow(SharedRecord& sharedRecord, QWidget* coefficientPanel, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , record(sharedRecord)
    , panel(coefficientPanel)
{
    ui = new Ui_MotorDataWindow;
    ui->setupUi(this);
    namespace tw = toolwidget;
    standFile = formWidget<QLabel>(*this, tw::standFile);
    applyFitButton = formWidget<QPushButton>(*this, tw::applyFitButton);
    fitFigures = formWidget<QTableWidget>(*this, tw::fitFigures);
    // A quantity's number is at once its plot's index and its row in the table.
    for (int q = 0; q < motordata::quantityCount; ++q)
        plots[q] = formWidget<FitPlot>(*this, tw::fitPlots[q]);
    connect(formWidget<QPushButton>(*this, tw::standFileButton), &QPushButton::clicked, this,
        &MotorDataWindow::chooseStandFile);
    connect(applyFitButton, &QPushButton::clicked, this, &MotorDataWindow::applyFit);
    fitFigures->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    fitFigures->horizontalHeader()->setStretchLastSection(true);
    for (int q = 0; q < motordata::quantityCount; ++q) {
        for (int e = 0; e < 4; ++e) {
            auto* edit = panel->findChild<QLineEdit*>(QLatin1String(coefficientRow(Quantity(q), e).widget));
            Q_ASSERT(edit);
            // Qt runs slots in the order they were connected. The window is built on the action's
            // first trigger, after the main window has wired its inputs, so the record already
            // holds the new value when this slot takes its snapshot.
            connect(edit, &QLineEdit::textChanged, this, &MotorDataWindow::showCurrentCurves);
        }
    }
    // With nothing loaded yet, this disables the apply button and draws the current curves alone.
    showFits();
}

MotorDataWindow::~MotorDataWindow()
{
    delete ui;
}

void MotorDataWindow::chooseStandFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Данные стенда"), lastDirectory,
        QStringLiteral("Таблицы CSV (*.csv);;Все файлы (*)"));
    if (path.isEmpty())
        return;
    // Remembered even if the file is then refused, so the next dialog opens in the same place.
    lastDirectory = QFileInfo(path).absolutePath();
    loadStandFile(path);
}

bool MotorDataWindow::loadStandFile(const QString& path)
{
    // Fitted into a local first: a refused file leaves the earlier fits, label and plots as they
    // were.
    std::vector<QuantityFit> fits;
    const QString problem = motordata::fitStandFile(path, fits, nullptr, motordata::Language::Russian);
    if (!problem.isEmpty()) {
        // Not modal on the event loop, so the window stays as it was behind the message.
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Данные стенда"),
            QStringLiteral("Файл стенда не принят, ничего не изменено."), QMessageBox::Ok, this);
        box->setInformativeText(problem);
        // open() returns at once, so the box has to outlive this call and deletes itself when
        // closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return false;
    }
    fitted = std::move(fits);
    standFile->setText(QFileInfo(path).fileName());
    standFile->setToolTip(QFileInfo(path).absoluteFilePath());
    showFits();
    return true;
}

// Quantities the file lacks keep their coefficients on the panel.
void MotorDataWindow::applyFit()
{
    // The shortest text that reads back as the same double, so the record gets the fitted value
    // exactly, and a saved parameter set holds the text the box shows.
    for (const QuantityFit& f : fitted) {
        for (int e = 0; e < 4; ++e) {
            auto* edit
                = panel->findChild<QLineEdit*>(QLatin1String(coefficientRow(f.series.quantity, e).widget));
            edit->setText(valueText(f.fit.coefficients[e], InputKind::Number));
        }
    }
    if (auto* main = qobject_cast<QMainWindow*>(panel->window()); main && !fitted.empty())
        main->statusBar()->showMessage(
            QStringLiteral("Применено: коэффициенты моторов из «%1» перенесены на панель")
                .arg(standFile->text()),
            10000);
}

void MotorDataWindow::showFits()
{
    for (int q = 0; q < motordata::quantityCount; ++q) {
        const auto f = std::find_if(
            fitted.begin(), fitted.end(), [q](const QuantityFit& x) { return int(x.series.quantity) == q; });
        auto set = [&](int column, const QString& text) {
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(
                column == Sources ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it replaces.
            fitFigures->setItem(q, column, item);
        };
        if (f == fitted.end()) {
            plots[q]->setMeasured({}, {});
            plots[q]->setFitted({});
            set(Sources, fitted.empty() ? QString() : QStringLiteral("нет в файле"));
            for (int c = Points; c <= RSquared; ++c)
                set(c, {});
            continue;
        }
        const motordata::Series& s = f->series;
        QVector<QPointF> points, residuals;
        // Duties, values and residuals run in parallel, one entry per measured point.
        for (size_t i = 0; i < s.duty.size(); ++i) {
            points.append({s.duty[i], s.value[i]});
            residuals.append({s.duty[i], f->fit.residuals[i]});
        }
        plots[q]->setMeasured(points, residuals);
        // The duties need not be sorted, but there must be at least one. The fitted curve stops at
        // the measured range instead of extrapolating.
        const auto [lo, hi] = std::minmax_element(s.duty.begin(), s.duty.end());
        plots[q]->setFitted(sampled(f->fit.coefficients, *lo, *hi));

        const QString unit = plots[q]->unit();
        set(Sources, s.source);
        set(Points, QString::number(s.duty.size()));
        // Ten digits are for reading only; applyFit takes the coefficients from the fit itself.
        for (int e = 0; e < 4; ++e)
            set(K3 + e, QString::number(f->fit.coefficients[e], 'g', 10));
        set(Rms, QStringLiteral("%1 %2").arg(f->fit.rmsResidual, 0, 'g', 4).arg(unit));
        set(Largest,
            QStringLiteral("%1 %2 при %3")
                .arg(f->fit.largestResidual, 0, 'g', 4)
                .arg(unit)
                .arg(f->fit.largestAtDuty, 0, 'g', 6));
        set(RSquared, QString::number(f->fit.rSquared, 'f', 6));
    }
    applyFitButton->setEnabled(!fitted.empty());
    showCurrentCurves();
}

void MotorDataWindow::showCurrentCurves()
{
    // One snapshot serves all the plots, so their curves belong to the same moment of the record.
    const SimState s = record.snapshot();
    for (int q = 0; q < motordata::quantityCount; ++q) {
        // Over the ESC's duty range, widened to the measured duties.
        double lo = std::min(s.escDutyMin, s.escDutyMax);
        // Taking min and max accepts the two limits in either order. With limits 1000 and 2000 and
        // measured duties 950 to 1800, the curve runs from 950 to 2000.
        double hi = std::max(s.escDutyMin, s.escDutyMax);
        for (const QuantityFit& f : fitted) {
            if (int(f.series.quantity) != q)
                continue;
            const auto [a, b] = std::minmax_element(f.series.duty.begin(), f.series.duty.end());
            lo = std::min(lo, *a);
            hi = std::max(hi, *b);
        }
        plots[q]->setCurrent(sampled(currentCubic(s, Quantity(q)), lo, hi));
    }
}

void addMotorDataAction(QMenu* tools, SharedRecord& record, QWidget* panel)
{
    QAction* action = tools->addAction(QStringLiteral("Данные моторов…"));
    action->setObjectName(QStringLiteral("actionMotorData"));
    // The window is made on first use as the panel's direct child and found again by type
    // afterwards, so reopening it keeps the loaded fits. The record is captured by reference and
    // must outlive the panel's connection.
    QObject::connect(action, &QAction::triggered, panel, [&record, panel] {
        auto* window = panel->findChild<MotorDataWindow*>(QString(), Qt::FindDirectChildrenOnly);
        if (!window)
            window = new MotorDataWindow(record, panel, panel);
        window->show();
        window->raise();
        window->activateWindow();
    });
}
