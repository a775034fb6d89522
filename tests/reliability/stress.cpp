// Runs the real window with the worker at full rate and drives it the way an engineer would who
// leaves it running while changing things, then reports what it measured. Exits with 1 when the
// record ever holds a non-finite value.
//
//   vintorel_stress [--seconds N] [--mode drive|load|extremes] [--seed S] [--plots] [--report]
//
//   drive     edits every bound widget in turn with values around its start value, and in between
//             toggles the cable and stabilization, changes the rate, presses every command button
//             and starts and stops the loop, while the flight is recorded to a CSV file that is
//             closed and begun again every few seconds
//   load      the cable connected at its full 70 m span, nothing else touched: the worker's rate
//             while the view draws
//   --plots   (with load) the plots window open as well, six channels over ten minutes of history
//   --report  (with load) the flight report open as well, refreshing twice a second
//   extremes  every input at its minimum, its maximum, 0 and a non-number text, one after another,
//             each followed by a drawn frame, then back to its start value
#include "MainWindow.h"
#include "Simulation.h"
#include "named_widgets.h"
#include "scratch_files.h"

#include "Construct3D.h"
#include "FileCommands.h"
#include "Physics.h"
#include "PlotChannels.h"
#include "PlotsWindow.h"
#include "ReportWindow.h"
#include "inputs.h"
#include "invariants.h"
#include "record_probe.h"
#include "timed_application.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <vector>

namespace {

using testkit::inputWidget;
using testkit::panelWidget;

struct Options {
    int seconds = 10;
    QString mode = QStringLiteral("drive");
    unsigned seed = 1;
    bool plots = false;
    bool report = false;
};

Options parse(const QStringList& args)
{
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--plots")) {
            o.plots = true;
            continue;
        }
        if (args[i] == QLatin1String("--report")) {
            o.report = true;
            continue;
        }
        if (i + 1 == args.size())
            break;
        if (args[i] == QLatin1String("--seconds"))
            o.seconds = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--mode"))
            o.mode = args[i + 1];
        else if (args[i] == QLatin1String("--seed"))
            o.seed = args[i + 1].toUInt();
        ++i;
    }
    return o;
}

class Stress {
public:
    Stress(TimedApplication& app, MainWindow& w, const Options& o)
        : app(app)
        , w(w)
        , view(panelWidget<Construct3D>(w, panelwidget::view))
        , random(o.seed)
    {
        QObject::connect(w.simulation().worker(), &Physics::time_HZ, &w, [this](int ms) { ++tickMs[ms]; });
    }

    // One named input change, timed from the call to the return of its slot.
    void act(const QString& what, const std::function<void()>& change)
    {
        app.lastInput = what;
        QElapsedTimer t;
        t.start();
        change();
        const qint64 ns = t.nsecsElapsed();
        if (ns > slowestActionNs) {
            slowestActionNs = ns;
            slowestAction = what;
        }
        ++actions;
        checkFinite(what);
    }

    // Records each input after which the record turns non-finite; the steps recompute most
    // members every tick, so a later input can make it sound again and another one break it.
    void checkFinite(const QString& after)
    {
        QString bad;
        const bool finite = testkit::allFinite(w.simulation().record().snapshot(), &bad);
        if (!finite && wasFinite) {
            nonFinite << bad + QStringLiteral(" after ") + after;
            std::fprintf(stderr, "non-finite %s after %s\n", qPrintable(bad), qPrintable(after));
        }
        wasFinite = finite;
    }

    void startLoop()
    {
        if (!w.simulation().worker()->running)
            panelWidget<QPushButton>(w, panelwidget::startStop)->click();
    }

    // A value around the widget's start value, within its range.
    double nearStart(double start, double lo, double hi)
    {
        std::uniform_real_distribution<double> factor(0.5, 1.5);
        const double v = start == 0 ? factor(random) - 1 : start * factor(random);
        return std::clamp(v, lo, hi);
    }

    void editRow(const Input& row)
    {
        const QString name = QLatin1String(row.name);
        QWidget* target = inputWidget<QWidget>(w, name);
        if (auto* box = qobject_cast<QDoubleSpinBox*>(target)) {
            const double start = startValues.value(name);
            const double v = nearStart(start, box->minimum(), box->maximum());
            act(name, [&] { box->setValue(v); });
        } else if (auto* box = qobject_cast<QSpinBox*>(target)) {
            const double start = startValues.value(name);
            const int v = int(std::lround(nearStart(start, box->minimum(), box->maximum())));
            act(name, [&] { box->setValue(v); });
        } else if (auto* dial = qobject_cast<QDial*>(target)) {
            std::uniform_int_distribution<int> any(dial->minimum(), dial->maximum());
            const int v = any(random);
            act(name, [&] { dial->setValue(v); });
        } else if (auto* edit = qobject_cast<QLineEdit*>(target)) {
            const double v = nearStart(startValues.value(name), -1e300, 1e300);
            act(name, [&] { edit->setText(QString::number(v, 'g', 17)); });
        } else if (auto* check = qobject_cast<QCheckBox*>(target)) {
            act(name, [&] { check->click(); });
        }
    }

