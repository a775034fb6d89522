#include "WindWindow.h"

#include "InputWiring.h"
#include "SharedRecord.h"
#include "inputs.h"
#include "ui_WindWindow.h"

#include <QCheckBox>
#include <QMenu>
#include <QSignalBlocker>

#include <cmath>

WindWindow::WindWindow(SharedRecord& shared, EnterInput enterInput, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , ui(new Ui_WindWindow)
    , record(shared)
{
    ui->setupUi(this);
    // The form's file keeps 15 digits of a double; the box starts at the record's start exactly.
    ui->doubleSpinBoxWindShear->setValue(SimState().windShearExponent);
    // The inputs are rows of the catalogue, wired by the one loop as the panel's are.
    connectInputs(*this, std::move(enterInput));
    // Ticking the hold holds where the craft is (its row takes the position): the point's boxes
    // show what the record now holds.
    connect(ui->checkBoxHold, &QCheckBox::clicked, this, [this](bool on) {
        if (!on)
            return;
        const SimState s = record.snapshot();
        const QSignalBlocker x(ui->doubleSpinBoxHoldX), y(ui->doubleSpinBoxHoldY);
        ui->doubleSpinBoxHoldX->setValue(s.holdX);
        ui->doubleSpinBoxHoldY->setValue(s.holdY);
    });
    refresh.setInterval(refreshMs);
    connect(&refresh, &QTimer::timeout, this, &WindWindow::showReadouts);
    showReadouts();
}

WindWindow::~WindWindow()
{
    delete ui;
}

void WindWindow::showReadouts()
{
    const SimState s = record.snapshot();
    const auto number = [](double v, int decimals) { return QString::number(v, 'f', decimals); };
    const double wind = std::sqrt(s.windX * s.windX + s.windY * s.windY + s.windZ * s.windZ);
    ui->lineEditWindAtCraft->setText(s.windEnabled ? number(wind, 2) : QString());
    ui->lineEditAirspeed->setText(s.windEnabled ? number(s.airspeed, 2) : QString());
    ui->lineEditHoldError->setText(
        s.positionHold && s.stabilizationEnabled ? number(s.holdError, 2) : QString());
}

void WindWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    showReadouts();
    refresh.start();
}

void WindWindow::hideEvent(QHideEvent* event)
{
    refresh.stop();
    QWidget::hideEvent(event);
}

WindWindow* addWindWindow(QMenu* tools, SharedRecord& record, EnterInput enterInput, QWidget* parent)
{
    auto* window = new WindWindow(record, std::move(enterInput), parent);
    QAction* action = tools->addAction(QStringLiteral("Ветер и удержание…"));
    action->setObjectName(QStringLiteral("actionWind"));
    QObject::connect(action, &QAction::triggered, window, [window] {
        window->show();
        window->raise();
        window->activateWindow();
    });
    return window;
}
