#pragma once

#include <QMainWindow>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class FileCommands;
class QAction;
class QDoubleSpinBox;
class QMenu;
class PlotHistory;
class PlotsWindow;
class Simulation;
class Ui_MainWindow;
struct Readout;

// The window: owns the form and drives the simulation it is given (the record, the worker and its
// thread). Its slots are connected by name at the end of the form's set-up; each parameter slot
// forwards the widget's value to its row of the catalogue of inputs (control/inputs.h).
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // The window of `simulation`, which must outlive it; the window stops the simulation's worker as
    // it goes, since the worker reports to it and its view.
    explicit MainWindow(Simulation& simulation, QWidget* parent = nullptr);
    // The same with a simulation of its own.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Simulation& simulation() const { return sim; }

    Ui_MainWindow* ui = nullptr;   // the form; its widgets are children of this window
    FileCommands* files = nullptr; // the menu "Файл": parameter sets, flight recording

    // The menu bar, built after the form; its actions carry the object names in brackets.
    // "Файл": load and save a parameter set, record the flight (a check item), quit.
    QAction* loadParametersAction() const { return menus.loadParameters; } // [actionLoadParameters]
    QAction* saveParametersAction() const { return menus.saveParameters; } // [actionSaveParameters]
    QAction* recordFlightAction() const { return menus.recordFlight; }     // [actionRecordFlight]
    QAction* quitAction() const { return menus.quit; }                     // [actionQuit]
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

signals:
    void Dinamika();

protected:
    // A recording that could not be written asks before the window goes.
    void closeEvent(QCloseEvent* event) override;

