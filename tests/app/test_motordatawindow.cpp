/*
 * Checks that motor coefficients fitted from a stand file reach the simulation record identically
 * by different routes: applied from the window, typed into the line edits, or loaded from a
 * parameter file written by the command-line runner. The tests take whole-record snapshots around
 * each step and compare the names of the fields that differ, so a stray change elsewhere is caught
 * as well. Loading a stand file only fills the window; the record moves when the fit is applied. A
 * file that fails to load must leave both the shown fit and the record alone.
 */
#include "Construct3D.h"
#include "FileCommands.h"
#include "FitPlot.h"
#include "MainWindow.h"
#include "MotorDataWindow.h"
#include "Simulation.h"
#include "fields.h"
#include "inputs.h"
#include "motor_model.h"
#include "named_widgets.h"
#include "record_compare.h"
#include "scratch_files.h"
#include "sim_process.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <qwt_plot_curve.h>

// The motor-data window through the real main window: opened from the tools menu, fed a stand
// file, and its "Применить" compared with a user typing the same coefficients.

namespace {

using testkit::differingFields;

// Returns a copy, so a snapshot taken before a step stays as it was while the live record moves
// on.
SimState snapshot(MainWindow& w)
{
    return w.simulation().record().snapshot();
}

// Goes from quantity and element to the input's name, then through the input table to the object
// name of its line edit. Null when the table has no such input or the window no such widget.
QLineEdit* coefficientEdit(MainWindow& w, motordata::Quantity q, int element)
{
    const Input* row = findInput(motordata::coefficientName(q, element));
    return row ? w.findChild<QLineEdit*>(QLatin1String(row->widget)) : nullptr;
}

// Takes the user's route, so it also proves that the action sits in the tools menu. Null if the
// action is missing, is not in that menu, or leaves no visible window as soon as it is triggered.
// The window is found as a child of w, so w must outlive the result.
MotorDataWindow* openFromToolsMenu(MainWindow& w)
{
    auto* action = w.findChild<QAction*>(QStringLiteral("actionMotorData"));
    if (!action || !w.toolsMenu()->actions().contains(action))
        return nullptr;
    action->trigger();
    auto* window = w.findChild<MotorDataWindow*>();
    return window && window->isVisible() ? window : nullptr;
}

FitPlot* plotOf(MotorDataWindow* window, motordata::Quantity q)
{
    // The enum value is the index, so fitPlots has to keep the order of Quantity.
    return testkit::toolWidget<FitPlot>(*window, toolwidget::fitPlots[int(q)]);
}

} // namespace

class TestMotorDataWindow : public QObject {
    Q_OBJECT

    testkit::ScratchFolder dir;

    // Returns the path of the written file. The folder is a member of the test object, so files
    // made in a _data slot still exist when the test rows run.
    QString writeFile(const QString& name, const QByteArray& text)
    {
        return testkit::writeFixture(dir.filePath(name), text);
    }

private slots:
    void applyChangesTheRecordAsTyping_data();
    void applyChangesTheRecordAsTyping();
    void runnerParametersLoadAsApplied();
    void badFileChangesNothing();
};

void TestMotorDataWindow::applyChangesTheRecordAsTyping_data()
{
    QTest::addColumn<QString>("stand");
    QTest::addColumn<QList<int>>("quantities"); // those the file measures

    QTest::newRow("example, all four") << QStringLiteral(VINTOREL_EXAMPLE_STAND) << QList<int> {0, 1, 2, 3};
    // Five points for a cubic's four coefficients, one more than an exact fit needs. The temp_C
    // column is expected to give no fit of its own.
    QTest::newRow("lift only") << writeFile(QStringLiteral("lift.csv"),
        "duty,thrust_N,temp_C\n0.55,20.1,30\n0.65,26.0,31\n0.75,30.2,33\n0.85,33.1,35\n0.95,35.5,38\n")
                               << QList<int> {0};
}

