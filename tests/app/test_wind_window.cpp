#include "MainWindow.h"
#include "SharedRecord.h"
#include "Simulation.h"
#include "WindWindow.h"
#include "fields.h"
#include "inputs.h"
#include "named_widgets.h"
#include "tool_window_inputs.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

WindWindow* openFromToolsMenu(MainWindow& w)
{
    auto* action = w.findChild<QAction*>(QStringLiteral("actionWind"));
    if (!action || !w.toolsMenu()->actions().contains(action) || action->text() != "Ветер и удержание…")
        return nullptr;
    action->trigger();
    auto* window = w.findChild<WindWindow*>();
    return window && window->isVisible() ? window : nullptr;
}

} // namespace

// "Ветер и удержание": the wind, the cable's drag, the station keeping and the rotors and body in air.
class TestWindWindow : public QObject {
    Q_OBJECT

private slots:
    // The window's inputs are rows of the catalogue: each in its group under its label, with its
    // row's range and decimals and the record's start value, and an edit reaches the record
    // through the row.
    void inputsAreCatalogueRows()
    {
        MainWindow w;
        WindWindow* window = openFromToolsMenu(w);
        QVERIFY(window);
        checkInputsAreCatalogueRows(w, *window, 20 + 9);
    }

    // Ticking the hold holds where the craft is: record, boxes and the panel behind them.
    void tickingTheHoldTakesThePresentPosition()
    {
        MainWindow w;
        WindWindow* window = openFromToolsMenu(w);
        QVERIFY(window);
        w.simulation().record().withState([](SimState& s) {
            s.positionX = 12.25;
            s.positionY = -3.5;
        });
        testkit::inputWidget<QCheckBox>(*window, "positionHold")->click();
        const SimState s = w.simulation().record().snapshot();
        QVERIFY(s.positionHold);
        QCOMPARE(s.holdX, 12.25);
        QCOMPARE(s.holdY, -3.5);
        QCOMPARE(testkit::inputWidget<QDoubleSpinBox>(*window, "holdX")->value(), 12.25);
        QCOMPARE(testkit::inputWidget<QDoubleSpinBox>(*window, "holdY")->value(), -3.5);
        // The panel holds what the boxes now show, so the start value typed again is a change.
        testkit::inputWidget<QDoubleSpinBox>(*window, "holdY")->setValue(0);
        QCOMPARE(w.simulation().record().snapshot().holdY, 0.0);
    }

    // The one switch ticks the models it turns on, in this window and in the tether and battery
    // windows, and unticks them again.
    void theOneSwitchTicksItsModels()
    {
        MainWindow w;
        WindWindow* window = openFromToolsMenu(w);
        QVERIFY(window);
        const char* const models[] {"rotorAirflow", "bodyDragByAreas", "cableGroundContact", "batteryPack"};
        for (bool on : {true, false}) {
            testkit::inputWidget<QCheckBox>(*window, "realisticModels")->click();
            const SimState s = w.simulation().record().snapshot();
            QCOMPARE((QVector<bool> {s.rotorAirflow, s.bodyDragByAreas, s.cableGroundContact, s.batteryPack}),
                QVector<bool>(4, on));
            for (const char* name : models) {
                auto* box = w.findChild<QCheckBox*>(QLatin1String(name));
                QVERIFY2(box && box->isChecked() == on, name);
            }
        }
    }

    // The read-outs follow the record, and stay empty for what is off.
    void readoutsFollowTheRecord()
    {
        MainWindow w;
        WindWindow* window = openFromToolsMenu(w);
        QVERIFY(window);
        window->showReadouts();
        QCOMPARE(testkit::toolWidget<QLineEdit>(*window, toolwidget::windAtCraft)->text(), QString());
        QCOMPARE(testkit::toolWidget<QLineEdit>(*window, toolwidget::holdError)->text(), QString());
        w.simulation().record().withState([](SimState& s) {
            s.windEnabled = true;
            s.windX = 3;
            s.windY = 4;
            s.airspeed = 4.5;
            s.positionHold = true;
            s.holdError = 1.234;
        });
        window->showReadouts();
        QCOMPARE(
            testkit::toolWidget<QLineEdit>(*window, toolwidget::windAtCraft)->text(), QStringLiteral("5.00"));
        QCOMPARE(
            testkit::toolWidget<QLineEdit>(*window, toolwidget::airspeed)->text(), QStringLiteral("4.50"));
        QCOMPARE(
            testkit::toolWidget<QLineEdit>(*window, toolwidget::holdError)->text(), QStringLiteral("1.23"));
    }
};

QTEST_MAIN(TestWindWindow)
#include "test_wind_window.moc"
