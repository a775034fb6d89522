#include "LiveReport.h"
#include "MainWindow.h"
#include "ReportFiguresModel.h"
#include "ReportWindow.h"
#include "Simulation.h"
#include "assessedflight.h"
#include "fields.h"
#include "inputs.h"
#include "named_widgets.h"
#include "scratch_files.h"
#include "tool_window_inputs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonDocument>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

// "Вид" → "Отчёт полёта" against the runner's report of the same flight.
class TestReportWindow : public QObject {
    Q_OBJECT

    static ReportWindow* open(MainWindow& w)
    {
        QAction* action = w.findChild<QAction*>(QStringLiteral("actionFlightReport"));
        if (!action)
            return nullptr;
        action->trigger();
        return w.findChild<ReportWindow*>(QString(), Qt::FindDirectChildrenOnly);
    }

    static QString shown(ReportWindow* r, const QString& what)
    {
        const QAbstractItemModel* m = testkit::toolWidget<QTableView>(*r, toolwidget::reportFigures)->model();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->index(i, 0).data().toString() == what)
                return m->index(i, 1).data().toString();
        return QStringLiteral("(no row %1)").arg(what);
    }

private slots:
    // The menu item sits right after "Графики".
    void inTheViewMenuAfterThePlots()
    {
        MainWindow w;
        auto* view = qobject_cast<QMenu*>(w.plotsAction()->associatedWidgets().value(0));
        QVERIFY(view);
        const QList<QAction*> actions = view->actions();
        QCOMPARE(actions.value(actions.indexOf(w.plotsAction()) + 1)->text(), QStringLiteral("Отчёт полёта"));
    }

    // The statistics' start is two rows of the catalogue: each in its group under its label, with
    // its row's range and the record's start value, and an edit reaches the record through the row.
    void inputsAreCatalogueRows()
    {
        MainWindow w;
        ReportWindow* report = open(w);
        QVERIFY(report);
        checkInputsAreCatalogueRows(w, *report, 2);
    }

    // The window's flight, from the window's first tick: every figure, warnings
    // included, equals the runner's report of the same ticks, and "Экспорт…" writes that JSON. The
    // statistics' start is typed into the window's own boxes and given to the runner as --stats-from.
    void figuresEqualTheRunnersReport_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("hold");
        QTest::addColumn<QStringList>("settings"); // NAME=VALUE, set in both before the first tick
        QTest::addColumn<QString>("statsFrom");    // empty: from the start
        QTest::addColumn<QString>("warning");      // one the report must show; empty: none asked for
        QTest::newRow("50 Hz, 30 s") << 50 << 1500 << false << QStringList() << ""
                                     << "";
        QTest::newRow("10 Hz, 60 s: lost control") << 10 << 600 << false << QStringList() << ""
                                                   << "lost-control";
        // The hold on: it loses control later, after a touch-down, and the window says so as well.
        QTest::newRow("10 Hz, 300 s, the hold on: lost control") << 10 << 3000 << true << QStringList() << ""
                                                                 << "lost-control";
        // On the tether next to the mast in a gale, the cable in wind has no shape.
        const QStringList gale {
            "cableConnected=1", "positionX=5", "targetHeight=30", "windEnabled=1", "windSpeed=60"};
        QTest::newRow("tether in a gale: no cable shape") << 50 << 500 << false << gale << ""
                                                          << "cable-shape-lost";
        const QStringList held {"windEnabled=1", "windSpeed=6", "windTurbulence=1"};
        QTest::newRow("statistics from 12.5 s") << 50 << 1000 << true << held << "12.5"
                                                << "";
        QTest::newRow("statistics from the arrival") << 50 << 1000 << true << held << "hold-arrived"
                                                     << "";
        QTest::newRow("statistics from the height") << 50 << 1000 << true << held << "height-reached"
                                                    << "";
    }
    void figuresEqualTheRunnersReport()
    {
        QFETCH(int, rate);
        QFETCH(int, ticks);
        QFETCH(bool, hold);
        QFETCH(QStringList, settings);
        QFETCH(QString, statsFrom);
        QFETCH(QString, warning);
        MainWindow w;
        if (rate != 50) {
            auto* box = testkit::panelWidget<QComboBox>(w, panelwidget::physicsRate);
            box->setCurrentIndex(box->findText(QString::number(rate)));
        }
        w.simulation().record().withState([&](SimState& s) {
            // An input through its binding, as its box would; a member without one (the cable's
            // switch, the position) as the runner sets it.
            for (const QString& setting : settings) {
                const QString name = setting.section('=', 0, 0);
                const double value = setting.section('=', 1).toDouble();
                if (const Input* input = findInput(name))
                    input->apply(s, value);
                else
                    findField(name)->set(s, value);
            }
        });
        if (hold)
            testkit::inputWidget<QCheckBox>(w, "positionHold")->click();
        ReportWindow* report = open(w);
        QVERIFY(report);
        StatisticsStart start;
        QVERIFY(statsFrom.isEmpty() || readStatisticsStart(statsFrom, start));
        if (start.event != StatisticsStart::Event::None)
            testkit::inputWidget<QSpinBox>(*report, "statsFromEvent")->setValue(int(start.event));
        else if (!statsFrom.isEmpty())
            testkit::inputWidget<QDoubleSpinBox>(*report, "statsFromTime")->setValue(start.atS);
        for (int i = 0; i < ticks; ++i)
            w.simulation().tickOnce();
        report->refresh();

        RunPlan plan;
        plan.rate = rate;
        plan.countTicks = true;
        plan.ticks = ticks;
        for (const QString& setting : settings)
            plan.settings.push_back({setting.section('=', 0, 0), setting.section('=', 1), false, "--set"});
        if (hold)
            plan.settings.push_back({QStringLiteral("positionHold"), QStringLiteral("true"), false, "--set"});
        if (!statsFrom.isEmpty())
            QVERIFY(readStatsFrom(QStringLiteral("--stats-from"), statsFrom, plan.statsFrom).isEmpty());
        FlightOutcome runner = flyForReport(plan);
        QVERIFY(runner.problem.isEmpty());
        QJsonObject expected = runner.report.toJson();
        QJsonObject live = w.findChild<LiveReport*>()->report().toJson();
        QCOMPARE(live.value("stoppedBy").toString(), QStringLiteral("window"));
        expected.remove("stoppedBy");
        live.remove("stoppedBy");
        QCOMPARE(QJsonDocument(live).toJson(), QJsonDocument(expected).toJson());
        if (!warning.isEmpty()) {
            Warning asked;
            QVERIFY(warningFromCode(warning, asked));
            QVERIFY2(runner.report.has(asked), qPrintable(QJsonDocument(expected).toJson()));
        }
        if (!statsFrom.isEmpty())
            QVERIFY(runner.report.statsFromS.has_value()); // they did start

        // What the window shows is that report.
        QCOMPARE(shown(report, QStringLiteral("Тактов")), QString::number(ticks));
        QCOMPARE(shown(report, QStringLiteral("Наибольшая высота, м")),
            QString::number(runner.report.maxHeightM, 'f', 3));
        QCOMPARE(testkit::toolWidget<QListWidget>(*report, toolwidget::reportWarnings)->count(),
            std::max<int>(1, int(runner.report.warnings.size())));
        // Each warning as the runner has it, its meaning in Russian.
        for (std::size_t i = 0; i < runner.report.warnings.size(); ++i) {
            const FlightWarning& warning = runner.report.warnings[i];
            const QString text
                = testkit::toolWidget<QListWidget>(*report, toolwidget::reportWarnings)->item(int(i))->text();
            QVERIFY2(text.startsWith(QStringLiteral("%1 с — %2: ")
                                         .arg(warning.atS, 0, 'f', 2)
                                         .arg(QLatin1String(warningCode(warning.kind)))),
                qPrintable(text));
            QVERIFY2(text.contains(QString::fromUtf8(warningRussianMeaning(warning.kind))), qPrintable(text));
        }

        testkit::ScratchFolder dir;
        const QString path = dir.filePath(QStringLiteral("report.json"));
        QVERIFY(report->exportTo(path).isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonObject exported = QJsonDocument::fromJson(file.readAll()).object();
        exported.remove("stoppedBy");
        QCOMPARE(QJsonDocument(exported).toJson(), QJsonDocument(expected).toJson());
    }

    // Every figure of the report has its row, once, under its group's title, in the table's order,
    // and shows "—" exactly where the report has none; the pack, the wind and the hold on, so that
    // their figures have values too.
    void everyFigureHasItsRow()
    {
        MainWindow w;
        ReportWindow* report = open(w);
        QVERIFY(report);
        w.simulation().record().withState([](SimState& s) {
            for (const auto& [name, value] : {std::pair {"batteryPack", 1.0}, {"windEnabled", 1.0},
                     {"windSpeed", 4.0}, {"positionHold", 1.0}})
                findInput(QString::fromLatin1(name))->apply(s, value);
        });
        for (int i = 0; i < 100; ++i)
            w.simulation().tickOnce();
        report->refresh();

        const QJsonObject json = w.findChild<LiveReport*>()->report().toJson();
        const auto* model = qobject_cast<const ReportFiguresModel*>(
            testkit::toolWidget<QTableView>(*report, toolwidget::reportFigures)->model());
        QVERIFY(model);
        QStringList keys;
        QStringList titles;
        int above = -1; // the table's row of the figure above, in this group
        for (int i = 0; i < model->rowCount(); ++i) {
            if (model->isGroupRow(i)) {
                titles << model->index(i, 0).data().toString();
                above = -1;
                continue;
            }
            const QString key = model->index(i, 0).data(ReportFiguresModel::KeyRole).toString();
            const int at = reportScalarKeys().indexOf(key);
            QVERIFY2(at > above && !keys.contains(key), qPrintable(key));
            above = at;
            keys << key;
            const ReportFigure& f = reportFigures()[std::size_t(at)];
            QVERIFY2(!titles.isEmpty() && titles.last() == QString::fromUtf8(figureGroupTitle(f.group)),
                qPrintable(key));
            const QString value = model->index(i, 1).data().toString();
            QVERIFY2(
                (value == QStringLiteral("—")) == json.value(key).isNull(), qPrintable(key + ": " + value));
            QCOMPARE(value, ReportFiguresModel::valueText(f, json.value(key)));
        }
        QCOMPARE(titles.removeDuplicates(), 0);
        QCOMPARE(keys.size(), reportScalarKeys().size());
        for (const char* key : {"packEnduranceToReserveS", "meanWindMS", "holdRmsM"})
            QVERIFY2(json.value(key).isDouble(), key);

        QCOMPARE(shown(report, QStringLiteral("Тактов")), QStringLiteral("100"));
        QCOMPARE(shown(report, QStringLiteral("Время полёта")), durationText(2));
        QCOMPARE(shown(report, QStringLiteral("Может взлететь")), QStringLiteral("да"));
    }
};

QTEST_MAIN(TestReportWindow)
#include "test_report_window.moc"
