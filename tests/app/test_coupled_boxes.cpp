// The boxes the ESC limits and the duty step move, in the real window against the runner: the same
// inputs, entered in the same order, leave the same record and the same panel behind, although the
// window's boxes clamp and round their values themselves and the runner has only its panel.
#include "FileCommands.h"
#include "MainWindow.h"
#include "PanelSets.h"
#include "Simulation.h"
#include "flight.h"
#include "inputpanel.h"
#include "inputs.h"
#include "record_compare.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The duty boxes and the ESC limits: every box whose range or decimals another input moves.
std::vector<const Input*> coupledBoxes()
{
    std::vector<const Input*> rows;
    for (const Input& row : inputCatalogue())
        if (row.decimalsFollowDutyStep())
            rows.push_back(&row);
    return rows;
}

QDoubleSpinBox* boxOf(MainWindow& w, const Input& row)
{
    auto* box = w.findChild<QDoubleSpinBox*>(QLatin1String(row.widget));
    if (!box)
        qFatal("no box %s", row.widget);
    return box;
}

// name=value, as --set takes it and as the value is typed into the box.
std::pair<const Input*, QString> entry(const QString& text)
{
    const Input* input = findInput(text.section('=', 0, 0));
    if (!input)
        qFatal("no input %s", qPrintable(text));
    return {input, text.section('=', 1)};
}

} // namespace

class TestCoupledBoxes : public QObject {
    Q_OBJECT

private slots:
    void windowAndRunnerAgree_data();
    void windowAndRunnerAgree();
};

void TestCoupledBoxes::windowAndRunnerAgree_data()
{
    QTest::addColumn<QStringList>("entries");
    const auto row = [](const char* name, QStringList entries) { QTest::newRow(name) << entries; };
    row("nothing entered", {});
    row("ESC minimum above a duty",
        {"motors[1].dutyTarget=0.7", "motors[4].dutyTarget=0.9", "escDutyMin=0.8"});
    row("ESC maximum below a duty",
        {"motors[0].dutyTarget=0.9", "motors[5].dutyTarget=0.6", "escDutyMax=0.75"});
    row("duty step 0.001, 0.1, 0.01",
        {"dutyStep=0.001", "motors[2].dutyTarget=0.6666", "escDutyMin=0.5555", "escDutyMax=0.9444",
            "dutyStep=0.1", "dutyStep=0.01", "motors[3].dutyTarget=0.777"});
    row("a duty with more decimals than shown",
        {"motors[1].dutyTarget=0.66666", "motors[1].dutyTarget=0.6749"});
    // The duty boxes round a limit to their own decimals: 0.555 lets no duty below 0.56.
    row("a limit rounded by the duty boxes", {"escDutyMin=0.555", "dutyStep=0.001", "dutyStep=0.01"});
    // The minimum pushes the maximum along, and the maximum stays there when the minimum goes back,
    // until new decimals apply the given limits again.
    row("the minimum above the maximum and back",
        {"motors[1].dutyTarget=0.7", "escDutyMin=0.98", "escDutyMin=0.6", "motors[2].dutyTarget=0.98",
            "dutyStep=0.001"});
    row("the maximum below the minimum", {"escDutyMax=0.5", "escDutyMin=0.52", "dutyStep=0.1"});
    // No decimals: both limits round to 1 and take every duty with them.
    row("a whole duty step", {"motors[0].dutyTarget=0.7", "dutyStep=1", "dutyStep=0.01", "escDutyMin=0.6"});
    row("a step that rounds nothing", {"motors[0].dutyTarget=0.7", "dutyStep=0.05", "dutyStep=0.0001"});
}

void TestCoupledBoxes::windowAndRunnerAgree()
{
    QFETCH(QStringList, entries);

    // The window: each value set into its box, which rounds it and reports it if it changed.
    MainWindow window;
    for (const QString& text : entries) {
        const auto [input, value] = entry(text);
        boxOf(window, *input)->setValue(value.toDouble());
    }

    // The runner: the same values as --set.
    RunPlan plan;
    plan.countTicks = true;
    for (const QString& text : entries)
        plan.settings.push_back(
            {text.section('=', 0, 0), text.section('=', 1), false, QStringLiteral("--set")});
    Flight flight;
    QCOMPARE(flight.start(plan), QString());

    const SimState windowRecord = window.simulation().record().snapshot();
    QCOMPARE(testkit::differingFields(windowRecord, flight.state()), QStringList());
    const std::vector<SetLine> windowSet = panelParameterSet(window, windowRecord);
    const std::vector<SetLine> runnerSet = flight.parameterSet();
    QCOMPARE(windowSet.size(), runnerSet.size());
    for (std::size_t i = 0; i < windowSet.size(); ++i) {
        QCOMPARE(windowSet[i].name, runnerSet[i].name);
        QCOMPARE(windowSet[i].value, runnerSet[i].value);
    }

    // The same lines as a parameter set, loaded into another window: checked against the ranges the
    // lines before leave, as the runner checks them, and entered alike.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("coupled.params")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (const QString& text : entries)
        file.write((text.section('=', 0, 0) + " = " + text.section('=', 1) + '\n').toUtf8());
    file.close();
    MainWindow loaded;
    QVERIFY(loaded.fileCommands().loadParameters(file.fileName()));
    QCOMPARE(
        testkit::differingFields(loaded.simulation().record().snapshot(), flight.state()), QStringList());

    // What the runner checks and rounds a value to is what each box now applies.
    InputPanel panel;
    SimState s;
    for (const QString& text : entries) {
        const auto [input, value] = entry(text);
        panel.set(*input, value.toDouble(), s);
    }
    for (const Input* row : coupledBoxes()) {
        const QDoubleSpinBox* box = boxOf(window, *row);
        QVERIFY2(panel.range(*row) == std::make_pair(box->minimum(), box->maximum()), row->name);
        QVERIFY2(panel.decimals(*row) == box->decimals(), row->name);
        QVERIFY2(panel.value(*row) == box->value(), row->name);
    }
}

QTEST_MAIN(TestCoupledBoxes)
#include "test_coupled_boxes.moc"
