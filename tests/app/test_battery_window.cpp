#include "BatteryWindow.h"
#include "FileCommands.h"
#include "MainWindow.h"
#include "SharedRecord.h"
#include "Simulation.h"
#include "fields.h"
#include "inputs.h"
#include "named_widgets.h"
#include "scratch_files.h"
#include "telemetry.h"
#include "tool_window_inputs.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

BatteryWindow* openFromToolsMenu(MainWindow& w)
{
    auto* action = w.findChild<QAction*>(QStringLiteral("actionBattery"));
    if (!action || !w.toolsMenu()->actions().contains(action)
        || action->text() != QStringLiteral("Аккумулятор…"))
        return nullptr;
    action->trigger();
    auto* window = w.findChild<BatteryWindow*>();
    return window && window->isVisible() ? window : nullptr;
}

QLineEdit* readout(const BatteryWindow* window, const char* name)
{
    return testkit::toolWidget<QLineEdit>(*window, name);
}

QLabel* label(const BatteryWindow* window, const char* name)
{
    return testkit::toolWidget<QLabel>(*window, name);
}

QSpinBox* chemistry(const BatteryWindow* window)
{
    return testkit::inputWidget<QSpinBox>(*window, QStringLiteral("batteryChemistry"));
}

} // namespace

// "Аккумулятор": the pack's inputs, its curve file and its read-outs.
class TestBatteryWindow : public QObject {
    Q_OBJECT

private slots:
    // The window's inputs are rows of the catalogue: each with its row's range and the record's
    // start value, under the label --list gives it, and an edit reaches the record through the row.
    void inputsAreBindingRows()
    {
        MainWindow w;
        BatteryWindow* window = openFromToolsMenu(w);
        QVERIFY(window);
        checkInputsAreCatalogueRows(w, *window, 15);
    }

    // The read-outs come from the record; the electrics show only while the pack is on, the time to the
    // reserve at the power of the moment.
    void readouts()
    {
        MainWindow w;
        BatteryWindow* window = openFromToolsMenu(w);
        QVERIFY(window);
        window->showReadouts();
        QCOMPARE(readout(window, toolwidget::packMass)->text(), QStringLiteral("9.000"));
        QCOMPARE(readout(window, toolwidget::packVoltage)->text(), QString());
        w.simulation().record().withState([](SimState& s) {
            s.batteryPack = true;
            s.batteryVoltage = 45.5;
            s.batteryCurrent = 50;
            s.batteryCRate = 50 / 47.0;
            s.batteryStateOfCharge = 20; // at the reserve
            s.batteryBrownout = true;
        });
        window->showReadouts();
        QCOMPARE(readout(window, toolwidget::packVoltage)->text(), QStringLiteral("45.50"));
        QCOMPARE(readout(window, toolwidget::packCurrent)->text(), QStringLiteral("50.0"));
        QCOMPARE(readout(window, toolwidget::packCRate)->text(), QStringLiteral("1.06"));
        QCOMPARE(readout(window, toolwidget::packTimeToReserve)->text(), QStringLiteral("резерв"));
        QVERIFY(label(window, toolwidget::packFault)->isVisible());
        w.simulation().record().withState([](SimState& s) { s.batteryStateOfCharge = 60; });
        window->showReadouts();
        const QString time = readout(window, toolwidget::packTimeToReserve)->text();
        QVERIFY2(
            QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(time).hasMatch(), qPrintable(time));
    }

    // A curve file is read whole: a sound one becomes the pack's curve, a refused one changes nothing
    // and names its line.
    void curveFile()
    {
        MainWindow w;
        BatteryWindow* window = openFromToolsMenu(w);
        QVERIFY(window);
        QTemporaryDir dir;
        const QString bad
            = testkit::writeFixture(dir.filePath("bad.csv"), "soc,volts\n0,3.0\n50,3.7\n40,3.8\n");
        const QString problem = window->loadCurve(bad);
        QCOMPARE(problem, QStringLiteral("«%1», строка 4: степень заряда 40 %: не монотонна").arg(bad));
        QCOMPARE(w.simulation().record().snapshot().batteryCurvePoints, 0);
        QCOMPARE(chemistry(window)->value(), 0);

        const QString good = testkit::writeFixture(dir.filePath("good.csv"), "100;4.1\n50;3.7\n0;3.1\n");
        QCOMPARE(window->loadCurve(good), QString());
        const SimState s = w.simulation().record().snapshot();
        QCOMPARE(s.batteryCurvePoints, 3);
        QCOMPARE(s.batteryChemistry, 2);
        QCOMPARE(s.batteryCurveVolts[0], 3.1);
        QCOMPARE(chemistry(window)->value(), 2);
        QVERIFY(label(window, toolwidget::curveInUse)->text().startsWith(QStringLiteral("good.csv")));
        QCOMPARE(window->curveFile(), good);
    }