void TestMotorDataWindow::applyChangesTheRecordAsTyping()
{
    QFETCH(QString, stand);
    QFETCH(QList<int>, quantities);

    MainWindow w;
    MotorDataWindow* window = openFromToolsMenu(w);
    QVERIFY(window);
    auto* apply = testkit::toolWidget<QPushButton>(*window, toolwidget::applyFitButton);
    // Nothing can be applied until a stand file has loaded.
    QVERIFY(apply && !apply->isEnabled());
    QVERIFY(window->loadStandFile(stand));
    QVERIFY(apply->isEnabled());
    QCOMPARE(int(window->fits().size()), quantities.size());

    // Each measured quantity shows its points, residuals and fit; every one the curve in use.
    auto* table = testkit::toolWidget<QTableWidget>(*window, toolwidget::fitFigures);
    for (int q = 0; q < motordata::quantityCount; ++q) {
        FitPlot* plot = plotOf(window, motordata::Quantity(q));
        QVERIFY(plot);
        // A quantity the file did not measure has no entry in fits(), so the search ends at end()
        // and its point count is taken as 0.
        const auto f = std::find_if(window->fits().begin(), window->fits().end(),
            [q](const motordata::QuantityFit& x) { return int(x.series.quantity) == q; });
        const size_t points = f == window->fits().end() ? 0 : f->series.duty.size();
        QCOMPARE(quantities.contains(q), points > 0);
        QCOMPARE(plot->measuredCurve()->dataSize(), points);
        QCOMPARE(plot->residualCurve()->dataSize(), points);
        // The fitted curve is sampled independently of the measurements, so only its being empty
        // or not is compared.
        QCOMPARE(plot->fittedCurve()->dataSize() > 0, points > 0);
        QVERIFY(plot->currentCurve()->dataSize() > 0);
        // For the lift-only file, row 0 reads "5" and the other three rows stay blank in both
        // columns.
        QCOMPARE(table->item(q, 1)->text(), points ? QString::number(points) : QString());
        QCOMPARE(table->item(q, 6)->text().isEmpty(), points == 0);
    }

    const SimState before = snapshot(w);
    QTest::mouseClick(apply, Qt::LeftButton);
    const SimState applied = snapshot(w);

    // The same texts typed key by key into a second window's line edits.
    MainWindow typed;
    QStringList changed;
    for (const motordata::QuantityFit& f : window->fits()) {
        for (int e = 0; e < 4; ++e) {
            QLineEdit* edit = coefficientEdit(w, f.series.quantity, e);
            QCOMPARE(edit->text().toDouble(), f.fit.coefficients[e]);
            QLineEdit* other = coefficientEdit(typed, f.series.quantity, e);
            // With the old text selected, the first key replaces it; otherwise the digits would be
            // added to the existing coefficient.
            other->selectAll();
            QTest::keyClicks(other, edit->text());
            changed << motordata::coefficientName(f.series.quantity, e);
        }
    }
    QCOMPARE(differingFields(applied, snapshot(typed)), QStringList());
    // Compared as ordered lists: fits() and the elements must come in record order. The lift-only
    // file gives 4 names, the full one 16.
    QCOMPARE(differingFields(before, applied), changed);

    // The curve in use follows the record, so it now lies on the fit.
    const motordata::QuantityFit& first = window->fits().front();
    const QPointF p = plotOf(window, first.series.quantity)->currentCurve()->sample(7);
    // Evaluated at the sample's own x, so the check does not depend on how the curve spaces its
    // points; it needs at least eight of them.
    QCOMPARE(p.y(), motorCubic(first.fit.coefficients, p.x()));
}

// The runner's --write-params file, loaded by "Загрузить параметры…", leaves the record as
// "Применить" on the same stand file does.
void TestMotorDataWindow::runnerParametersLoadAsApplied()
{
    const QString params = dir.filePath(QStringLiteral("fitted.params"));
    const testkit::SimRun<QString> fit = testkit::runSimText(QStringLiteral(VINTOREL_SIM_PATH),
        {QStringLiteral("fit-motor"), QStringLiteral(VINTOREL_EXAMPLE_STAND),
            QStringLiteral("--write-params"), params});
    // The runner must have succeeded before its output file is read below.
    QCOMPARE(fit.status, 0);

    MainWindow applied;
    MotorDataWindow* window = openFromToolsMenu(applied);
    QVERIFY(window);
    QVERIFY(window->loadStandFile(QStringLiteral(VINTOREL_EXAMPLE_STAND)));
    window->applyFit();

    MainWindow loaded;
    const SimState before = snapshot(loaded);
    QVERIFY(loaded.fileCommands().loadParameters(params));
    QCOMPARE(differingFields(snapshot(applied), snapshot(loaded)), QStringList());
    // 4 quantities of 4 coefficients each. Without this count, the comparison above would also
    // pass if neither route had changed anything.
    QCOMPARE(differingFields(before, snapshot(loaded)).size(), 16);
}

void TestMotorDataWindow::badFileChangesNothing()
{
    MainWindow w;
    MotorDataWindow* window = openFromToolsMenu(w);
    QVERIFY(window);
    QVERIFY(window->loadStandFile(QStringLiteral(VINTOREL_EXAMPLE_STAND)));
    // Copied by value, so the second load cannot alter what it is compared with.
    const motordata::Cubic shownLift = window->fits().front().fit.coefficients;
    auto* table = testkit::toolWidget<QTableWidget>(*window, toolwidget::fitFigures);
    const QString shownRms = table->item(0, 6)->text();
    const SimState before = snapshot(w);

    const QString bad = writeFile(QStringLiteral("stand.csv"), "duty,thrust_g\n0.55,2200\n0.65,about 2600\n");
    QVERIFY(!window->loadStandFile(bad));
    // The box is looked up right after the load returns, so it has to be shown without blocking; a
    // modal exec() would hang the test in loadStandFile.
    auto* box = window->findChild<QMessageBox*>();
    QVERIFY(box && box->isVisible());
    QVERIFY2(box->informativeText() == bad + QStringLiteral(":3: «about 2600» в столбце thrust_g — не число"),
        qPrintable(box->informativeText()));
    box->accept();

    // The fit shown before stays, and the panel and the record are untouched until "Применить".
    QCOMPARE(int(window->fits().size()), 4);
    QCOMPARE(window->fits().front().fit.coefficients, shownLift);
    QCOMPARE(table->item(0, 6)->text(), shownRms);
    QCOMPARE(differingFields(before, snapshot(w)), QStringList());
    // The snapshot was taken after the first load, so this text also shows that loading a good
    // file leaves the panel at its starting coefficient.
    QCOMPARE(
        coefficientEdit(w, motordata::Quantity::Lift, 0)->text(), QStringLiteral("-2.35727736921398900449"));
}

QTEST_MAIN(TestMotorDataWindow)
#include "test_motordatawindow.moc"
