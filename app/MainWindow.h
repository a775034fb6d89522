#pragma once

#include "FileCommands.h"
#include "inputpanel.h"

#include <QMainWindow>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class Construct3D;
class QAction;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimeEdit;
class PlotHistory;
class PlotsWindow;
class Simulation;
class Ui_MainWindow;
struct Input;
struct Readout;

// The window: owns the form and drives the simulation it is given (the record, the worker and its
// thread). After the form's set-up every input of the catalogue (control/inputs.h) is connected in
// one loop, by its widget's class; the commands' buttons and the rate box are connected one by one.
class MainWindow : public QMainWindow, public FileCommandsWindow {
    Q_OBJECT

public:
    // The window of `simulation`, which must outlive it; the window stops the simulation's worker as
    // it goes, since the worker reports to it and its view.
    explicit MainWindow(Simulation& simulation, QWidget* parent = nullptr);
    // The same with a simulation of its own.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Simulation& simulation() const override { return sim; }
    // The menu "Файл": parameter sets, flight recording.
    FileCommands& fileCommands() const { return *files; }
    // The battery bar's value, %, as the last refresh left it.
    int batteryBar() const override;

    // The menu bar, built after the form; its actions carry the object names in brackets.
    // "Файл": load and save a parameter set, record the flight (a check item), quit.
    QAction* loadParametersAction() const { return menus.loadParameters; }      // [actionLoadParameters]
    QAction* saveParametersAction() const { return menus.saveParameters; }      // [actionSaveParameters]
    QAction* recordFlightAction() const override { return menus.recordFlight; } // [actionRecordFlight]
    QAction* quitAction() const { return menus.quit; }                          // [actionQuit]
    // "Вид": the plots window, and the camera poses F, T and Home.
    QAction* plotsAction() const { return menus.plots; }           // [actionPlots]
    QAction* showCraftAction() const { return menus.showCraft; }   // [actionShowCraft]
    QAction* showTetherAction() const { return menus.showTether; } // [actionShowTether]
    QAction* homeViewAction() const { return menus.homeView; }     // [actionHomeView]
    // "Инструменты" [menuTools]: the windows of tools add their own actions here.
    QMenu* toolsMenu() const { return menus.tools; }

    // The plots window, made when "Графики" first opens it (nullptr until then), and the history
    // it draws, which every read-out refresh feeds from its snapshot.
    PlotsWindow* plotsWindow() const { return plots; }
    const PlotHistory& plotHistory() const { return *history; }
    PlotHistory& plotHistory() { return *history; } // for filling it ahead, in tests and benchmarks

    // What the inputs hold, a copy taken under the record's lock.
    InputPanel inputPanel() const override;
    QMainWindow& mainWindow() override { return *this; }

signals:
    void Dinamika();

protected:
    // A recording that could not be written asks before the window goes.
    void closeEvent(QCloseEvent* event) override;

public slots:
    void time_HZ(int ms); // telemetry refresh after each tick

private:
    MainWindow(Simulation* simulation, bool owned, QWidget* parent);
    std::unique_ptr<Simulation> ownSimulation; // when the window was made without one
    Simulation& sim;

    struct Menus {
        QAction *loadParameters, *saveParameters, *recordFlight, *quit;
        QAction *plots, *showCraft, *showTether, *homeView;
        QMenu* tools;
    } menus {};
    void buildMenuBar();

    std::unique_ptr<PlotHistory> history;
    PlotsWindow* plots = nullptr; // a child window of this one
    void showPlots();

    // The camera poses of "Вид", written into the camera members under the record's lock.
    void showCraft();
    void showTether();
    void homeView();

    // An input's widget reported a new value: it is entered into the panel under the record's
    // lock (its binding runs unless the panel holds that value already, and so do those of the
    // boxes it clamps or rounds), the boxes it moves make the panel's moves, the view repaints if a
    // binding that ran asks for it, and the other widgets the input is coupled with follow. Never
    // called with the lock held.
    // A value outside the input's accepted range is not entered: the status bar says so.
    void enter(const Input& input, double panelValue);
    static constexpr int refusedInputMs = 15000; // how long the status bar shows a refusal
    bool followMoves(const std::vector<BoxMove>& moves);
    bool showMovedValue(const Input& input, double panelValue);
    void followCoupling(const Input& input, double panelValue);

    // Commands
    void startOrStop();
    void setViewPresetFromBoxes();     // "Задать вид просмотра"
    void setPositionFromBoxes();       // "Задать": position and attitude from the boxes
    void showPositionInBoxes();        // "Получить": the boxes from the record
    void changePhysicsRate(int index); // "Physics HZ:"

    double boxValue(const QWidget* box) const; // a double spin box's value
    QWidget* inputWidget(const char* name) const;
    QWidget* readoutWidget(const char* name) const;

    Ui_MainWindow* ui = nullptr;   // the form; its widgets are children of this window
    FileCommands* files = nullptr; // a child of this window
    Construct3D* view = nullptr;   // the form's 3D view
    QPushButton* startButton = nullptr;
    QComboBox* rateBox = nullptr;
    QLineEdit* tickRate = nullptr;
    QTimeEdit* flightTime = nullptr;
    QProgressBar* battery = nullptr;
    std::array<QDoubleSpinBox*, 12> positionBoxes {}; // dX dY dZ Ax Ay Az Bx By Bz Cx Cy Cz

    // What the inputs hold, kept in step with their widgets; guarded by the record's lock.
    InputPanel panel;

    // The widgets of the read-out table (control/readouts.h), found by name once.
    std::vector<std::pair<const Readout*, QWidget*>> readoutWidgets;
};