public slots:
    void on_pushButton_clicked(); // start / stop
    void time_HZ(int ms);         // telemetry refresh after each tick

    // Commands
    void on_pushButton_4_clicked();  // "Задать вид просмотра"
    void on_pushButton_2_clicked();  // "Задать": position and attitude from the boxes
    void on_pushButton_6_clicked();  // "Получить": the boxes from the record
    void on_pushButton_5_clicked();  // "Обнулить скорость", linear
    void on_pushButton_3_clicked();  // "Обнулить скорость", angular
    void on_pushButton_10_clicked(); // "Замена АКБ"
    void on_comboBox_currentIndexChanged(const QString& text); // "Physics HZ:"

    // Motor duties
    void on_doubleSpinBox_30_valueChanged(double v);
    void on_doubleSpinBox_29_valueChanged(double v);
    void on_doubleSpinBox_31_valueChanged(double v);
    void on_doubleSpinBox_32_valueChanged(double v);
    void on_doubleSpinBox_33_valueChanged(double v);
    void on_doubleSpinBox_34_valueChanged(double v);
    // Plain copies
    void on_doubleSpinBox_52_valueChanged(double v);
    void on_doubleSpinBox_35_valueChanged(double v);
    void on_doubleSpinBox_36_valueChanged(double v);
    void on_doubleSpinBox_37_valueChanged(double v);
    void on_doubleSpinBox_44_valueChanged(double v);
    void on_doubleSpinBox_60_valueChanged(double v);
    void on_doubleSpinBox_121_valueChanged(double v);
    void on_doubleSpinBox_123_valueChanged(double v);
    void on_doubleSpinBox_61_valueChanged(double v);
    void on_doubleSpinBox_55_valueChanged(double v);
    void on_doubleSpinBox_56_valueChanged(double v);
    void on_doubleSpinBox_57_valueChanged(double v);
    void on_doubleSpinBox_59_valueChanged(double v);
    void on_doubleSpinBox_70_valueChanged(double v);
    void on_doubleSpinBox_69_valueChanged(double v);
    void on_doubleSpinBox_71_valueChanged(double v);
    void on_doubleSpinBox_72_valueChanged(double v);
    void on_doubleSpinBox_73_valueChanged(double v);
    void on_doubleSpinBox_67_valueChanged(double v);
    void on_doubleSpinBox_79_valueChanged(double v);
    void on_doubleSpinBox_77_valueChanged(double v);
    void on_doubleSpinBox_96_valueChanged(double v);
    void on_doubleSpinBox_97_valueChanged(double v);
    void on_doubleSpinBox_98_valueChanged(double v);
    void on_doubleSpinBox_131_valueChanged(double v);
    void on_doubleSpinBox_132_valueChanged(double v);
    // Integer boxes
    void on_spinBox_7_valueChanged(int v);
    void on_spinBox_9_valueChanged(int v);
    void on_spinBox_2_valueChanged(int v);
    void on_spinBox_3_valueChanged(int v);
    // SI accelerations and gravity
    void on_doubleSpinBox_45_valueChanged(double v);
    void on_doubleSpinBox_46_valueChanged(double v);
    void on_doubleSpinBox_47_valueChanged(double v);
    void on_doubleSpinBox_48_valueChanged(double v);
    void on_doubleSpinBox_49_valueChanged(double v);
    void on_doubleSpinBox_50_valueChanged(double v);
    void on_doubleSpinBox_13_valueChanged(double v);
    // Motor regression coefficients
    void on_lineEdit_7_textChanged(const QString& text);
    void on_lineEdit_8_textChanged(const QString& text);
    void on_lineEdit_9_textChanged(const QString& text);
    void on_lineEdit_10_textChanged(const QString& text);
    void on_lineEdit_11_textChanged(const QString& text);
    void on_lineEdit_12_textChanged(const QString& text);
    void on_lineEdit_13_textChanged(const QString& text);
    void on_lineEdit_14_textChanged(const QString& text);
    void on_lineEdit_15_textChanged(const QString& text);
    void on_lineEdit_16_textChanged(const QString& text);
    void on_lineEdit_17_textChanged(const QString& text);
    void on_lineEdit_18_textChanged(const QString& text);
    void on_lineEdit_39_textChanged(const QString& text);
    void on_lineEdit_38_textChanged(const QString& text);
    void on_lineEdit_40_textChanged(const QString& text);
    void on_lineEdit_41_textChanged(const QString& text);
    // Switches
    void on_checkBox_2_clicked(bool checked);
    void on_checkBox_3_clicked(bool checked);
    void on_checkBox_10_clicked(bool checked);
    void on_checkBox_15_clicked(bool checked);
    // Motors on/off, each enabling its duty box
    void on_checkBox_4_clicked(bool checked);
    void on_checkBox_7_clicked(bool checked);
    void on_checkBox_8_clicked(bool checked);
    void on_checkBox_9_clicked(bool checked);
    void on_checkBox_5_clicked(bool checked);
    void on_checkBox_6_clicked(bool checked);
    // Derived members and side effects
    void on_spinBox_12_valueChanged(int v);
    void on_doubleSpinBox_42_valueChanged(double v);
    void on_doubleSpinBox_43_valueChanged(double v);
    void on_doubleSpinBox_63_valueChanged(double v);
    void on_doubleSpinBox_64_valueChanged(double v);
    void on_doubleSpinBox_65_valueChanged(double v);
    void on_doubleSpinBox_74_valueChanged(double v);
    void on_doubleSpinBox_41_valueChanged(double v);
    void on_spinBox_valueChanged(int v);
    void on_doubleSpinBox_38_valueChanged(double v); // also the duty boxes' minimum
    void on_doubleSpinBox_39_valueChanged(double v); // also the duty boxes' maximum
    void on_doubleSpinBox_40_valueChanged(double v); // also the duty and ESC boxes' decimals
    void on_dial_valueChanged(int v);                // also its mirror box
    void on_doubleSpinBox_53_valueChanged(double v);
    void on_checkBox_clicked(bool checked);
    void on_checkBox_11_clicked(bool checked);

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

    // Applies the table row of `widget` under the record's lock, then repaints the
    // view if the row asks for it. Never called with the lock held.
    void bind(const char* widget, double panelValue);

    std::array<QDoubleSpinBox*, 6> dutyBoxes() const; // doubleSpinBox_29 … _34: tk1 tk2 ts11 ts12 ts21 ts22
    std::array<QDoubleSpinBox*, 12> positionBoxes() const; // dX dY dZ Ax Ay Az Bx By Bz Cx Cy Cz

    // The widgets of the read-out table (control/readouts.h), found by name once.
    std::vector<std::pair<const Readout*, QWidget*>> readoutWidgets;
};
