#pragma once

#include "MainWindow.h"
#include "SharedRecord.h"
#include "Simulation.h"
#include "fields.h"
#include "inputs.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <algorithm>
#include <utility>
#include <vector>

// A tool window's inputs are rows of the catalogue: each in its group under the label --list gives
// it, on the page that is the window's title, with its row's range and decimals and the record's
// start value in the row's unit; an edit of a box or a click on a switch reaches the record through
// the row. `expectedRows`: how many of the catalogue's rows the window holds. Fails the running test
// (the caller checks QTest::currentTestFailed()).
inline void checkInputsAreCatalogueRows(MainWindow& w, const QWidget& window, int expectedRows)
{
    const SimState start;
    std::vector<std::pair<const Input*, QWidget*>> rows;
    for (const Input& row : inputCatalogue())
        if (QWidget* widget = window.findChild<QWidget*>(QLatin1String(row.widget)))
            rows.emplace_back(&row, widget);
    QCOMPARE(int(rows.size()), expectedRows);

    // As the window opens: every input where --list says and as the record starts.
    for (const auto& [row, widget] : rows) {
        QCOMPARE(QString::fromUtf8(row->page), window.windowTitle());
        const auto* group = qobject_cast<QGroupBox*>(widget->parentWidget());
        QVERIFY2(group, row->widget);
        QCOMPARE(group->title(), QString::fromUtf8(row->group));
        if (auto* check = qobject_cast<QCheckBox*>(widget))
            QCOMPARE(check->text(), QString::fromUtf8(row->label));
        else {
            const QList<QLabel*> labels = group->findChildren<QLabel*>();
            QVERIFY2(std::any_of(labels.begin(), labels.end(),
                         [&](QLabel* l) { return l->text() == QString::fromUtf8(row->label); }),
                row->widget);
        }
        const Field* field = findField(QLatin1String(row->name));
        QVERIFY2(field, row->name);
        const double stored = field->get(start) * row->panelPerSi;
        if (auto* box = qobject_cast<QDoubleSpinBox*>(widget)) {
            QCOMPARE(box->minimum(), row->minimum);
            QCOMPARE(box->maximum(), row->maximum);
            QCOMPARE(box->decimals(), row->decimals);
            QCOMPARE(box->value(), stored);
        } else if (auto* whole = qobject_cast<QSpinBox*>(widget)) {
            QCOMPARE(double(whole->minimum()), row->minimum);
            QCOMPARE(double(whole->maximum()), row->maximum);
            QCOMPARE(double(whole->value()), stored);
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            QCOMPARE(double(check->isChecked()), stored);
        } else {
            auto* edit = qobject_cast<QLineEdit*>(widget);
            QVERIFY2(edit, row->widget);
            QCOMPARE(edit->text().toDouble(), stored);
        }
    }

    // Then an edit of each reaches the record through its row (a switch may move other boxes, so
    // the edits come after every start value is checked).
    for (const auto& [row, widget] : rows) {
        const Field* field = findField(QLatin1String(row->name));
        const auto recorded
            = [&] { return field->get(w.simulation().record().snapshot()) * row->panelPerSi; };
        if (auto* box = qobject_cast<QDoubleSpinBox*>(widget)) {
            box->setValue(box->maximum() / 4);
            QCOMPARE(recorded(), box->value());
        } else if (auto* whole = qobject_cast<QSpinBox*>(widget)) {
            whole->setValue(whole->maximum() / 2);
            QCOMPARE(recorded(), double(whole->value()));
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            check->click();
            QCOMPARE(recorded(), double(check->isChecked()));
        }
    }
}
