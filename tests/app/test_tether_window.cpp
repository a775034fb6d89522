#include "Construct3D.h"
#include "HeatMap.h"
#include "MainWindow.h"
#include "SharedRecord.h"
#include "Simulation.h"
#include "TetherWindow.h"
#include "envelope.h"
#include "fields.h"
#include "inputs.h"
#include "named_widgets.h"
#include "tool_window_inputs.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <qwt_plot_marker.h>
#include <qwt_plot_picker.h>
#include <qwt_scale_map.h>

#include <algorithm>

namespace {

TetherWindow* openFromToolsMenu(MainWindow& w)
{
    auto* action = w.findChild<QAction*>(QStringLiteral("actionTether"));
    if (!action || !w.toolsMenu()->actions().contains(action))
        return nullptr;
    action->trigger();
    auto* window = w.findChild<TetherWindow*>();
    return window && window->isVisible() ? window : nullptr;
}

} // namespace

// "Привязь и питание": the cable model, the electrics and the envelope.
class TestTetherWindow : public QObject {
    Q_OBJECT

private slots:
    // The window's inputs are rows of the catalogue: each with its row's range and the record's
    // start value, and an edit reaches the record through the row.
    void inputsAreBindingRows()
    {
        MainWindow w;
        TetherWindow* window = openFromToolsMenu(w);
        QVERIFY(window);
        checkInputsAreCatalogueRows(w, *window, 5);
    }

    // The read-outs follow the record; a brown-out shows in red.
    void readoutsAndBrownout_data()
    {
        QTest::addColumn<bool>("brownout");
        QTest::newRow("delivered") << false;
        QTest::newRow("brown-out") << true;
    }

    void readoutsAndBrownout()
    {
        QFETCH(bool, brownout);
        MainWindow w;
        TetherWindow* window = openFromToolsMenu(w);
        QVERIFY(window);
        w.simulation().record().withState([&](SimState& s) {
            s.cableConnected = true;
            s.tetherElectric = true;
            s.tetherCurrent = 5.25;
            s.tetherCraftVoltage = 379.5;
            s.tetherBrownout = brownout;
            s.cableGroundLength = 12.5;
        });
        window->showReadouts();
        QCOMPARE(testkit::toolWidget<QLineEdit>(*window, toolwidget::tetherCurrent)->text(),
            QStringLiteral("5.25"));
        QCOMPARE(testkit::toolWidget<QLineEdit>(*window, toolwidget::craftVoltage)->text(),
            QStringLiteral("379.5"));
        QCOMPARE(testkit::toolWidget<QLineEdit>(*window, toolwidget::groundLength)->text(),
            QStringLiteral("12.50"));
        QCOMPARE(testkit::toolWidget<QLabel>(*window, toolwidget::tetherBrownout)->isVisible(), brownout);
        QCOMPARE(
            testkit::toolWidget<QLineEdit>(*window, toolwidget::craftVoltage)->styleSheet().contains("red"),
            brownout);
    }

    // The envelope is computed for the parameters of the moment when asked: a longer cable reaches
    // farther.
    void envelopeOnDemand()
    {
        MainWindow w;
        TetherWindow* window = openFromToolsMenu(w);
        QVERIFY(window);
        const auto feasibleCount = [window] {
            int n = 0;
            for (const tether::StationPoint& p : window->envelope().points)
                n += p.feasible;
            return n;
        };
        QCOMPARE(int(window->envelope().points.size()),
            TetherWindow::envelopeColumns * TetherWindow::envelopeRows);
        const double reach = window->envelope().spans.back();
        QCOMPARE(reach, 70.0);
        const int before = feasibleCount();
        QVERIFY(before > 0 && before < int(window->envelope().points.size()));
        testkit::inputWidget<QDoubleSpinBox>(w, "cableLength")->setValue(100);
        QCOMPARE(window->envelope().spans.back(), 70.0); // not at once
        testkit::toolWidget<QPushButton>(*window, toolwidget::envelopeRefresh)->click();
        QCOMPARE(window->envelope().spans.back(), 100.0);
    }

    // Shown, the map follows the inputs by itself shortly after they change, marks the craft, and
    // the pointer reads the cell under it.
    void envelopeFollowsTheInputsAndMarksTheCraft()
    {
        MainWindow w;
        TetherWindow* window = openFromToolsMenu(w);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->showReadouts();
        HeatMapPlot* map = testkit::toolWidget<HeatMapPlot>(*window, toolwidget::envelopeMap);
        // The craft starts at (1, 1, 1): √2 m from the mast foot, 1 m up.
        QVERIFY(map->mark()->isVisible());
        QCOMPARE(map->mark()->value(), QPointF(std::sqrt(2.0), 1.0));

        testkit::inputWidget<QDoubleSpinBox>(w, "cableLength")->setValue(100); // "L, м:"
        QTRY_COMPARE_WITH_TIMEOUT(window->envelope().spans.back(), 100.0,
            TetherWindow::redrawDelayMs + 20 * TetherWindow::refreshMs);

        // The pointer over a cell: the value the envelope holds there.
        const tether::Envelope& e = window->envelope();
        double value = 0;
        bool marked = false;
        QVERIFY(map->cellAt(e.spans[10], e.heights[5], value, marked));
        const tether::StationPoint& p = e.points[5 * e.spans.size() + 10];
        QCOMPARE(marked, !p.feasible);
        const QPoint at(int(map->canvasMap(QwtPlot::xBottom).transform(e.spans[10])),
            int(map->canvasMap(QwtPlot::yLeft).transform(e.heights[5])));
        const QString text = static_cast<const QwtPicker*>(map->picker())->trackerText(at).text();
        QVERIFY2(text.endsWith(marked ? QStringLiteral("×") : QString::number(value, 'g', 5) + " Вт"),
            qPrintable(text));
        QVERIFY(!map->cellAt(-50, 5, value, marked));
    }

