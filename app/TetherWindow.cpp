/*
 * Shows the tether's read-outs and a map of one chosen quantity over the distance from the mast
 * foot and the height. The `refresh` timer polls the record; when it finds changed inputs it
 * starts `redrawSoon`, which leads to refreshEnvelope(). That computes the main envelope on the
 * spot, while the maximum-wind one is computed in a background thread and comes back through
 * windEnvelopeDone(). Both are kept with the input values they were made for, and drawEnvelope()
 * shows the wind grid only while the two sets match.
 */
#include "TetherWindow.h"

#include "EnvelopeMap.h"
#include "InputWiring.h"
#include "SharedRecord.h"
#include "fields.h"
#include "inputs.h"
#include "toolwidgets.h"
#include "ui_TetherWindow.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace {

QString number(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

// The map's grid: spans from the mast foot to the cable's length, heights from just above the
// ground to the mast top plus the length.
void envelopeAxes(
    const SimState& s, int columns, int rows, std::vector<double>& spans, std::vector<double>& heights)
{
    // The lower limits keep the grid from collapsing: the length counts as at least 1, and the top
    // is at least 1 above the lowest row. With a length of 20 and a mast of 10, spans run from 0
    // to 20 and heights from 0.5 to 30. `columns` and `rows` must be 2 or more, as the steps
    // divide by one less.
    const double length = std::max(s.cableLength, 1.0);
    const double floor = 0.5;
    const double top = std::max(s.mastHeight + length, floor + 1);
    for (int j = 0; j < columns; ++j)
        spans.push_back(length * j / (columns - 1));
    for (int i = 0; i < rows; ++i)
        heights.push_back(floor + (top - floor) * i / (rows - 1));
}

// In the order of the field list of the form.
const tether::EnvelopeField listedFields[] = {tether::EnvelopeField::Power, tether::EnvelopeField::Tension,
    tether::EnvelopeField::Voltage, tether::EnvelopeField::MaxWind};

} // namespace

