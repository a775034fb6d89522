#include "MainWindow.h"

#include "CameraPoses.h"
#include "Construct3D.h"
#include "FileCommands.h"
#include "MotorDataWindow.h"
#include "PanelWheel.h"
#include "Physics.h"
#include "PlotChannels.h"
#include "PlotsWindow.h"
#include "Simulation.h"
#include "TetherWindow.h"
#include "commands.h"
#include "inputs.h"
#include "readouts.h"
#include "telemetry.h"
#include "ui_mainwindow.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMenuBar>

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
    // setupUi sets every initial value before it connects the slots by name,
    // so the record keeps its own start values until the user edits a widget.
    ui = new Ui_MainWindow;
    ui->setupUi(this);
    ui->openGLWidget_2->setRecord(&sim.record());
    buildMenuBar();
    addMotorDataAction(toolsMenu(), sim.record(), this);
    addTetherWindow(
        toolsMenu(), sim.record(), [this] { ui->openGLWidget_2->update(); }, this);
    keepTheWheelFromUnfocusedBoxes(ui->centralWidget);

    // The worker's thread runs already; the view repaints once per tick.
    connect(this, &MainWindow::Dinamika, sim.worker(), &Physics::Dinamika);
    connect(sim.worker(), &Physics::time_HZ, this, &MainWindow::time_HZ);
    connect(&sim, &Simulation::ticked, ui->openGLWidget_2, QOverload<>::of(&QWidget::update),
        Qt::QueuedConnection);

    for (const Readout& row : readoutTable()) {
        QWidget* widget = findChild<QWidget*>(QLatin1String(row.widget));
        Q_ASSERT_X(widget, "read-out table", row.widget);
        readoutWidgets.emplace_back(&row, widget);
    }

    files = new FileCommands(this);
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

    // The form keeps its own size below the bar.
    resize(width(), height() + menuBar()->sizeHint().height());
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
    Construct3D* view = ui->openGLWidget_2;
    const double aspect = double(view->width()) / double(std::max(view->height(), 1));
    sim.record().withState([aspect](SimState& s) { applyPose(s, craftPose(s, aspect)); });
    view->update();
}

void MainWindow::showTether()
{
    Construct3D* view = ui->openGLWidget_2;
    const double aspect = double(view->width()) / double(std::max(view->height(), 1));
    sim.record().withState([aspect](SimState& s) { applyPose(s, tetherPose(s, aspect)); });
    view->update();
}

void MainWindow::homeView()
{
    sim.record().withState([](SimState& s) { applyHomePose(s); });
    ui->openGLWidget_2->update();
}

void MainWindow::on_pushButton_clicked()
{
    if (sim.worker()->running) {
        sim.worker()->running = false;
        ui->pushButton->setText(QStringLiteral("Запуск"));
    } else {
        sim.worker()->running = true;
        emit Dinamika();
        ui->pushButton->setText(QStringLiteral("Остановить"));
    }
}

void MainWindow::bind(const char* widget, double panelValue)
{
    const Input* row = findInputForWidget(QLatin1String(widget));
    Q_ASSERT(row);
    sim.record().withState([&](SimState& s) { row->apply(s, panelValue); });
    if (row->repaint)
        ui->openGLWidget_2->update();
}

std::array<QDoubleSpinBox*, 6> MainWindow::dutyBoxes() const
{
    return {ui->doubleSpinBox_29, ui->doubleSpinBox_30, ui->doubleSpinBox_31, ui->doubleSpinBox_32,
        ui->doubleSpinBox_33, ui->doubleSpinBox_34};
}

std::array<QDoubleSpinBox*, 12> MainWindow::positionBoxes() const
{
    return {ui->doubleSpinBox_17, ui->doubleSpinBox_18, ui->doubleSpinBox_19, ui->doubleSpinBox_20,
        ui->doubleSpinBox_21, ui->doubleSpinBox_22, ui->doubleSpinBox_23, ui->doubleSpinBox_24,
        ui->doubleSpinBox_25, ui->doubleSpinBox_26, ui->doubleSpinBox_27, ui->doubleSpinBox_28};
}

