#include "MainWindow.h"

#include "BatteryWindow.h"
#include "CameraPoses.h"
#include "Construct3D.h"
#include "FileCommands.h"
#include "InputWiring.h"
#include "MotorDataWindow.h"
#include "PanelWheel.h"
#include "Physics.h"
#include "PlotChannels.h"
#include "PlotsWindow.h"
#include "ReportWindow.h"
#include "Simulation.h"
#include "TetherWindow.h"
#include "WindWindow.h"
#include "commands.h"
#include "inputs.h"
#include "panelwidgets.h"
#include "readouts.h"
#include "telemetry.h"
#include "ui_mainwindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimeEdit>

MainWindow::MainWindow(QWidget* parent)
    : MainWindow(new Simulation, true, parent)
{ }

MainWindow::MainWindow(Simulation& simulation, QWidget* parent)
    : MainWindow(&simulation, false, parent)
{ }

MainWindow::MainWindow(Simulation* simulation, bool owned, QWidget* parent)
    : QMainWindow(parent)
    , ownSimulation(owned ? simulation : nullptr)
    , sim(*simulation)
    , history(std::make_unique<PlotHistory>())
{
    // The inputs are connected after setupUi has set every initial value, so the record keeps its
    // own start values until the user edits a widget.
    ui = new Ui_MainWindow;
    ui->setupUi(this);
    view = findChild<Construct3D*>(QLatin1String(panelwidget::view));
    startButton = findChild<QPushButton*>(QLatin1String(panelwidget::startStop));
    rateBox = findChild<QComboBox*>(QLatin1String(panelwidget::physicsRate));
    tickRate = findChild<QLineEdit*>(QLatin1String(panelwidget::tickRate));
    flightTime = findChild<QTimeEdit*>(QLatin1String(panelwidget::flightTime));
    battery = findChild<QProgressBar*>(QLatin1String(panelwidget::battery));
    for (std::size_t i = 0; i < positionBoxes.size(); ++i)
        positionBoxes[i] = findChild<QDoubleSpinBox*>(QLatin1String(panelwidget::positionBoxes[i]));

    view->setRecord(&sim.record());
    buildMenuBar();
    addFlightReport(*this, plotsAction(), sim, [this](const Input& input, double v) { enter(input, v); });
    addMotorDataAction(toolsMenu(), sim.record(), this);
    addTetherWindow(
        toolsMenu(), sim.record(), [this](const Input& input, double v) { enter(input, v); }, this);
    addBatteryWindow(
        toolsMenu(), sim.record(), [this](const Input& input, double v) { enter(input, v); }, this);
    addWindWindow(
        toolsMenu(), sim.record(), [this](const Input& input, double v) { enter(input, v); }, this);
    keepTheWheelFromUnfocusedBoxes(centralWidget());
    // The dial's mirror box is a display of the course, not an input: it takes no focus and shows
    // no frame or field, so nothing invites typing into it.
    auto* courseShown
        = findChild<QSpinBox*>(QLatin1String(findInput(QStringLiteral("targetCourseDeg"))->partner));
    courseShown->setFocusPolicy(Qt::NoFocus);
    courseShown->setFrame(false);
    QPalette display = courseShown->palette();
    display.setColor(QPalette::Base, display.color(QPalette::Window));
    courseShown->setPalette(display);

    // The worker's thread runs already; the view repaints once per tick.
    connect(this, &MainWindow::Dinamika, sim.worker(), &Physics::Dinamika);
    connect(sim.worker(), &Physics::time_HZ, this, &MainWindow::time_HZ);
    connect(&sim, &Simulation::ticked, view, QOverload<>::of(&QWidget::update), Qt::QueuedConnection);

    connectInputs(*this, [this](const Input& input, double v) { enter(input, v); });
    const auto button = [this](const char* name) { return findChild<QPushButton*>(QLatin1String(name)); };
    connect(startButton, &QPushButton::clicked, this, &MainWindow::startOrStop);
    connect(
        button(panelwidget::setViewPreset), &QPushButton::clicked, this, &MainWindow::setViewPresetFromBoxes);
    connect(button(panelwidget::setPosition), &QPushButton::clicked, this, &MainWindow::setPositionFromBoxes);
    connect(button(panelwidget::getPosition), &QPushButton::clicked, this, &MainWindow::showPositionInBoxes);
    connect(button(panelwidget::resetLinearVelocity), &QPushButton::clicked, this,
        [this] { sim.record().withState([](SimState& s) { resetLinearVelocity(s); }); });
    connect(button(panelwidget::resetAngularVelocity), &QPushButton::clicked, this,
        [this] { sim.record().withState([](SimState& s) { resetAngularVelocity(s); }); });
    connect(button(panelwidget::replaceBattery), &QPushButton::clicked, this, [this] {
        sim.record().withState([](SimState& s) { replaceBattery(s); });
        view->update();
    });
    connect(
        rateBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MainWindow::changePhysicsRate);

    for (const Readout& row : readoutTable())
        readoutWidgets.emplace_back(&row, readoutWidget(row.name));

    files = new FileCommands(*this);
    connect(menus.loadParameters, &QAction::triggered, files, &FileCommands::chooseAndLoad);
    connect(menus.saveParameters, &QAction::triggered, files, &FileCommands::chooseAndSave);
    connect(menus.recordFlight, &QAction::triggered, files, &FileCommands::recordFlightTriggered);
}

