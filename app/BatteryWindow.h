#pragma once

#include "InputWiring.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class SharedRecord;
class Ui_BatteryWindow;

// "Аккумулятор": the battery pack of cells (its curve, cells, RC pair, assembly and reserve), the
// motors' nominal voltage, and the pack's live read-outs: voltages, current, C-rate, charge and the
// time to the reserve at the present power. The inputs are rows of the one binding table; the
// read-outs are computed from snapshots of the record, never under its lock. The form is
// BatteryWindow.ui.
class BatteryWindow : public QWidget {
    Q_OBJECT

public:
    // Each input's new value goes to `enterInput`, which binds it as the panel binds its own.
    BatteryWindow(SharedRecord& record, EnterInput enterInput, QWidget* parent = nullptr);
    ~BatteryWindow() override;

    // The read-outs from a snapshot; the window also does this by itself while it is shown.
    void showReadouts();

    // Reads a curve file and makes it the pack's curve; the problem, naming the line, or empty. A
    // refused file changes nothing.
    QString loadCurve(const QString& path);
    // The curve file in use, as named; empty when none was read.
    const QString& curveFile() const { return curvePath; }

    static constexpr int refreshMs = 200; // between read-out refreshes while shown

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void chooseCurveFile();

    Ui_BatteryWindow* ui = nullptr;
    SharedRecord& record;
    QTimer refresh;
    QString curvePath;
    QSpinBox* chemistry = nullptr; // the input a read curve file sets
    QLineEdit* packMass = nullptr; // the read-outs
    QLineEdit* packEnergy = nullptr;
    QLineEdit* openVoltage = nullptr;
    QLineEdit* voltage = nullptr;
    QLineEdit* current = nullptr;
    QLineEdit* cRate = nullptr;
    QLineEdit* stateOfCharge = nullptr;
    QLineEdit* loss = nullptr;
    QLineEdit* timeToReserve = nullptr;
    QLabel* curveInUse = nullptr; // the curve flown, red when a file's is missing
    QLabel* packFault = nullptr;  // the brownout or the cut-off, shown only then
};

// Builds the battery window, hidden, as a child of `parent` (so its inputs bind from the start), and
// the tools menu's action [actionBattery] that shows it.
BatteryWindow* addBatteryWindow(QMenu* tools, SharedRecord& record, EnterInput enterInput, QWidget* parent);
