#pragma once

#include "InputWiring.h"

#include <QTimer>
#include <QWidget>

class QDoubleSpinBox;
class QLineEdit;
class QMenu;
class SharedRecord;
class Ui_WindWindow;

// "Ветер и удержание": the wind field (mean wind with its shear, the turbulence, the gust), the
// cable's drag in it and the station keeping, with the live read-outs of the wind at the craft, its
// airspeed and its distance from the hold point. The inputs are rows of the one catalogue; the
// read-outs come from snapshots of the record, never under its lock. Ticking the hold takes the
// craft's present position as the hold point. The form is WindWindow.ui.
class WindWindow : public QWidget {
    Q_OBJECT

public:
    // The read-outs come from snapshots of `record`; every edit of an input goes to `enterInput`,
    // which binds it as the panel binds its own.
    WindWindow(SharedRecord& record, EnterInput enterInput, QWidget* parent = nullptr);
    ~WindWindow() override;

    // The read-outs from a snapshot; the window also does this by itself while it is shown.
    void showReadouts();

    static constexpr int refreshMs = 200; // between read-out refreshes while shown

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Ui_WindWindow* ui = nullptr;
    SharedRecord& record;
    QTimer refresh;
    QLineEdit* windAtCraft = nullptr; // the read-outs
    QLineEdit* airspeed = nullptr;
    QLineEdit* holdError = nullptr;
};

// Builds the window, hidden, as a child of `parent` (so its inputs bind from the start), and the
// tools menu's action [actionWind] that shows it.
WindWindow* addWindWindow(QMenu* tools, SharedRecord& record, EnterInput enterInput, QWidget* parent);