MainWindow::~MainWindow()
{
    // The worker must be out of its loop before the window and its view, which
    // it reports to, are destroyed.
    sim.shutdown();
    files->closeRecording(); // every row is in: the file is complete
    delete ui;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (files->confirmClose())
        event->accept();
    else
        event->ignore();
}

void MainWindow::buildMenuBar()
{
    const auto action = [this](QMenu* menu, const QString& text, const char* name) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        // Also the window's own action, so its shortcut works wherever the focus is in it, the view
        // included.
        addAction(a);
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
    file->setObjectName(QStringLiteral("menuFile"));
    menus.loadParameters = action(file, QStringLiteral("Загрузить параметры…"), "actionLoadParameters");
    menus.saveParameters = action(file, QStringLiteral("Сохранить параметры…"), "actionSaveParameters");
    menus.recordFlight = action(file, QStringLiteral("Записывать полёт…"), "actionRecordFlight");
    menus.recordFlight->setCheckable(true);
    file->addSeparator();
    menus.quit = action(file, QStringLiteral("Выход"), "actionQuit");
    menus.quit->setShortcut(QKeySequence::Quit);

    QMenu* view = menuBar()->addMenu(QStringLiteral("Вид"));
    view->setObjectName(QStringLiteral("menuView"));
    menus.plots = action(view, QStringLiteral("Графики"), "actionPlots");
    view->addSeparator();
    menus.showCraft = action(view, QStringLiteral("Показать аппарат"), "actionShowCraft");
    menus.showCraft->setShortcut(Qt::Key_F);
    menus.showTether = action(view, QStringLiteral("Показать привязь"), "actionShowTether");
    menus.showTether->setShortcut(Qt::Key_T);
    menus.homeView = action(view, QStringLiteral("Исходный вид"), "actionHomeView");
    menus.homeView->setShortcut(Qt::Key_Home);

    menus.tools = menuBar()->addMenu(QStringLiteral("Инструменты"));
    menus.tools->setObjectName(QStringLiteral("menuTools"));

    connect(menus.quit, &QAction::triggered, this, &QWidget::close);
    connect(menus.plots, &QAction::triggered, this, &MainWindow::showPlots);
    connect(menus.showCraft, &QAction::triggered, this, &MainWindow::showCraft);
    connect(menus.showTether, &QAction::triggered, this, &MainWindow::showTether);
    connect(menus.homeView, &QAction::triggered, this, &MainWindow::homeView);

    // The form keeps its own size between the menu bar and the status bar, which confirms loads,
    // saves and the tools' "Применить".
    resize(width(), height() + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
}

void MainWindow::showPlots()
{
    if (!plots)
        plots = new PlotsWindow(*history, this);
    plots->show();
    plots->raise();
    plots->activateWindow();
}

void MainWindow::showCraft()
{
    const double aspect = double(view->width()) / double(std::max(view->height(), 1));
    view->changeCamera(
        [aspect](SimState& s, ViewState& input) { applyPose(s, input, craftPose(s, aspect)); });
}

void MainWindow::showTether()
{
    const double aspect = double(view->width()) / double(std::max(view->height(), 1));
    view->changeCamera(
        [aspect](SimState& s, ViewState& input) { applyPose(s, input, tetherPose(s, aspect)); });
}

void MainWindow::homeView()
{
    view->changeCamera([](SimState& s, ViewState& input) { applyHomePose(s, input); });
}

int MainWindow::batteryBar() const
{
    return battery->value();
}

QWidget* MainWindow::inputWidget(const char* name) const
{
    const Input* input = findInput(QLatin1String(name));
    Q_ASSERT_X(input, "inputWidget", name);
    return ::inputWidget(*this, *input);
}

QWidget* MainWindow::readoutWidget(const char* name) const
{
    const Readout* row = findReadout(QLatin1String(name));
    Q_ASSERT_X(row, "readoutWidget", name);
    QWidget* widget = findChild<QWidget*>(QLatin1String(row->widget));
    Q_ASSERT_X(widget, "read-out table", row->widget);
    return widget;
}

double MainWindow::boxValue(const QWidget* box) const
{
    return static_cast<const QDoubleSpinBox*>(box)->value();
}

// ---- Inputs --------------------------------------------------------------------

InputPanel MainWindow::inputPanel() const
{
    return sim.record().withState([this](const SimState&) { return panel; });
}

void MainWindow::enter(const Input& input, double panelValue)
{
    std::vector<BoxMove> moves;
    bool refused = false;
    sim.record().withState([&](SimState& s) {
        refused = panel.refuses(input, panelValue);
        panel.set(input, panelValue, s, &moves);
    });
    // The box keeps what was typed; the flight keeps its last sound value, and says so.
    if (refused) {
        statusBar()->showMessage(refusedInputMessage(input, panelValue), refusedInputMs);
        return;
    }
    const bool repaint = followMoves(moves);
    if (input.repaint || repaint)
        view->update();
    followCoupling(input, panelValue);
}

// The panel has entered what the boxes an input moves report, under the same lock as the input
// itself; the boxes now make the same moves, each clamping and rounding its own value, quietly, so
// that nothing is entered twice. Returns whether a box that asks for a repaint took a new value.
bool MainWindow::followMoves(const std::vector<BoxMove>& moves)
{
    bool repaint = false;
    for (const BoxMove& m : moves) {
        if (m.what == BoxMove::Value) {
            repaint = showMovedValue(*m.box, m.to) || repaint;
            continue;
        }
        auto* box = static_cast<QDoubleSpinBox*>(::inputWidget(*this, *m.box));
        const QSignalBlocker quiet(box);
        const double before = box->value();
        switch (m.what) {
        case BoxMove::Minimum:
            box->setMinimum(m.to);
            break;
        case BoxMove::Maximum:
            box->setMaximum(m.to);
            break;
        case BoxMove::Decimals:
            box->setDecimals(int(m.to));
            break;
        case BoxMove::Value:
            break;
        }
        repaint = repaint || (m.box->repaint && box->value() != before);
    }
    return repaint;
}

// A box whose member another input's binding wrote, on this window or a tool window, shows the new
// value quietly, as the panel now holds it. Returns whether it asks for a repaint.
bool MainWindow::showMovedValue(const Input& input, double panelValue)
{
    QWidget* widget = findChild<QWidget*>(QLatin1String(input.widget));
    const QSignalBlocker quiet(widget);
    if (auto* box = qobject_cast<QDoubleSpinBox*>(widget))
        box->setValue(panelValue);
    else if (auto* whole = qobject_cast<QSpinBox*>(widget))
        whole->setValue(int(panelValue));
    else if (auto* check = qobject_cast<QCheckBox*>(widget))
        check->setChecked(panelValue != 0);
    else
        Q_ASSERT_X(false, "showMovedValue", input.name);
    return input.repaint;
}

// The widgets an input moves besides its own member and the boxes the panel moves.
void MainWindow::followCoupling(const Input& input, double panelValue)
{
    switch (input.coupling) {
    case InputCoupling::MotorSwitch:
        // The duty box is usable only while its motor is switched on.
        inputWidget(input.partner)->setEnabled(panelValue != 0);
        break;
    case InputCoupling::Mirrored:
        findChild<QSpinBox*>(QLatin1String(input.partner))->setValue(int(panelValue));
        break;
    default:
        break;
    }
}

// ---- Telemetry ---------------------------------------------------------------

void MainWindow::time_HZ(int ms)
{
    // Everything is read from one copy taken under the lock; the widgets are then
    // written unlocked, since writing "g:" runs its binding, which takes the lock.
    SimState s = sim.record().snapshot();

    if (ms > 0) // the worker always reports at least 1 ms; 0 would divide by zero
        tickRate->setText(QString::number(1000 / ms));

    // The cable page keeps its last values while the cable is off.
    for (const auto& [row, widget] : readoutWidgets) {
        if (row->whileCabled && !s.cableConnected)
            continue;
        const double value = readoutValue(*row, s);
        if (auto* box = qobject_cast<QDoubleSpinBox*>(widget))
            box->setValue(value);
        else
            static_cast<QLineEdit*>(widget)->setText(QString::number(value, 'g', 6));
    }

    if (s.onlineReadout) {
        const PositionBoxes values = positionAndAttitudeBoxes(s);
        for (size_t i = 0; i < positionBoxes.size(); ++i)
            positionBoxes[i]->setValue(values[i]);
    }
    flightTime->setTime(s.flightTime);

    const QTime estimateBefore = s.flightTimeEstimate;
    const int percent = updateBattery(s, battery->value());
    if (percent >= 0) {
        // Only this refresh writes the estimate (and the battery change, also in
        // this thread), so handing the new one back cannot overwrite another writer.
        if (s.flightTimeEstimate != estimateBefore) {
            const QTime estimate = s.flightTimeEstimate;
            sim.record().withState([&](SimState& live) { live.flightTimeEstimate = estimate; });
        }
        battery->setValue(percent);
        battery->setFormat(batteryFormat(s));
    }

    history->record(s);
}

// ---- Commands ----------------------------------------------------------------

void MainWindow::startOrStop()
{
    if (sim.worker()->running) {
        sim.worker()->running = false;
        startButton->setText(QStringLiteral("Запуск"));
    } else {
        sim.worker()->running = true;
        emit Dinamika();
        startButton->setText(QStringLiteral("Остановить"));
    }
}

void MainWindow::setViewPresetFromBoxes()
{
    // The camera's read-out fields, as typed over.
    const auto field
        = [this](const char* name) { return static_cast<QLineEdit*>(readoutWidget(name))->text().toFloat(); };
    const std::array<float, 6> fields {field("viewAngleX"), field("viewAngleY"), field("viewAngleZ"),
        field("viewShiftX"), field("viewShiftY"), field("viewShiftZ")};
    sim.record().withState([&](SimState& s) { setViewPreset(s, fields); });
    view->update();
}

void MainWindow::setPositionFromBoxes()
{
    PositionBoxes values;
    for (size_t i = 0; i < positionBoxes.size(); ++i)
        values[i] = positionBoxes[i]->value();
    sim.record().withState([&](SimState& s) { setPositionAndAttitude(s, values); });
    view->update();
}

void MainWindow::showPositionInBoxes()
{
    const PositionBoxes values
        = sim.record().withState([](SimState& s) { return positionAndAttitudeBoxes(s); });
    for (size_t i = 0; i < positionBoxes.size(); ++i)
        positionBoxes[i]->setValue(values[i]);
}

void MainWindow::changePhysicsRate(int index)
{
    // The panel is read first and the whole rescale happens under one lock, so
    // no tick ever sees a record that is half in the old rate and half in the new.
    const auto shown = [this](const char* name) { return boxValue(readoutWidget(name)); };
    // What the panel holds is what its boxes hold, less a value it refused (a "g:" of 1e6 typed).
    const InputPanel held = inputPanel();
    const auto typed = [&held](const char* name) { return held.value(*findInput(QLatin1String(name))); };
    const RateChangeInputs in {
        {shown("bodyVelocityX"), shown("bodyVelocityY"), shown("bodyVelocityZ")},
        {typed("accelAddX"), typed("accelAddY"), typed("accelAddZ")},
        {shown("angVelX"), shown("angVelY"), shown("angVelZ")},
        {typed("angAccelAddX"), typed("angAccelAddY"), typed("angAccelAddZ")},
        typed("gravity"),
        typed("targetSpeed"),
        shown("tiltDeflection"),
    };
    const int newRate = rateBox->itemText(index).toInt();
    sim.record().withState([&](SimState& s) { ::changePhysicsRate(s, newRate, in); });
}
