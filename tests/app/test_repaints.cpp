// Which panel bindings repaint the view while the simulation is stopped, observed as paint events
// on the shown view. Without a GL context the test skips on a desk but fails under CI.
#include "Construct3D.h"
#include "MainWindow.h"
#include "inputs.h"
#include "named_widgets.h"

#include <QCheckBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using testkit::inputWidget;
using testkit::panelWidget;

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Moves a panel widget to another value, as a user would, so its binding runs.
void changeValue(QWidget* target)
{
    if (auto* box = qobject_cast<QDoubleSpinBox*>(target))
        box->setValue(box->value() < box->maximum()
                ? std::min(box->maximum(), box->value() + box->singleStep())
                : box->value() - box->singleStep());
    else if (auto* box = qobject_cast<QSpinBox*>(target))
        box->setValue(box->value() < box->maximum() ? box->value() + 1 : box->value() - 1);
    else if (auto* dial = qobject_cast<QDial*>(target))
        dial->setValue(dial->value() < dial->maximum() ? dial->value() + 1 : dial->value() - 1);
    else if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->setText(edit->text() + QLatin1String("1"));
    else if (auto* check = qobject_cast<QCheckBox*>(target))
        check->click();
    else
        QFAIL("unexpected widget kind");
}

} // namespace

class TestRepaints : public QObject {
    Q_OBJECT

    MainWindow* w = nullptr;
    PaintCounter counter; // on the view
    PaintCounter marked;  // on the start button

    // Asks for a repaint of another widget of the window and waits until it is painted. The window's
    // widgets are painted together, in one pass over everything marked for a repaint, so by then the
    // view has been painted too if anything before asked for it.
    void paintPending()
    {
        marked.paints = 0;
        panelWidget<QPushButton>(*w, panelwidget::startStop)->update();
        QTRY_VERIFY(marked.paints > 0);
    }

private slots:
    void initTestCase()
    {
        w = new MainWindow;
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        Construct3D* view = panelWidget<Construct3D>(*w, panelwidget::view);
        if (!view->isValid() || !view->context() || !view->context()->isValid()) {
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL("no OpenGL context");
            QSKIP("no OpenGL context");
        }
        view->installEventFilter(&counter);
        panelWidget<QPushButton>(*w, panelwidget::startStop)->installEventFilter(&marked);
        view->update();
        QTRY_VERIFY(counter.paints > 0); // paint events reach the counter
        // A repaint of the view asked for just before the marker's is in the marker's pass.
        counter.paints = 0;
        view->update();
        paintPending();
        QVERIFY(counter.paints > 0);
    }
    void cleanupTestCase() { delete w; }

    void bindingRepaintsTheView_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("repaints");
        // The SI accelerations and gravity, the motor switches, the ESC response and limits, the duty
        // step, the camera binding, "Гравитация" and "Онлайн" change nothing the view draws at once.
        const QStringList still {"accelAddX", "accelAddY", "accelAddZ", "angAccelAddX", "angAccelAddY",
            "angAccelAddZ", "gravity", "motors[0].enabled", "motors[1].enabled", "motors[2].enabled",
            "motors[3].enabled", "motors[4].enabled", "motors[5].enabled", "escResponseMs", "escDutyMin",
            "escDutyMax", "dutyStep", "cameraBound", "gravityEnabled", "onlineReadout"};
        // The tether window's electrics neither; its cable model changes how the cable is drawn.
        const QStringList tetherStill {
            "tetherElectric", "tetherSupplyVoltage", "tetherResistancePerMetre", "tetherMinCraftVoltage"};
        // The wind window's turbulence, gust, cable drag, hold gains and rotors in air neither; the wind's
        // switch, speed and heading (its arrow), the hold's switch and point (its mark) and the one switch
        // (the physical cable's drawing) do.
        const QStringList windStill {"windShearExponent", "windTurbulence", "windTurbulenceSeed",
            "windGustAmplitude", "windGustStart", "windGustDuration", "cableDiameter", "cableDragCoefficient",
            "holdGain", "holdMaxSpeed", "holdTolerance", "holdIntegralGain", "holdVelocityGain",
            "holdMaxTiltDeg", "rotorAirflow", "propellerDiameter", "propellerPitch", "rotorDragCoefficient",
            "bodyDragByAreas", "bodyDragAreaSide", "bodyDragAreaTop", "bodyDragAreaBottom"};
        QStringList bound;
        for (const Input& p : inputCatalogue()) {
            const QString input = QString::fromLatin1(p.name);
            bound << input;
            // Nothing of the battery window's or the flight report's is drawn.
            const bool battery = QString::fromUtf8(p.page) == QStringLiteral("Аккумулятор")
                || QString::fromUtf8(p.page) == QStringLiteral("Отчёт полёта");
            QTest::newRow(p.name) << input
                                  << (!still.contains(input) && !tetherStill.contains(input) && !battery
                                         && !windStill.contains(input));
        }
        // A name that is no input (mistyped, or its binding gone) would make no row of its own.
        for (const QString& input : still + tetherStill + windStill)
            QVERIFY2(bound.contains(input), qPrintable(input));
    }

    // A repaint is asked for at once and arrives within Qt's frame pacing; one that is not asked for
    // is not in the window's next pass of repaints.
    void bindingRepaintsTheView()
    {
        QFETCH(QString, input);
        QFETCH(bool, repaints);
        paintPending(); // whatever an earlier row asked for is drawn
        counter.paints = 0;
        changeValue(inputWidget<QWidget>(*w, input));
        if (repaints) {
            QTRY_VERIFY(counter.paints > 0);
        } else {
            paintPending();
            QCOMPARE(counter.paints, 0);
        }
    }
};

QTEST_MAIN(TestRepaints)
#include "test_repaints.moc"