    // The inputs that are not a row of the parameter table, one chosen at random.
    void otherInput()
    {
        static const char* buttons[]
            = {panelwidget::setPosition, panelwidget::resetAngularVelocity, panelwidget::setViewPreset,
                panelwidget::resetLinearVelocity, panelwidget::getPosition, panelwidget::replaceBattery};
        std::uniform_int_distribution<int> pick(0, 4);
        switch (pick(random)) {
        case 0:
            act(QStringLiteral("cable"), [&] { inputWidget<QCheckBox>(w, "cableConnected")->click(); });
            break;
        case 1:
            act(QStringLiteral("stabilization"),
                [&] { inputWidget<QCheckBox>(w, "stabilizationEnabled")->click(); });
            break;
        case 2: {
            QComboBox* rate = panelWidget<QComboBox>(w, panelwidget::physicsRate);
            std::uniform_int_distribution<int> any(0, rate->count() - 1);
            // Mostly the fast rates: they give the worker the most ticks to race the window with.
            const int index = any(random) % 2 ? rate->count() - 1 : any(random);
            act(QStringLiteral("rate ") + rate->itemText(index), [&] { rate->setCurrentIndex(index); });
            break;
        }
        case 3: {
            std::uniform_int_distribution<int> any(0, int(std::size(buttons)) - 1);
            const char* name = buttons[any(random)];
            act(QLatin1String(name), [&] { panelWidget<QPushButton>(w, name)->click(); });
            break;
        }
        default:
            act(QStringLiteral("start/stop"),
                [&] { panelWidget<QPushButton>(w, panelwidget::startStop)->click(); });
        }
    }

    void rememberStartValues()
    {
        for (const Input& row : inputCatalogue()) {
            const QString name = QLatin1String(row.name);
            QWidget* target = inputWidget<QWidget>(w, name);
            if (auto* box = qobject_cast<QDoubleSpinBox*>(target))
                startValues[name] = box->value();
            else if (auto* box = qobject_cast<QSpinBox*>(target))
                startValues[name] = box->value();
            else if (auto* edit = qobject_cast<QLineEdit*>(target))
                startValues[name] = edit->text().toDouble();
        }
    }