    // The largest wind: chosen, the map shows what the runner's envelope computes for the same record,
    // cell by cell, the pointer and the craft's mark still working; the other fields stay as they were.
    void largestWindField()
    {
        MainWindow w;
        TetherWindow* window = openFromToolsMenu(w);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        HeatMapPlot* map = testkit::toolWidget<HeatMapPlot>(*window, toolwidget::envelopeMap);
        QCOMPARE(testkit::toolWidget<QComboBox>(*window, toolwidget::envelopeField)->count(), 4);
        QCOMPARE(testkit::toolWidget<QComboBox>(*window, toolwidget::envelopeField)->itemText(3),
            QStringLiteral("наибольший ветер"));
        QVERIFY(window->windEnvelope().points.empty()); // not computed while not shown

        testkit::toolWidget<QComboBox>(*window, toolwidget::envelopeField)->setCurrentIndex(3);
        QTRY_COMPARE_WITH_TIMEOUT(int(window->windEnvelope().points.size()),
            TetherWindow::windColumns * TetherWindow::windRows, 900000);
        const tether::Envelope& wind = window->windEnvelope();
        QCOMPARE(wind.spans.back(), window->envelope().spans.back());
        QCOMPARE(wind.heights.back(), window->envelope().heights.back());

        // A few cells, among them ones that hold in still air and ones that do not.
        const std::vector<std::size_t> columns = {0, 4, 10, 20}, rows = {0, 3, 9};
        std::vector<double> spans, heights;
        for (std::size_t j : columns)
            spans.push_back(wind.spans[j]);
        for (std::size_t i : rows)
            heights.push_back(wind.heights[i]);
        tether::Envelope expected;
        QCOMPARE(envelopeOf(RunPlan(), spans, heights, expected, true), QString());
        int held = 0;
        for (std::size_t a = 0; a < rows.size(); ++a)
            for (std::size_t b = 0; b < columns.size(); ++b) {
                const tether::StationPoint& p = expected.at(a, b);
                double value = -1;
                bool marked = false;
                QVERIFY(map->cellAt(spans[b], heights[a], value, marked));
                QCOMPARE(value, p.maxWind);
                QCOMPARE(marked, !p.feasible);
                held += p.feasible && p.maxWind > 0;
                const QPoint at(int(map->canvasMap(QwtPlot::xBottom).transform(spans[b])),
                    int(map->canvasMap(QwtPlot::yLeft).transform(heights[a])));
                const QString text = static_cast<const QwtPicker*>(map->picker())->trackerText(at).text();
                const QString reads = value >= tether::strongestWind ? QStringLiteral("≥ 60")
                                                                     : QString::number(value, 'g', 5);
                QVERIFY2(text.endsWith(marked ? QStringLiteral("×") : reads + " м/с"), qPrintable(text));
            }
        QVERIFY(held > 0 && held < int(rows.size() * columns.size()));
        window->showReadouts();
        QVERIFY(map->mark()->isVisible());
        QCOMPARE(map->mark()->value(), QPointF(std::sqrt(2.0), 1.0));

        // Back to the others: the full grid and each field's own values.
        const tether::Envelope& e = window->envelope();
        const tether::EnvelopeField others[]
            = {tether::EnvelopeField::Power, tether::EnvelopeField::Tension, tether::EnvelopeField::Voltage};
        for (int index = 0; index < 3; ++index) {
            testkit::toolWidget<QComboBox>(*window, toolwidget::envelopeField)->setCurrentIndex(index);
            const tether::StationPoint& p = e.at(5, 10);
            double value = -1, want = 0;
            bool marked = false;
            QVERIFY(map->cellAt(e.spans[10], e.heights[5], value, marked));
            QCOMPARE(value, tether::fieldValue(p, others[index], want) ? want : 0.0);
            QVERIFY(map->cellAt(e.spans.back(), e.heights.back(), value, marked));
        }
    }

    // Shown, the largest wind follows an input as the other fields do: a shorter cable, and the map
    // reaches only as far.
    void largestWindFollowsTheInputs()
    {
        MainWindow w;
        TetherWindow* window = openFromToolsMenu(w);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        HeatMapPlot* map = testkit::toolWidget<HeatMapPlot>(*window, toolwidget::envelopeMap);
        testkit::toolWidget<QComboBox>(*window, toolwidget::envelopeField)->setCurrentIndex(3);
        QTRY_VERIFY_WITH_TIMEOUT(!window->windEnvelope().points.empty(), 900000);
        QCOMPARE(map->grid().xs.back(), 70.0);

        testkit::inputWidget<QDoubleSpinBox>(w, "cableLength")->setValue(50);
        QTRY_COMPARE_WITH_TIMEOUT(window->envelope().spans.back(), 50.0,
            TetherWindow::redrawDelayMs + 20 * TetherWindow::refreshMs);
        QTRY_COMPARE_WITH_TIMEOUT(map->grid().xs.back(), 50.0, 900000);
        QCOMPARE(window->windEnvelope().spans.back(), 50.0);
        QCOMPARE(map->grid().valueTitle, tether::fieldTitle(tether::EnvelopeField::MaxWind));
    }
};

QTEST_MAIN(TestTetherWindow)
#include "test_tether_window.moc"