    // A saved set names its curve from its own folder, and loads it from there into another window;
    // a set whose curve cannot be read is refused by its line.
    void curveTravelsWithItsSet()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("curves") && QDir(dir.path()).mkpath("sets"));
        const QString curve
            = testkit::writeFixture(dir.filePath("curves/cell.csv"), "0,3.1\n50,3.7\n100,4.1\n");
        const QString set = dir.filePath("sets/pack.params");
        {
            MainWindow w;
            QCOMPARE(w.findChild<BatteryWindow*>()->loadCurve(curve), QString());
            QVERIFY(w.fileCommands().saveParameters(set));
        }
        QFile saved(set);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().contains("batteryCurve = ../curves/cell.csv\n"));

        MainWindow loaded;
        QVERIFY(loaded.fileCommands().loadParameters(set));
        const SimState s = loaded.simulation().record().snapshot();
        QCOMPARE(s.batteryCurvePoints, 3);
        QCOMPARE(s.batteryChemistry, 2);
        QCOMPARE(QFileInfo(loaded.findChild<BatteryWindow*>()->curveFile()).canonicalFilePath(),
            QFileInfo(curve).canonicalFilePath());

        const QString bad = testkit::writeFixture(
            dir.filePath("sets/bad.params"), "payloadMass = 8\nbatteryCurve = none.csv\n");
        MainWindow refused;
        QVERIFY(!refused.fileCommands().loadParameters(bad));
        auto* box = refused.findChild<QMessageBox*>();
        QVERIFY(box && box->text().contains(QStringLiteral("строка 2:")));
        QCOMPARE(refused.simulation().record().snapshot().payloadMass, SimState {}.payloadMass);
    }

    // The chemistry "from a file" with none loaded, and a pack that has cut off, are said in red.
    void warnings()
    {
        MainWindow w;
        BatteryWindow* window = openFromToolsMenu(w);
        QVERIFY(window);
        chemistry(window)->setValue(2);
        window->showReadouts();
        QVERIFY(label(window, toolwidget::curveInUse)
                    ->text()
                    .startsWith(QStringLiteral("Файл кривой не загружен")));
        QVERIFY(label(window, toolwidget::curveInUse)->styleSheet().contains("red"));
        QVERIFY(!label(window, toolwidget::packFault)->isVisible());
        w.simulation().record().withState([](SimState& s) {
            s.batteryPack = true;
            s.batteryCutOff = true;
        });
        window->showReadouts();
        QVERIFY(label(window, toolwidget::packFault)->isVisible());
        QVERIFY(label(window, toolwidget::packFault)->text().startsWith(QStringLiteral("Сборка отключена")));
        chemistry(window)->setValue(0);
        window->showReadouts();
        QVERIFY(label(window, toolwidget::curveInUse)->styleSheet().isEmpty());
    }

    // With the option on the battery bar shows the pack's state of charge and its energy; off, the
    // specified bar.
    void barShowsTheStateOfCharge()
    {
        SimState s;
        s.batteryPack = true;
        s.batteryStateOfCharge = 57.9;
        s.energyTotalWh = 100; // the counter's 95 %
        QCOMPARE(updateBattery(s, 100), 57);
        QVERIFY(batteryFormat(s).startsWith(QStringLiteral("АКБ: %p% (2109Втч)")));
        s.batteryPack = false;
        QCOMPARE(updateBattery(s, 100), 95);
        QVERIFY(batteryFormat(s).startsWith(QStringLiteral("АКБ: %p% (2113Втч)")));
    }
};

QTEST_MAIN(TestBatteryWindow)
#include "test_battery_window.moc"