    void drive(int seconds)
    {
        rememberStartValues();
        startLoop();
        const std::vector<Input>& rows = inputCatalogue();
        std::size_t next = 0, row = 0;
        testkit::ScratchFolder recordings; // the recorder's writer thread runs beside the worker
        QTimer driver;
        driver.setTimerType(Qt::PreciseTimer);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            // Three widget edits, then one of the other inputs.
            if (next % 4 == 3)
                otherInput();
            else
                editRow(rows[row++ % rows.size()]);
            ++next;
            // Now and then back to a sane start, so the edits keep meeting a flying craft.
            if (next % 400 == 0)
                act(QStringLiteral("battery, velocities"), [&] {
                    panelWidget<QPushButton>(w, panelwidget::replaceBattery)->click();
                    panelWidget<QPushButton>(w, panelwidget::resetLinearVelocity)->click();
                    panelWidget<QPushButton>(w, panelwidget::resetAngularVelocity)->click();
                });
            if (next % 300 == 1)
                act(QStringLiteral("recording"), [&] {
                    if (w.fileCommands().recording())
                        w.fileCommands().stopRecording();
                    else
                        w.fileCommands().startRecording(recordings.filePath(QStringLiteral("flight.csv")));
                });
            startLoopEveryNow(next);
        });
        driver.start(20);
        runFor(seconds);
    }

    // The loop is stopped by one in five of the other inputs; it must not stay stopped for long.
    void startLoopEveryNow(std::size_t n)
    {
        if (n % 50 == 0)
            startLoop();
    }

    void load(int seconds, bool plots, bool report)
    {
        // The craft is held at the mast's height at the full length of the cable, so the span
        // and with it the drawn cable stay at their largest: no gravity, no motors, and a payload
        // so heavy that the cable's pull hardly moves it.
        const double span = 70;
        act(QStringLiteral("place"), [&] {
            // Connecting puts the craft at (2, 0, 0), so it comes first and the placement after.
            inputWidget<QCheckBox>(w, "cableConnected")->click();
            inputWidget<QCheckBox>(w, "gravityEnabled")->click(); // gravity off
            inputWidget<QCheckBox>(w, "stabilizationEnabled")
                ->click(); // stabilization off: the motors stay off
            inputWidget<QDoubleSpinBox>(w, "cableLength")->setValue(span);
            inputWidget<QDoubleSpinBox>(w, "payloadMass")->setValue(1000000);
            panelWidget<QPushButton>(w, panelwidget::getPosition)
                ->click(); // the attitude boxes from the record
            panelWidget<QDoubleSpinBox>(w, panelwidget::positionBoxes[0])->setValue(span);
            panelWidget<QDoubleSpinBox>(w, panelwidget::positionBoxes[1])->setValue(0);
            panelWidget<QDoubleSpinBox>(w, panelwidget::positionBoxes[2])->setValue(15);
            panelWidget<QPushButton>(w, panelwidget::setPosition)->click();
        });
        if (plots)
            openPlots();
        if (report) {
            act(QStringLiteral("report"),
                [&] { w.findChild<QAction*>(QStringLiteral("actionFlightReport"))->trigger(); });
            auto* shown = w.findChild<ReportWindow*>(QString(), Qt::FindDirectChildrenOnly);
            if (!shown || !QTest::qWaitForWindowExposed(shown))
                std::printf("report: the window was not exposed\n");
            else
                std::printf("report: open, refreshed every %d ms\n", ReportWindow::refreshMs);
        }
        startLoop();
        runFor(seconds);
        std::printf("cable span at the end: %.2f m, cable %s\n", w.simulation().record().snapshot().cableSpan,
            w.simulation().record().snapshot().cableConnected ? "connected" : "not connected");
    }

    // The plots window over ten minutes of history, filled ahead from the placed craft's record, the
    // first six channels ticked and all ten minutes shown, so each of its redraws reduces and draws
    // six times 30 000 samples while the worker ticks.
    void openPlots()
    {
        SimState s = w.simulation().record().snapshot();
        for (int i = 0; i < 10 * 60 * 50; ++i) {
            s.flightTime = QTime(0, 0).addMSecs(20 * (i + 1));
            s.positionZ = 15 + std::sin(i * 0.002);
            s.powerAverage = 1900 + 300 * std::sin(i * 0.004);
            w.plotHistory().record(s);
        }
        act(QStringLiteral("plots"), [&] {
            w.plotsAction()->trigger();
            PlotsWindow* plots = w.plotsWindow();
            for (int c = 0; c < int(plotChannels().size()); ++c)
                if (plots->channelBox(c))
                    plots->channelBox(c)->setChecked(c < 6);
            auto* span = testkit::toolWidget<QComboBox>(*plots, toolwidget::plotSpan);
            span->setCurrentIndex(span->findData(600));
        });
        if (!QTest::qWaitForWindowExposed(w.plotsWindow()))
            std::printf("plots: the window was not exposed\n");
        std::printf(
            "plots: %zu samples of history, 6 channels over 10 minutes\n", w.plotHistory().ring().size());
    }

    // Every input through its extreme values while running; each value is followed by one frame.
    void extremes()
    {
        rememberStartValues();
        startLoop();
        for (const Input& row : inputCatalogue()) {
            const QString name = QLatin1String(row.name);
            QWidget* target = inputWidget<QWidget>(w, name);
            if (auto* box = qobject_cast<QDoubleSpinBox*>(target)) {
                for (double v : {box->minimum(), box->maximum(), 0.0, box->minimum()})
                    probe(name, QString::number(v), [&] { box->setValue(v); });
                probe(name, QStringLiteral("text"), [&] { typeInto(box, "abc"); });
                probe(name, QStringLiteral("start"), [&] { box->setValue(startValues.value(name)); });
            } else if (auto* box = qobject_cast<QSpinBox*>(target)) {
                for (int v : {box->minimum(), box->maximum(), 0, box->minimum()})
                    probe(name, QString::number(v), [&] { box->setValue(v); });
                probe(name, QStringLiteral("text"), [&] { typeInto(box, "abc"); });
                probe(name, QStringLiteral("start"), [&] { box->setValue(int(startValues.value(name))); });
            } else if (auto* dial = qobject_cast<QDial*>(target)) {
                for (int v : {dial->minimum(), dial->maximum(), 0})
                    probe(name, QString::number(v), [&] { dial->setValue(v); });
            } else if (auto* edit = qobject_cast<QLineEdit*>(target)) {
                const QString start = edit->text();
                for (const char* text :
                    {"-1.7976931348623157e308", "1.7976931348623157e308", "0", "abc", "nan", "inf"})
                    probe(name, QLatin1String(text), [&] { edit->setText(QLatin1String(text)); });
                probe(name, QStringLiteral("start"), [&] { edit->setText(start); });
            } else if (auto* check = qobject_cast<QCheckBox*>(target)) {
                probe(name, QStringLiteral("toggled"), [&] { check->click(); });
                probe(name, QStringLiteral("back"), [&] { check->click(); });
            }
        }
        QComboBox* rate = panelWidget<QComboBox>(w, panelwidget::physicsRate);
        for (int i : {0, rate->count() - 1})
            probe(QStringLiteral("physicsRate"), rate->itemText(i), [&] { rate->setCurrentIndex(i); });
    }

    void typeInto(QAbstractSpinBox* box, const char* text)
    {
        QLineEdit* line = box->findChild<QLineEdit*>();
        line->selectAll();
        QTest::keyClicks(line, QLatin1String(text));
        QTest::keyClick(line, Qt::Key_Return);
    }

    void probe(const QString& name, const QString& value, const std::function<void()>& change)
    {
        act(name + QLatin1Char('=') + value, change);
        const long before = app.frames;
        view->update();
        QElapsedTimer t;
        t.start();
        while (app.frames == before && t.elapsed() < 2000)
            app.processEvents(QEventLoop::AllEvents, 5);
    }

    void runFor(int seconds)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < qint64(seconds) * 1000) {
            app.processEvents(QEventLoop::AllEvents, 50);
#ifdef VINTOREL_STRESS_UNLOCKED_READ
            // Deliberately wrong: a read of the record without its lock, which the thread
            // sanitizer must report. Shows that its suppressions hide nothing of ours.
            volatile double z = RecordProbe::unlockedState(w.simulation().record()).positionZ;
            (void)z;
#endif
            if (t.elapsed() / 100 != checkedAt) {
                checkedAt = t.elapsed() / 100;
                checkFinite(QStringLiteral("a tick"));
            }
        }
    }

    void report() const
    {
        long total = 0, within = 0;
        for (const auto& [ms, n] : tickMs) {
            total += n;
            if (ms >= 18 && ms <= 22)
                within += n;
        }
        std::printf(
            "actions: %ld, slowest: %s %.2f ms\n", actions, qPrintable(slowestAction), slowestActionNs / 1e6);
        std::printf("frames: %ld, slowest frame: %.2f ms (after %s), slowest GUI event: %.2f ms (%s)\n",
            app.frames, app.slowestFrameNs / 1e6, qPrintable(app.slowestFrameAfter), app.slowestEventNs / 1e6,
            qPrintable(app.slowestEvent));
        std::printf(
            "ticks reported: %ld, within 20 +- 2 ms: %.2f %%\n", total, total ? 100.0 * within / total : 0.0);
        std::printf("time_HZ histogram (ms: ticks):");
        for (const auto& [ms, n] : tickMs)
            std::printf(" %d:%ld", ms, n);
        std::printf("\n");
        std::printf("state: %s\n",
            nonFinite.isEmpty()
                ? "finite throughout"
                : qPrintable(QStringLiteral("NON-FINITE: ") + nonFinite.join(QStringLiteral("; "))));
    }

    bool sound() const
    {
        return nonFinite.isEmpty();
    }

private:
    TimedApplication& app;
    MainWindow& w;
    Construct3D* view;
    std::mt19937 random;
    QHash<QString, double> startValues;
    std::map<int, long> tickMs;
    long actions = 0;
    qint64 slowestActionNs = 0;
    QString slowestAction;
    QStringList nonFinite;
    bool wasFinite = true;
    qint64 checkedAt = -1;
};

} // namespace

int main(int argc, char** argv)
{
    TimedApplication app(argc, argv);
    const Options options = parse(app.arguments());
    MainWindow window;
    window.resize(1500, 950);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;
    app.view = panelWidget<Construct3D>(window, panelwidget::view);

    Stress stress(app, window, options);
    app.processEvents();
    app.resetTimings();
    if (options.mode == QLatin1String("load"))
        stress.load(options.seconds, options.plots, options.report);
    else if (options.mode == QLatin1String("extremes"))
        stress.extremes();
    else
        stress.drive(options.seconds);
    stress.report();
    return stress.sound() ? 0 : 1;
}