// ---- Telemetry ---------------------------------------------------------------

void MainWindow::time_HZ(int ms)
{
    // Everything is read from one copy taken under the lock; the widgets are then
    // written unlocked, since writing "g:" runs its binding, which takes the lock.
    SimState s = sim.record().snapshot();

    if (ms > 0) // the worker always reports at least 1 ms; 0 would divide by zero
        ui->lineEdit_19->setText(QString::number(1000 / ms));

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
        const auto boxes = positionBoxes();
        for (size_t i = 0; i < boxes.size(); ++i)
            boxes[i]->setValue(values[i]);
    }
    ui->timeEdit->setTime(s.flightTime);

    const QTime estimateBefore = s.flightTimeEstimate;
    const int percent = updateBattery(s, ui->progressBar->value());
    if (percent >= 0) {
        // Only this refresh writes the estimate (and the battery change, also in
        // this thread), so handing the new one back cannot overwrite another writer.
        if (s.flightTimeEstimate != estimateBefore) {
            const QTime estimate = s.flightTimeEstimate;
            sim.record().withState([&](SimState& live) { live.flightTimeEstimate = estimate; });
        }
        ui->progressBar->setValue(percent);
        ui->progressBar->setFormat(batteryFormat(s));
    }

    history->record(s);
}

// ---- Commands ----------------------------------------------------------------

void MainWindow::on_pushButton_4_clicked()
{
    const std::array<float, 6> fields {ui->lineEdit->text().toFloat(), ui->lineEdit_2->text().toFloat(),
        ui->lineEdit_3->text().toFloat(), ui->lineEdit_4->text().toFloat(), ui->lineEdit_5->text().toFloat(),
        ui->lineEdit_6->text().toFloat()};
    sim.record().withState([&](SimState& s) { setViewPreset(s, fields); });
    ui->openGLWidget_2->update();
}

void MainWindow::on_pushButton_2_clicked()
{
    PositionBoxes values;
    const auto boxes = positionBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        values[i] = boxes[i]->value();
    sim.record().withState([&](SimState& s) { setPositionAndAttitude(s, values); });
    ui->openGLWidget_2->update();
}

void MainWindow::on_pushButton_6_clicked()
{
    const PositionBoxes values
        = sim.record().withState([](SimState& s) { return positionAndAttitudeBoxes(s); });
    const auto boxes = positionBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setValue(values[i]);
}

void MainWindow::on_pushButton_5_clicked()
{
    sim.record().withState([](SimState& s) { resetLinearVelocity(s); });
}

void MainWindow::on_pushButton_3_clicked()
{
    sim.record().withState([](SimState& s) { resetAngularVelocity(s); });
}

void MainWindow::on_pushButton_10_clicked()
{
    sim.record().withState([](SimState& s) { replaceBattery(s); });
    ui->openGLWidget_2->update();
}

void MainWindow::on_comboBox_currentIndexChanged(const QString& text)
{
    // The panel is read first and the whole rescale happens under one lock, so
    // no tick ever sees a record that is half in the old rate and half in the new.
    const RateChangeInputs in {
        {ui->doubleSpinBox->value(), ui->doubleSpinBox_2->value(), ui->doubleSpinBox_3->value()},
        {ui->doubleSpinBox_45->value(), ui->doubleSpinBox_46->value(), ui->doubleSpinBox_47->value()},
        {ui->doubleSpinBox_7->value(), ui->doubleSpinBox_8->value(), ui->doubleSpinBox_9->value()},
        {ui->doubleSpinBox_48->value(), ui->doubleSpinBox_49->value(), ui->doubleSpinBox_50->value()},
        ui->doubleSpinBox_13->value(),
        ui->doubleSpinBox_53->value(),
        ui->doubleSpinBox_58->value(),
    };
    const int newRate = text.toInt();
    sim.record().withState([&](SimState& s) { changePhysicsRate(s, newRate, in); });
}

