#pragma once

#include "motorfit.h"

#include <QWidget>

#include <vector>

class FitPlot;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;
class SharedRecord;
class Ui_MotorDataWindow;

// Thrust-stand data against the motor model: each quantity's measured points, its fitted cubic and
// the cubic in use now, with the residuals. "Применить" types the fitted coefficients into the
// panel's line edits, so they reach the record through their bindings like any edit. The form is
// MotorDataWindow.ui; the fit runs here in the GUI thread on the file's data, the record is only
// read through snapshots.
class MotorDataWindow : public QWidget {
    Q_OBJECT

public:
    // `panel` holds the coefficient line edits (the main window); `record` is the one it binds to.
    MotorDataWindow(SharedRecord& record, QWidget* panel, QWidget* parent = nullptr);
    ~MotorDataWindow() override;

    // Reads and fits a stand file and shows it. A refused file is shown in a message box and
    // changes nothing, the fit shown before included; then false.
    bool loadStandFile(const QString& path);
    // The fitted coefficients into the panel's line edits; quantities the file lacks keep theirs.
    void applyFit();

    const std::vector<motordata::QuantityFit>& fits() const { return fitted; }

private:
    void chooseStandFile();
    void showFits();
    void showCurrentCurves(); // also whenever a coefficient line edit changes

    Ui_MotorDataWindow* ui = nullptr;
    SharedRecord& record;
    QWidget* panel;
    QLabel* standFile = nullptr; // the widgets, resolved once
    QPushButton* applyFitButton = nullptr;
    QTableWidget* fitFigures = nullptr;
    FitPlot* plots[motordata::quantityCount] = {}; // in motordata::Quantity's order
    std::vector<motordata::QuantityFit> fitted;
    QString lastDirectory;
};

// Adds "Данные моторов…" [actionMotorData] to the tools menu; it opens the one motor-data window
// of `panel`, a child of it.
void addMotorDataAction(QMenu* tools, SharedRecord& record, QWidget* panel);
