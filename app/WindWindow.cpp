/*
 * Shows live figures of wind, airspeed and hold error beside the inputs that shape them, and adds
 * the menu action that opens the window. Edits go out through enterInput; the figures come back in
 * a snapshot of the record, taken by a timer that runs only between the show and hide events. The
 * form has to be set up before its fields can be found by name.
 */
#include "WindWindow.h"

#include "InputWiring.h"
#include "SharedRecord.h"
#include "inputs.h"
#include "toolwidgets.h"
#include "ui_WindWindow.h"

#include <QLineEdit>
#include <QMenu>

#include <cmath>

WindWindow::WindWindow(SharedRecord& shared, EnterInput enterInput, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , ui(new Ui_WindWindow)
    , record(shared)
{
    ui->setupUi(this);
    // The inputs take their ranges, decimals and start values from their declarations.
    shapeInputs(*this);
    // The inputs are rows of the catalogue, wired by the one loop as the panel's are.
    connectInputs(*this, std::move(enterInput));
    // The names and types must match the form: findChild gives null otherwise, and showReadouts
    // below uses all three pointers unchecked.
    windAtCraft = findChild<QLineEdit*>(QLatin1String(toolwidget::windAtCraft));
    airspeed = findChild<QLineEdit*>(QLatin1String(toolwidget::airspeed));
    holdError = findChild<QLineEdit*>(QLatin1String(toolwidget::holdError));
    refresh.setInterval(refreshMs);
    connect(&refresh, &QTimer::timeout, this, &WindWindow::showReadouts);
    showReadouts();
}

WindWindow::~WindWindow()
{
    // The form's widgets are children of the window and go with it; only the plain Ui object needs
    // deleting.
    delete ui;
}

void WindWindow::showReadouts()
{
    const SimState s = record.snapshot();
    const auto number = [](double v, int decimals) { return QString::number(v, 'f', decimals); };
    const double wind = std::sqrt(s.windX * s.windX + s.windY * s.windY + s.windZ * s.windZ);
    // Blank rather than zero while the wind is off; a wind of (3, 4, 0) reads 5.00.
    windAtCraft->setText(s.windEnabled ? number(wind, 2) : QString());
    airspeed->setText(s.windEnabled ? number(s.airspeed, 2) : QString());
    holdError->setText(s.positionHold && s.stabilizationEnabled ? number(s.holdError, 2) : QString());
}

void WindWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The timer first fires a whole interval after its start, so old figures are replaced here.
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
    // With the window as context, the connection ends when the window is destroyed, so the
    // captured pointer is not used afterwards.
    QObject::connect(action, &QAction::triggered, window, [window] {
        window->show();
        window->raise();
        window->activateWindow();
    });
    return window;
}