TetherWindow::TetherWindow(SharedRecord& shared, EnterInput enterInput, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , ui(new Ui_TetherWindow)
    , record(shared)
{
    ui->setupUi(this);
    // The inputs take their ranges, decimals and start values from their declarations.
    shapeInputs(*this);
    // The inputs are rows of the catalogue, wired by the one loop as the panel's are.
    connectInputs(*this, std::move(enterInput));
    namespace tw = toolwidget;
    groundLength = formWidget<QLineEdit>(*this, tw::groundLength);
    current = formWidget<QLineEdit>(*this, tw::tetherCurrent);
    craftVoltage = formWidget<QLineEdit>(*this, tw::craftVoltage);
    loss = formWidget<QLineEdit>(*this, tw::tetherLoss);
    groundPower = formWidget<QLineEdit>(*this, tw::groundPower);
    efficiency = formWidget<QLineEdit>(*this, tw::tetherEfficiency);
    brownoutNote = formWidget<QLabel>(*this, tw::tetherBrownout);
    fieldChoice = formWidget<QComboBox>(*this, tw::envelopeField);
    map = formWidget<HeatMapPlot>(*this, tw::envelopeMap);
    connect(formWidget<QPushButton>(*this, tw::envelopeRefresh), &QPushButton::clicked, this,
        &TetherWindow::refreshEnvelope);
    connect(
        fieldChoice, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TetherWindow::drawEnvelope);
    refresh.setInterval(refreshMs);
    connect(&refresh, &QTimer::timeout, this, &TetherWindow::showReadouts);
    redrawSoon.setSingleShot(true);
    redrawSoon.setInterval(redrawDelayMs);
    connect(&redrawSoon, &QTimer::timeout, this, &TetherWindow::refreshEnvelope);
    connect(&windWork, &QFutureWatcher<tether::Envelope>::finished, this, &TetherWindow::windEnvelopeDone);
    showReadouts();
}

std::vector<double> TetherWindow::inputsOf(const SimState& s) const
{
    // The fields are looked up once, on the first call, and inputs without a field are left out.
    // The values thus come in the same order each time, and two results can be compared as whole
    // vectors.
    static const std::vector<const Field*> fields = [] {
        std::vector<const Field*> out;
        for (const Input& input : inputCatalogue())
            if (const Field* f = findField(QLatin1String(input.name)))
                out.push_back(f);
        out.push_back(findField(QStringLiteral("physicsRate")));
        return out;
    }();
    std::vector<double> values;
    values.reserve(fields.size());
    for (const Field* f : fields)
        if (f)
            values.push_back(f->get(s));
    return values;
}

TetherWindow::~TetherWindow()
{
    delete ui;
}

void TetherWindow::showReadouts()
{
    const SimState s = record.snapshot();
    const bool electric = s.cableConnected && s.tetherElectric;
    groundLength->setText(number(s.cableWindActive ? s.cableWindGroundLength : s.cableGroundLength, 2));
    // Without a connected electric tether these read-outs are emptied rather than left at their
    // last numbers.
    const auto show = [electric](QLineEdit* edit, double v, int decimals) {
        edit->setText(electric ? number(v, decimals) : QString());
    };
    show(current, s.tetherCurrent, 2);
    show(craftVoltage, s.tetherCraftVoltage, 1);
    show(loss, s.tetherLoss, 1);
    show(groundPower, s.tetherGroundPower, 1);
    show(efficiency, s.tetherEfficiency, 3);
    const bool brownout = electric && s.tetherBrownout;
    brownoutNote->setVisible(brownout);
    craftVoltage->setStyleSheet(brownout ? QStringLiteral("color: red;") : QString());

    // The craft on the map: its distance from the mast foot and its height.
    map->setMark(
        std::hypot(s.positionX - s.mastBaseX, s.positionY - s.mastBaseY), s.positionZ, !shown.points.empty());
    // An input changed since the envelope was computed: once the edits pause, compute it anew.
    std::vector<double> now = inputsOf(s);
    // Each read-out that finds the inputs moved since the one before restarts the countdown, so
    // continued edits put the computation off. Once they rest, `now` equals `seen` and the
    // countdown runs out. Inputs that are back at the map's own values start nothing.
    if (!shown.points.empty() && now != seen && now != shownFor)
        redrawSoon.start();
    seen = std::move(now);
}

void TetherWindow::refreshEnvelope()
{
    shownState = record.snapshot();
    std::vector<double> spans, heights;
    envelopeAxes(shownState, envelopeColumns, envelopeRows, spans, heights);
    shown = tether::computeEnvelope(shownState, spans, heights);
    shownFor = inputsOf(shownState);
    // The next read-out compares with the inputs just computed, so it does not take the same edit
    // for a new one; a countdown still pending is dropped for the same reason.
    seen = shownFor;
    redrawSoon.stop();
    drawEnvelope();
}

void TetherWindow::drawEnvelope()
{
    if (shown.points.empty())
        return;
    const int count = int(std::size(listedFields));
    // A combo box with no choice has index -1, which the clamp turns into 0, the power.
    const tether::EnvelopeField field = listedFields[std::clamp(fieldChoice->currentIndex(), 0, count - 1)];
    // The other fields are drawn at once from the main envelope. The maximum wind needs its own,
    // reused only if it was made for exactly the inputs of the main one.
    if (field != tether::EnvelopeField::MaxWind)
        map->setGrid(envelopeGrid(shown, field));
    else if (!windShown.points.empty() && windFor == shownFor)
        map->setGrid(envelopeGrid(windShown, field));
    else
        startWindEnvelope(); // the map keeps what it shows until the grid is done
}

void TetherWindow::startWindEnvelope()
{
    if (windWork.isRunning())
        return; // when it is done, it is drawn or started anew for the inputs of then
    std::vector<double> spans, heights;
    envelopeAxes(shownState, windColumns, windRows, spans, heights);
    windWorkFor = shownFor;
    // The task owns copies of the state and the axes, so later changes to the window's members do
    // not reach it.
    windWork.setFuture(
        QtConcurrent::run([s = shownState, spans = std::move(spans), heights = std::move(heights)] {
            return tether::computeEnvelope(s, spans, heights, true);
        }));
}

void TetherWindow::windEnvelopeDone()
{
    // The result is filed under the inputs it was started for, not the present ones. If they moved
    // meanwhile, drawEnvelope() finds the two sets unequal and starts another run; if another
    // field is chosen by now, the result waits until the maximum wind is picked again.
    windShown = windWork.result();
    windFor = windWorkFor;
    if (listedFields[std::clamp(fieldChoice->currentIndex(), 0, int(std::size(listedFields)) - 1)]
        == tether::EnvelopeField::MaxWind)
        drawEnvelope();
}

void TetherWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    showReadouts();
    // Only a window without an envelope computes one here. On later showings the read-out above
    // notices inputs that changed while the window was hidden and starts the countdown.
    if (shown.points.empty())
        refreshEnvelope();
    refresh.start();
}

void TetherWindow::hideEvent(QHideEvent* event)
{
    refresh.stop();
    QWidget::hideEvent(event);
}

TetherWindow* addTetherWindow(QMenu* tools, SharedRecord& record, EnterInput enterInput, QWidget* parent)
{
    auto* window = new TetherWindow(record, std::move(enterInput), parent);
    QAction* action = tools->addAction(QStringLiteral("Привязь и питание…"));
    action->setObjectName(QStringLiteral("actionTether"));
    QObject::connect(action, &QAction::triggered, window, [window] {
        window->show();
        window->raise();
        window->activateWindow();
    });
    return window;
}
