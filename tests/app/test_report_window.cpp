#include "LiveReport.h"
#include "MainWindow.h"
#include "ReportWindow.h"
#include "Simulation.h"
#include "assessedflight.h"
#include "named_widgets.h"
#include "scratch_files.h"
#include "ui_ReportWindow.h"

#include <QAction>
#include <QComboBox>
#include <QJsonDocument>
#include <QMenu>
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
        for (int i = 0; i < r->ui->figuresTable->rowCount(); ++i)
            if (r->ui->figuresTable->item(i, 0)->text() == what)
                return r->ui->figuresTable->item(i, 1)->text();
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

    // The window's flight, from the window's first tick: every figure, warnings
    // included, equals the runner's report of the same ticks, and "Экспорт…" writes that JSON.
    void figuresEqualTheRunnersReport_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("ticks");
        QTest::newRow("50 Hz, 30 s") << 50 << 1500;
        QTest::newRow("10 Hz, 60 s: lost control") << 10 << 600;
    }
    void figuresEqualTheRunnersReport()
    {
        QFETCH(int, rate);
        QFETCH(int, ticks);
        MainWindow w;
        if (rate != 50) {
            auto* box = testkit::panelWidget<QComboBox>(w, panelwidget::physicsRate);
            box->setCurrentIndex(box->findText(QString::number(rate)));
        }
        ReportWindow* report = open(w);
        QVERIFY(report);
        for (int i = 0; i < ticks; ++i)
            w.simulation().tickOnce();
        report->refresh();

        RunPlan plan;
        plan.rate = rate;
        plan.countTicks = true;
        plan.ticks = ticks;
        FlightOutcome runner = flyForReport(plan);
        QVERIFY(runner.problem.isEmpty());
        QJsonObject expected = runner.report.toJson();
        QJsonObject live = w.findChild<LiveReport*>()->report().toJson();
        QCOMPARE(live.value("stoppedBy").toString(), QStringLiteral("window"));
        expected.remove("stoppedBy");
        live.remove("stoppedBy");
        QCOMPARE(QJsonDocument(live).toJson(), QJsonDocument(expected).toJson());
        if (rate == 10)
            QVERIFY(runner.report.has(Warning::LostControl));

        // What the window shows is that report.
        QCOMPARE(shown(report, QStringLiteral("Тактов")), QString::number(ticks));
        QCOMPARE(shown(report, QStringLiteral("Наибольшая высота, м")),
            QString::number(runner.report.maxHeightM, 'f', 3));
        QCOMPARE(report->ui->warningsList->count(), std::max<int>(1, int(runner.report.warnings.size())));

        testkit::ScratchFolder dir;
        const QString path = dir.filePath(QStringLiteral("report.json"));
        QVERIFY(report->exportTo(path).isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonObject exported = QJsonDocument::fromJson(file.readAll()).object();
        exported.remove("stoppedBy");
        QCOMPARE(QJsonDocument(exported).toJson(), QJsonDocument(expected).toJson());
    }
};

QTEST_MAIN(TestReportWindow)
#include "test_report_window.moc"
