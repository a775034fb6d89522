/*
 * Shows the battery pack's inputs and its live read-outs in a tool window. A changed input goes to
 * the callback given at construction and then redraws the read-outs; a timer redraws them too
 * while the window is shown. Each redraw works from one snapshot of the record, so the figures on
 * screen belong to the same moment. A curve file is read in full before it is stored in the record
 * under its lock, and the chemistry input is switched to it after that.
 */
#include "BatteryWindow.h"

#include "FileReasons.h"
#include "InputWiring.h"
#include "SharedRecord.h"
#include "battery.h"
#include "batterycurve.h"
#include "inputs.h"
#include "report.h"
#include "toolwidgets.h"
#include "ui_BatteryWindow.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

namespace {

QString number(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

} // namespace

BatteryWindow::BatteryWindow(SharedRecord& shared, EnterInput enterInput, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , ui(new Ui_BatteryWindow)
    , record(shared)
{
    // setupUi comes first because the later lookups find the widgets it creates. Shaping goes
    // before connecting, so the start values are not sent to `enterInput` as if the user had typed
    // them.
    ui->setupUi(this);
    // The inputs take their ranges, decimals and start values from their declarations.
    shapeInputs(*this);
    // The inputs are rows of the catalogue, wired by the one loop as the panel's are.
    connectInputs(*this, [this, enter = std::move(enterInput)](const Input& input, double v) {
        enter(input, v);
        // The read-out pointers are still null when this is connected, so no input may change
        // until the lookups below are done.
        showReadouts();
    });
    namespace tw = toolwidget;
    chemistry = qobject_cast<QSpinBox*>(inputWidget(*this, *findInput(QStringLiteral("batteryChemistry"))));
    Q_ASSERT(chemistry);
    packMass = formWidget<QLineEdit>(*this, tw::packMass);
    packEnergy = formWidget<QLineEdit>(*this, tw::packEnergy);
    openVoltage = formWidget<QLineEdit>(*this, tw::packOpenVoltage);
    voltage = formWidget<QLineEdit>(*this, tw::packVoltage);
    current = formWidget<QLineEdit>(*this, tw::packCurrent);
    cRate = formWidget<QLineEdit>(*this, tw::packCRate);
    stateOfCharge = formWidget<QLineEdit>(*this, tw::packStateOfCharge);
    loss = formWidget<QLineEdit>(*this, tw::packLoss);
    timeToReserve = formWidget<QLineEdit>(*this, tw::packTimeToReserve);
    curveInUse = formWidget<QLabel>(*this, tw::curveInUse);
    packFault = formWidget<QLabel>(*this, tw::packFault);
    connect(formWidget<QPushButton>(*this, tw::curveFileButton), &QPushButton::clicked, this,
        &BatteryWindow::chooseCurveFile);
    // Only set up here: showEvent starts the timer and hideEvent stops it, so a hidden window
    // costs no redraws.
    refresh.setInterval(refreshMs);
    connect(&refresh, &QTimer::timeout, this, &BatteryWindow::showReadouts);
    showReadouts();
}

BatteryWindow::~BatteryWindow()
{
    // Frees only the object that holds the widget pointers; the widgets are children of this
    // window and go with it.
    delete ui;
}

void BatteryWindow::showReadouts()
{
    const SimState s = record.snapshot();
    const PackRatings pack = packRatings(s);
    // What the inputs make of the pack shows always; the electrics only while the pack is on.
    packMass->setText(number(pack.massKg, 3));
    packEnergy->setText(number(packEnergyWh(s), 1));
    const bool on = s.batteryPack;
    // Blanks the field while the pack is off, rather than leaving its last figure there.
    const auto show = [on](QLineEdit* edit, const QString& text) { edit->setText(on ? text : QString()); };
    show(openVoltage, number(s.batteryOpenVoltage, 2));
    show(voltage, number(s.batteryVoltage, 2));
    show(current, number(s.batteryCurrent, 1));
    show(cRate, number(s.batteryCRate, 2));
    show(stateOfCharge, number(s.batteryStateOfCharge, 1));
    show(loss, number(s.batteryLoss, 1));
    // In watts: 22 V at 10 A is 220 W. The reserve is tested first, so secondsAtPower is asked
    // only with charge above the reserve and power above 0; an idle pack above its reserve keeps
    // the dash.
    const double power = s.batteryVoltage * s.batteryCurrent;
    QString toReserve = QStringLiteral("—");
    if (s.batteryStateOfCharge <= s.batteryReserve)
        toReserve = QStringLiteral("резерв");
    else if (power > 0)
        toReserve = durationText(secondsAtPower(s, s.batteryStateOfCharge, s.batteryReserve, power));
    show(timeToReserve, toReserve);
    // The chemistry from a file without one flies the built-in NMC curve in its place: said in red.
    const bool curveMissing = s.batteryChemistry == userChemistry && s.batteryCurvePoints < 2;
    if (s.batteryChemistry == userChemistry)
        curveInUse->setText(curveMissing
                ? QStringLiteral("Файл кривой не загружен: расчёт идёт по кривой Li-ion NMC. Выберите «Файл "
                                 "кривой…»")
                : QStringLiteral("%1: %2 точек")
                      .arg(QFileInfo(curvePath).fileName())
                      .arg(s.batteryCurvePoints));
    else
        curveInUse->setText(
            s.batteryChemistry == 1 ? QStringLiteral("LiPo") : QStringLiteral("Li-ion NMC (21700)"));
    // The empty sheet takes the red off again once a curve is present.
    curveInUse->setStyleSheet(curveMissing ? QStringLiteral("color: red;") : QString());
    const bool brownout = on && s.batteryBrownout;
    const bool cutOff = on && s.batteryCutOff;
    packFault->setText(cutOff ? QStringLiteral(
                           "Сборка отключена (напряжение ниже отсечки или заряд исчерпан): моторы от неё не "
                           "питаются до замены АКБ")
                              : QStringLiteral("Сборка не отдаёт требуемую мощность (P > U²/4R)"));
    // With neither flag set the label still holds the brownout text, so its visibility alone
    // decides whether a fault is reported. With both set, the cut-off text wins.
    packFault->setVisible(brownout || cutOff);
    voltage->setStyleSheet(
        on && s.batteryVoltage < pack.cutoffVoltage ? QStringLiteral("color: red;") : QString());
}

QString BatteryWindow::loadCurve(const QString& path)
{
    CellTable table;
    const CurveProblem problem = readBatteryCurve(path, table);
    if (!problem.isEmpty())
        return russianReason(problem);
    // Points and path are in place before the chemistry changes, because setValue can run the
    // input callback and its redraw at once.
    record.withState([&](SimState& s) { storeBatteryCurve(s, table); });
    curvePath = path;
    chemistry->setValue(userChemistry);
    // setValue sends no signal when the chemistry is already userChemistry, as when a second file
    // is loaded, so the redraw is called here too.
    showReadouts();
    return {};
}

void BatteryWindow::chooseCurveFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Кривая напряжения элемента"),
        QString(), QStringLiteral("CSV (*.csv);;Все файлы (*)"));
    if (path.isEmpty())
        return;
    const QString problem = loadCurve(path);
    if (!problem.isEmpty())
        QMessageBox::warning(this, QStringLiteral("Кривая не загружена"), problem);
}

void BatteryWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Redraws at once, or the old figures would stay for the first 200 ms.
    showReadouts();
    refresh.start();
}

void BatteryWindow::hideEvent(QHideEvent* event)
{
    refresh.stop();
    QWidget::hideEvent(event);
}

BatteryWindow* addBatteryWindow(QMenu* tools, SharedRecord& record, EnterInput enterInput, QWidget* parent)
{
    auto* window = new BatteryWindow(record, std::move(enterInput), parent);
    QAction* action = tools->addAction(QStringLiteral("Аккумулятор…"));
    action->setObjectName(QStringLiteral("actionBattery"));
    // The window is the connection's context, so the action stops calling the lambda once the
    // window is destroyed.
    QObject::connect(action, &QAction::triggered, window, [window] {
        window->show();
        window->raise();
        window->activateWindow();
    });
    return window;
}