// ---- Input bindings --------------------------------------------------------
// One line each: the conversion lives in the table row of the widget.
// clang-format off

void MainWindow::on_doubleSpinBox_30_valueChanged(double v) { bind("doubleSpinBox_30", v); }
void MainWindow::on_doubleSpinBox_29_valueChanged(double v) { bind("doubleSpinBox_29", v); }
void MainWindow::on_doubleSpinBox_31_valueChanged(double v) { bind("doubleSpinBox_31", v); }
void MainWindow::on_doubleSpinBox_32_valueChanged(double v) { bind("doubleSpinBox_32", v); }
void MainWindow::on_doubleSpinBox_33_valueChanged(double v) { bind("doubleSpinBox_33", v); }
void MainWindow::on_doubleSpinBox_34_valueChanged(double v) { bind("doubleSpinBox_34", v); }
void MainWindow::on_doubleSpinBox_52_valueChanged(double v) { bind("doubleSpinBox_52", v); }
void MainWindow::on_doubleSpinBox_35_valueChanged(double v) { bind("doubleSpinBox_35", v); }
void MainWindow::on_doubleSpinBox_36_valueChanged(double v) { bind("doubleSpinBox_36", v); }
void MainWindow::on_doubleSpinBox_37_valueChanged(double v) { bind("doubleSpinBox_37", v); }
void MainWindow::on_doubleSpinBox_44_valueChanged(double v) { bind("doubleSpinBox_44", v); }
void MainWindow::on_doubleSpinBox_60_valueChanged(double v) { bind("doubleSpinBox_60", v); }
void MainWindow::on_doubleSpinBox_121_valueChanged(double v) { bind("doubleSpinBox_121", v); }
void MainWindow::on_doubleSpinBox_123_valueChanged(double v) { bind("doubleSpinBox_123", v); }
void MainWindow::on_doubleSpinBox_61_valueChanged(double v) { bind("doubleSpinBox_61", v); }
void MainWindow::on_doubleSpinBox_55_valueChanged(double v) { bind("doubleSpinBox_55", v); }
void MainWindow::on_doubleSpinBox_56_valueChanged(double v) { bind("doubleSpinBox_56", v); }
void MainWindow::on_doubleSpinBox_57_valueChanged(double v) { bind("doubleSpinBox_57", v); }
void MainWindow::on_doubleSpinBox_59_valueChanged(double v) { bind("doubleSpinBox_59", v); }
void MainWindow::on_doubleSpinBox_70_valueChanged(double v) { bind("doubleSpinBox_70", v); }
void MainWindow::on_doubleSpinBox_69_valueChanged(double v) { bind("doubleSpinBox_69", v); }
void MainWindow::on_doubleSpinBox_71_valueChanged(double v) { bind("doubleSpinBox_71", v); }
void MainWindow::on_doubleSpinBox_72_valueChanged(double v) { bind("doubleSpinBox_72", v); }
void MainWindow::on_doubleSpinBox_73_valueChanged(double v) { bind("doubleSpinBox_73", v); }
void MainWindow::on_doubleSpinBox_67_valueChanged(double v) { bind("doubleSpinBox_67", v); }
void MainWindow::on_doubleSpinBox_79_valueChanged(double v) { bind("doubleSpinBox_79", v); }
void MainWindow::on_doubleSpinBox_77_valueChanged(double v) { bind("doubleSpinBox_77", v); }
void MainWindow::on_doubleSpinBox_96_valueChanged(double v) { bind("doubleSpinBox_96", v); }
void MainWindow::on_doubleSpinBox_97_valueChanged(double v) { bind("doubleSpinBox_97", v); }
void MainWindow::on_doubleSpinBox_98_valueChanged(double v) { bind("doubleSpinBox_98", v); }
void MainWindow::on_doubleSpinBox_131_valueChanged(double v) { bind("doubleSpinBox_131", v); }
void MainWindow::on_doubleSpinBox_132_valueChanged(double v) { bind("doubleSpinBox_132", v); }
void MainWindow::on_spinBox_7_valueChanged(int v) { bind("spinBox_7", v); }
void MainWindow::on_spinBox_9_valueChanged(int v) { bind("spinBox_9", v); }
void MainWindow::on_spinBox_2_valueChanged(int v) { bind("spinBox_2", v); }
void MainWindow::on_spinBox_3_valueChanged(int v) { bind("spinBox_3", v); }
void MainWindow::on_doubleSpinBox_45_valueChanged(double v) { bind("doubleSpinBox_45", v); }
void MainWindow::on_doubleSpinBox_46_valueChanged(double v) { bind("doubleSpinBox_46", v); }
void MainWindow::on_doubleSpinBox_47_valueChanged(double v) { bind("doubleSpinBox_47", v); }
void MainWindow::on_doubleSpinBox_48_valueChanged(double v) { bind("doubleSpinBox_48", v); }
void MainWindow::on_doubleSpinBox_49_valueChanged(double v) { bind("doubleSpinBox_49", v); }
void MainWindow::on_doubleSpinBox_50_valueChanged(double v) { bind("doubleSpinBox_50", v); }
void MainWindow::on_doubleSpinBox_13_valueChanged(double v) { bind("doubleSpinBox_13", v); }
void MainWindow::on_lineEdit_7_textChanged(const QString& text) { bind("lineEdit_7", text.toDouble()); }
void MainWindow::on_lineEdit_8_textChanged(const QString& text) { bind("lineEdit_8", text.toDouble()); }
void MainWindow::on_lineEdit_9_textChanged(const QString& text) { bind("lineEdit_9", text.toDouble()); }
void MainWindow::on_lineEdit_10_textChanged(const QString& text) { bind("lineEdit_10", text.toDouble()); }
void MainWindow::on_lineEdit_11_textChanged(const QString& text) { bind("lineEdit_11", text.toDouble()); }
void MainWindow::on_lineEdit_12_textChanged(const QString& text) { bind("lineEdit_12", text.toDouble()); }
void MainWindow::on_lineEdit_13_textChanged(const QString& text) { bind("lineEdit_13", text.toDouble()); }
void MainWindow::on_lineEdit_14_textChanged(const QString& text) { bind("lineEdit_14", text.toDouble()); }
void MainWindow::on_lineEdit_15_textChanged(const QString& text) { bind("lineEdit_15", text.toDouble()); }
void MainWindow::on_lineEdit_16_textChanged(const QString& text) { bind("lineEdit_16", text.toDouble()); }
void MainWindow::on_lineEdit_17_textChanged(const QString& text) { bind("lineEdit_17", text.toDouble()); }
void MainWindow::on_lineEdit_18_textChanged(const QString& text) { bind("lineEdit_18", text.toDouble()); }
void MainWindow::on_lineEdit_39_textChanged(const QString& text) { bind("lineEdit_39", text.toDouble()); }
void MainWindow::on_lineEdit_38_textChanged(const QString& text) { bind("lineEdit_38", text.toDouble()); }
void MainWindow::on_lineEdit_40_textChanged(const QString& text) { bind("lineEdit_40", text.toDouble()); }
void MainWindow::on_lineEdit_41_textChanged(const QString& text) { bind("lineEdit_41", text.toDouble()); }
void MainWindow::on_checkBox_2_clicked(bool checked) { bind("checkBox_2", checked); }
void MainWindow::on_checkBox_3_clicked(bool checked) { bind("checkBox_3", checked); }
void MainWindow::on_checkBox_10_clicked(bool checked) { bind("checkBox_10", checked); }
void MainWindow::on_checkBox_15_clicked(bool checked) { bind("checkBox_15", checked); }
void MainWindow::on_spinBox_12_valueChanged(int v) { bind("spinBox_12", v); }
void MainWindow::on_doubleSpinBox_42_valueChanged(double v) { bind("doubleSpinBox_42", v); }
void MainWindow::on_doubleSpinBox_43_valueChanged(double v) { bind("doubleSpinBox_43", v); }
void MainWindow::on_doubleSpinBox_63_valueChanged(double v) { bind("doubleSpinBox_63", v); }
void MainWindow::on_doubleSpinBox_64_valueChanged(double v) { bind("doubleSpinBox_64", v); }
void MainWindow::on_doubleSpinBox_65_valueChanged(double v) { bind("doubleSpinBox_65", v); }
void MainWindow::on_doubleSpinBox_74_valueChanged(double v) { bind("doubleSpinBox_74", v); }
void MainWindow::on_doubleSpinBox_41_valueChanged(double v) { bind("doubleSpinBox_41", v); }
void MainWindow::on_spinBox_valueChanged(int v) { bind("spinBox", v); }
void MainWindow::on_doubleSpinBox_53_valueChanged(double v) { bind("doubleSpinBox_53", v); }
void MainWindow::on_checkBox_clicked(bool checked) { bind("checkBox", checked); }
void MainWindow::on_checkBox_11_clicked(bool checked) { bind("checkBox_11", checked); }
// clang-format on

