#include "MainWindow.h"
#include "SharedRecord.h"
#include "Simulation.h"
#include "WindWindow.h"
#include "fields.h"
#include "inputs.h"
#include "ui_WindWindow.h"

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

// "Ветер и удержание": the wind, the cable's drag and the station keeping.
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
        const SimState start;
        int bound = 0;
        for (const Input& row : inputCatalogue()) {
            QWidget* widget = window->findChild<QWidget*>(QLatin1String(row.widget));
            if (!widget)
                continue;
            ++bound;
            QCOMPARE(QString::fromUtf8(row.page), window->windowTitle());
            const auto* group = qobject_cast<QGroupBox*>(widget->parentWidget());
            QVERIFY(group);
            QCOMPARE(group->title(), QString::fromUtf8(row.group));
            const double stored = findField(QLatin1String(row.name))->get(start) * row.panelPerSi;
            if (auto* check = qobject_cast<QCheckBox*>(widget)) {
                QCOMPARE(check->text(), QString::fromUtf8(row.label));
                QCOMPARE(double(check->isChecked()), stored);
                continue;
            }
            const QList<QLabel*> labels = group->findChildren<QLabel*>();
            QVERIFY2(std::any_of(labels.begin(), labels.end(),
                         [&](QLabel* l) { return l->text() == QString::fromUtf8(row.label); }),
                row.widget);
            if (auto* box = qobject_cast<QDoubleSpinBox*>(widget)) {
                QCOMPARE(box->minimum(), row.minimum);
                QCOMPARE(box->maximum(), row.maximum);
                QCOMPARE(box->decimals(), row.decimals);
                QCOMPARE(box->value(), stored);
                box->setValue(box->maximum() / 4);
                const SimState after = w.simulation().record().snapshot();
                QCOMPARE(findField(QLatin1String(row.name))->get(after) * row.panelPerSi, box->maximum() / 4);
            } else if (auto* whole = qobject_cast<QSpinBox*>(widget)) {
                QCOMPARE(double(whole->minimum()), row.minimum);
                QCOMPARE(double(whole->maximum()), row.maximum);
                QCOMPARE(double(whole->value()), stored);
            } else {
                auto* edit = qobject_cast<QLineEdit*>(widget);
                QVERIFY(edit);
                QCOMPARE(edit->text().toDouble(), stored);
            }
        }
        QCOMPARE(bound, 17);
    }

    // Ticking the hold holds where the craft is: record and boxes both.
    void tickingTheHoldTakesThePresentPosition()
    {
        MainWindow w;
        WindWindow* window = openFromToolsMenu(w);
        QVERIFY(window);
        w.simulation().record().withState([](SimState& s) {
            s.positionX = 12.25;
            s.positionY = -3.5;
        });
        window->ui->checkBoxHold->click();
        const SimState s = w.simulation().record().snapshot();
        QVERIFY(s.positionHold);
        QCOMPARE(s.holdX, 12.25);
        QCOMPARE(s.holdY, -3.5);
        QCOMPARE(window->ui->doubleSpinBoxHoldX->value(), 12.25);
        QCOMPARE(window->ui->doubleSpinBoxHoldY->value(), -3.5);
    }

    // The read-outs follow the record, and stay empty for what is off.
    void readoutsFollowTheRecord()
    {
        MainWindow w;
        WindWindow* window = openFromToolsMenu(w);
        QVERIFY(window);
        window->showReadouts();
        QCOMPARE(window->ui->lineEditWindAtCraft->text(), QString());
        QCOMPARE(window->ui->lineEditHoldError->text(), QString());
        w.simulation().record().withState([](SimState& s) {
            s.windEnabled = true;
            s.windX = 3;
            s.windY = 4;
            s.airspeed = 4.5;
            s.positionHold = true;
            s.holdError = 1.234;
        });
        window->showReadouts();
        QCOMPARE(window->ui->lineEditWindAtCraft->text(), QStringLiteral("5.00"));
        QCOMPARE(window->ui->lineEditAirspeed->text(), QStringLiteral("4.50"));
        QCOMPARE(window->ui->lineEditHoldError->text(), QStringLiteral("1.23"));
    }
};

QTEST_MAIN(TestWindWindow)
#include "test_wind_window.moc"
