#pragma once

#include "InputWiring.h"
#include "station_envelope.h"

#include <QFutureWatcher>
#include <QTimer>
#include <QWidget>

#include <functional>

class HeatMapPlot;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class SharedRecord;
class Ui_TetherWindow;

// "Привязь и питание": the cable model (the free catenary, or the physical cable that lies on the
// ground), the tether's electrics, their live read-outs, and the envelope of positions where the craft
// can hold station as a heat map for the current parameters. The inputs are rows of the catalogue of
// inputs; the read-outs and the envelope are computed from snapshots of the record, never under its lock.
// The form is TetherWindow.ui.
class TetherWindow : public QWidget {
    Q_OBJECT

public:
    // The read-outs and the envelope come from snapshots of `record`; every edit of an input goes to
    // `enterInput`, which binds it as the panel binds its own.
    TetherWindow(SharedRecord& record, EnterInput enterInput, QWidget* parent = nullptr);
    ~TetherWindow() override;

    // The read-outs from a snapshot, and the craft's mark on the envelope; the window also does this
    // by itself while it is shown, and redraws the envelope redrawDelayMs after an input changed.
    void showReadouts();
    // The envelope for the record's parameters now, drawn as the heat map of the chosen field.
    void refreshEnvelope();
    const tether::Envelope& envelope() const { return shown; }
    // The largest wind per station, for the same record as envelope(), on a coarser grid: computed
    // off the GUI thread (some hundred trims a cell), and only while that field is shown; empty
    // until the first is done.
    const tether::Envelope& windEnvelope() const { return windShown; }

    static constexpr int refreshMs = 200;      // between read-out refreshes while shown
    static constexpr int redrawDelayMs = 600;  // after the last change of an input, the envelope anew
    static constexpr int envelopeColumns = 81; // spans from the mast foot to the cable's length
    static constexpr int envelopeRows = 61;    // heights from the ground to the mast top plus the length
    static constexpr int windColumns = 21;     // the same span for the largest wind, coarser
    static constexpr int windRows = 16;        // the same heights for the largest wind, coarser

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void drawEnvelope();
    // The largest wind for the record the envelope shown was computed for, on a worker thread.
    void startWindEnvelope();
    void windEnvelopeDone();
    // Every input of the catalogue as the record holds it: what the envelope was computed for.
    std::vector<double> inputsOf(const SimState& s) const;

    Ui_TetherWindow* ui = nullptr;
    SharedRecord& record;
    QLineEdit* groundLength = nullptr; // the read-outs
    QLineEdit* current = nullptr;
    QLineEdit* craftVoltage = nullptr;
    QLineEdit* loss = nullptr;
    QLineEdit* groundPower = nullptr;
    QLineEdit* efficiency = nullptr;
    QLabel* brownoutNote = nullptr;
    QComboBox* fieldChoice = nullptr; // the envelope's field, in listedFields' order
    HeatMapPlot* map = nullptr;
    QTimer refresh;
    QTimer redrawSoon; // single shot, restarted by every change of an input
    tether::Envelope shown;
    std::vector<double> shownFor; // the inputs of the envelope shown
    SimState shownState;          // the snapshot the envelope shown was computed from
    tether::Envelope windShown;
    std::vector<double> windFor;     // the inputs of windShown
    std::vector<double> windWorkFor; // the inputs of the one being computed
    QFutureWatcher<tether::Envelope> windWork;
    std::vector<double> seen; // the inputs at the last read-out refresh
};

// Builds the tether window, hidden, as a child of `parent` (so its inputs bind from the start), and
// the tools menu's action [actionTether] that shows it.
TetherWindow* addTetherWindow(QMenu* tools, SharedRecord& record, EnterInput enterInput, QWidget* parent);