// Motors on/off: the duty box is usable only while its motor is switched on.
void MainWindow::on_checkBox_4_clicked(bool checked)
{
    ui->doubleSpinBox_30->setEnabled(checked);
    bind("checkBox_4", checked);
}

void MainWindow::on_checkBox_7_clicked(bool checked)
{
    ui->doubleSpinBox_29->setEnabled(checked);
    bind("checkBox_7", checked);
}

void MainWindow::on_checkBox_8_clicked(bool checked)
{
    ui->doubleSpinBox_31->setEnabled(checked);
    bind("checkBox_8", checked);
}

void MainWindow::on_checkBox_9_clicked(bool checked)
{
    ui->doubleSpinBox_32->setEnabled(checked);
    bind("checkBox_9", checked);
}

void MainWindow::on_checkBox_5_clicked(bool checked)
{
    ui->doubleSpinBox_33->setEnabled(checked);
    bind("checkBox_5", checked);
}

void MainWindow::on_checkBox_6_clicked(bool checked)
{
    ui->doubleSpinBox_34->setEnabled(checked);
    bind("checkBox_6", checked);
}

// The duty boxes follow the ESC limits. A box whose value falls outside is clamped
// by Qt and reports the new value, which its own binding then stores.
void MainWindow::on_doubleSpinBox_38_valueChanged(double v)
{
    bind("doubleSpinBox_38", v);
    for (QDoubleSpinBox* box : dutyBoxes())
        box->setMinimum(v);
}

void MainWindow::on_doubleSpinBox_39_valueChanged(double v)
{
    bind("doubleSpinBox_39", v);
    for (QDoubleSpinBox* box : dutyBoxes())
        box->setMaximum(v);
}

// The duty and ESC boxes show as many decimals as the controller's step needs.
void MainWindow::on_doubleSpinBox_40_valueChanged(double v)
{
    bind("doubleSpinBox_40", v);
    const int decimals = dutyDecimals(v);
    for (QDoubleSpinBox* box : dutyBoxes())
        box->setDecimals(decimals);
    ui->doubleSpinBox_38->setDecimals(decimals);
    ui->doubleSpinBox_39->setDecimals(decimals);
}

void MainWindow::on_dial_valueChanged(int v)
{
    bind("dial", v);
    ui->spinBox_4->setValue(v);
}
