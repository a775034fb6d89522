/*
 * Checks both directions of the link between the panel and the simulation record. A test of an
 * input changes a widget and compares a snapshot of the record; a test of a read-out writes the
 * record behind the panel's back, calls time_HZ and compares the widget, since what is written
 * there reaches the boxes with that refresh. The helpers at the top do the setting and the flying,
 * and the `_data` slots feed the tests that carry their names. Every test builds its own
 * MainWindow, so no state passes between them except the list of collected warnings, which its one
 * user clears first.
 */
#include "Construct3D.h"
#include "MainWindow.h"
#include "PanelSets.h"
#include "Simulation.h"
#include "fields.h"
#include "inputs.h"
#include "named_widgets.h"
#include "record_compare.h"
#include "steps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimeEdit>
#include <QtTest>

#include <cmath>
#include <cstring>

// The control panel through the real window: bindings, read-outs and commands.
// The window is never shown, so nothing here needs a GL context; ticks are driven
// by hand under the record's lock, except in the one test of the start button.

using Edits = QList<QPair<QString, QVariant>>; // input or the rate box, value, applied in order
// Lets QTest keep a list of edits in a QVariant, which addColumn and QFETCH do with each cell. The
// macro takes the alias because it would split the full type at its comma, and it has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Edits)

using testkit::inputWidget;
using testkit::mirrorWidget;
using testkit::panelWidget;
using testkit::readoutWidget;

namespace {

// A Qt message handler is a plain function without captured state, so what it collects has to live
// outside it.
QStringList slotWarnings;

// Messages that match neither text are dropped while this handler is installed, as it passes
// nothing on to the handler before it. It should therefore stay in place only around the code
// under test.
void collectSlotWarnings(QtMsgType, const QMessageLogContext&, const QString& message)
{
    // A slot left for the connection by name, or a connection to a missing or mistyped widget.
    if (message.contains(QLatin1String("connectSlotsByName"))
        || message.contains(QLatin1String("QObject::connect")))
        slotWarnings << message;
}

// Takes no lock: the callers hand in a snapshot. The value comes back in the record's own units,
// per tick for velocities and accelerations.
double member(const SimState& s, const QString& name)
{
    // An unknown name ends the whole run, so a misspelt row in a table cannot pass as a member
    // that happens to be zero.
    const Field* f = findField(name);
    if (!f)
        qFatal("no member %s", qPrintable(name));
    return f->get(s);
}

// Writes past the widgets: no binding runs, nothing is converted from SI, and the boxes keep their
// old content until the next time_HZ. A speed of 1 m/s at 50 Hz must therefore be given as 0.02.
void setMember(MainWindow& w, const QString& name, double value)
{
    const Field* f = findField(name);
    if (!f)
        qFatal("no member %s", qPrintable(name));
    // The lock is held for this one write only, so a refresh may follow at once.
    w.simulation().record().withState([&](SimState& s) { f->set(s, value); });
}

// Sets a widget the way a user would, so that its signal fires even when it already
// holds the value: spin boxes and the dial are moved away first, a line edit gets
// another text first, a check box is clicked when its state differs.
void setPanel(MainWindow& w, const QString& name, const QVariant& value)
{
    // Looked up as a bare QWidget because the tables give only a name; the casts below find out
    // its kind and with it the signal that has to be provoked.
    QWidget* target = panelWidget<QWidget>(w, name);
    if (auto* box = qobject_cast<QDoubleSpinBox*>(target)) {
        const double v = value.toDouble();
        // A box rounds to its decimals, so a value closer than half of the last one is what it
        // already shows, and setting it would emit nothing. With four decimals the limit is
        // 0.00005. The detour goes to the minimum, or to the maximum if the box stands at the
        // minimum, and it runs the binding too, before the real value arrives.
        if (std::abs(box->value() - v) < 0.5 * std::pow(10.0, -box->decimals()))
            box->setValue(box->value() == box->minimum() ? box->maximum() : box->minimum());
        // This last call is a real change in either case, so the binding ends on the wanted value.
        box->setValue(v);
    } else if (auto* box = qobject_cast<QSpinBox*>(target)) {
        // Whole numbers need no tolerance; the detour is the same as above.
        if (box->value() == value.toInt())
            box->setValue(box->value() == box->minimum() ? box->maximum() : box->minimum());
        box->setValue(value.toInt());
    } else if (auto* dial = qobject_cast<QDial*>(target)) {
        // A dial is silent as well when it is given the value it holds.
        if (dial->value() == value.toInt())
            dial->setValue(dial->value() == dial->minimum() ? dial->maximum() : dial->minimum());
        dial->setValue(value.toInt());
    } else if (auto* edit = qobject_cast<QLineEdit*>(target)) {
        // An appended digit always makes a different text: "7" becomes "71" and then "7" again,
        // and the second setText emits textChanged.
        if (edit->text() == value.toString())
            edit->setText(value.toString() + QLatin1String("1"));
        edit->setText(value.toString());
    } else if (auto* check = qobject_cast<QCheckBox*>(target)) {
        // click() and not setChecked(), because only a click emits clicked(), on which a binding
        // may depend; cableConnection() shows one that does. A box already in the wanted state is
        // left alone, so nothing fires for it.
        if (check->isChecked() != value.toBool())
            check->click();
    } else if (auto* combo = qobject_cast<QComboBox*>(target)) {
        // A combo box that is not editable selects the entry with this text and stays as it is
        // when there is none, so the rate has to be one the list offers.
        combo->setCurrentText(value.toString());
    } else {
        // A new kind of widget needs its own branch here; stopping is better than a test that
        // silently sets nothing.
        qFatal("cannot set %s", qPrintable(name));
    }
}

// Runs n ticks, refreshing the read-outs after each as the worker's report would.
void fly(MainWindow& w, int ticks)
{
    // The lock is taken anew for each tick and is free again before the refresh, which may write
    // to the record itself, as the gravity box does.
    for (int i = 0; i < ticks; ++i) {
        w.simulation().record().withState([](SimState& s) { tick(s); });
        // 20 is the time of a tick in milliseconds, shown as 50 in the rate field. It is the same
        // at every physics rate, so that field says nothing about the simulated rate here.
        w.time_HZ(20);
    }
}

} // namespace

// QTest runs the private slots one by one and takes a slot ending in `_data` as the table for the
// slot named without the ending. A test with a table is called once per row, and each call starts
// from a fresh window.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // Bindings
    void wiredWithoutWarningsOrPerWidgetSlots();
    void everyBindingAppliesItsRow_data();
    void everyBindingAppliesItsRow();
    void bindingValues_data();
    void bindingValues();
    void motorSwitchEnablesItsDutyBox_data();
    void motorSwitchEnablesItsDutyBox();
    void dutyBoxesFollowEscLimits();
    void dutyStepSetsDecimals_data();
    void dutyStepSetsDecimals();
    void dialMirrorsItsValue();
    void cameraBinding();
    void cableConnection();
    void refusedValueKeepsTheRecord();

    // Telemetry
    void frameRateField_data();
    void frameRateField();
    void firstRefresh();
    void readoutsInSi_data();
    void readoutsInSi();
    void gravityBoxReentersItsBinding();
    void positionBoxesOnlyWhileOnline();
    void cableReadoutsOnlyWhileConnected();
    void batteryEstimateOnlyOnADrop();

    // Commands
    void rateChangeRescales();
    void rateChangeRescalesEveryAxis_data();
    void rateChangeRescalesEveryAxis();
    void getThenSetKeepsTheState();
    void setFromTheStartBoxes();
    void velocityResets_data();
    void velocityResets();
    void batteryReplacement();
    void viewPreset();

    // With the physics
    void startButtonRunsTheWorker();
    void singularAttitudeStaysFinite();
    void rateChangeKeepsTheShownSpeed();
    void flightToHeightAndSpeed();
};

// ---- Bindings ------------------------------------------------------------------

// The inputs are wired in one loop from the catalogue, the commands one by one: no slot is left
// for Qt's connection by name, and every connection finds its widget.
void TestMainWindow::wiredWithoutWarningsOrPerWidgetSlots()
{
    slotWarnings.clear();
    // Installed before the window exists, because the connections are made while it is being
    // built.
    const QtMessageHandler previous = qInstallMessageHandler(collectSlotWarnings);
    {
        // The inner scope destroys the window while the handler still listens, so messages from
        // its destruction are collected as well.
        MainWindow w;
        const QMetaObject* meta = w.metaObject();
        // Starting at methodOffset() leaves out the methods inherited from Qt's classes. The
        // prefix looked for is the one by which connectSlotsByName picks its slots.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
            QVERIFY2(
                !meta->method(i).name().startsWith("on_"), meta->method(i).methodSignature().constData());
    }
    qInstallMessageHandler(previous);
    QCOMPARE(slotWarnings, QStringList());
}

// Each row's widget, moved to a new value, must change the record exactly as the
// row's conversion does: this catches a slot on the wrong widget, a wrong signal
// and a forwarder into the wrong row.
void TestMainWindow::everyBindingAppliesItsRow_data()
{
    // The rows come from the catalogue itself, so a new input is tested without a change here, as
    // long as its widget is of a kind the test below can move.
    QTest::addColumn<QString>("input");
    for (const Input& p : inputCatalogue())
        QTest::newRow(p.name) << QString::fromLatin1(p.name);
}

// The expected record is made by the row's own conversion, so this test proves the wiring, not the
// formulas; those are checked with written numbers in bindingValues().
void TestMainWindow::everyBindingAppliesItsRow()
{
    QFETCH(QString, input);
    MainWindow w;
    // Not tested for null: the name was taken from the same catalogue.
    const Input* row = findInput(input);
    // Taken once the window is built, so the values it sets up at start do not count as changes of
    // the binding.
    const SimState before = w.simulation().record().snapshot();
    QWidget* target = inputWidget<QWidget>(w, input);

    double panelValue = 0;
    if (auto* box = qobject_cast<QDoubleSpinBox*>(target)) {
        // Halfway towards the top of the range the flight accepts; the lower ESC limit and the duty
        // step go down instead, since raising them would clamp or round the duty boxes.
        const bool down = input == QLatin1String("escDutyMin") || input == QLatin1String("dutyStep");
        // The form may allow more than the flight takes. A value above the accepted range would be
        // refused and the record would not change, so the lower of the two tops is the target.
        const double top = std::min(box->maximum(), acceptedRange(*row).highest);
        // Half the way always moves a box that is not yet at its target. One that starts there
        // would emit nothing and fail below as a binding that did not run.
        box->setValue((box->value() + (down ? box->minimum() : top)) / 2);
        // Read back and not computed again, because the box rounds to its decimals and its binding
        // receives the rounded value.
        panelValue = box->value();
    } else if (auto* box = qobject_cast<QSpinBox*>(target)) {
        // Half of the distance is added so that the value and the maximum are not summed, which
        // could overflow an int. The division drops the remainder: at 9 of 10 the box would gain 1
        // / 2 = 0 and stay silent.
        box->setValue(box->value() + (box->maximum() - box->value()) / 2);
        panelValue = box->value();
    } else if (auto* dial = qobject_cast<QDial*>(target)) {
        // Any course would do that differs from the one the dial starts with.
        dial->setValue(90);
        panelValue = dial->value();
    } else if (auto* edit = qobject_cast<QLineEdit*>(target)) {
        // 0.125 is a power of two, so the text and the literal below give exactly the same double.
        edit->setText(QStringLiteral("0.125"));
        panelValue = 0.125;
    } else if (auto* check = qobject_cast<QCheckBox*>(target)) {
        check->click();
        // The row's conversion takes a double, so a ticked box counts as 1 and an empty one as 0.
        panelValue = check->isChecked();
    } else {
        QFAIL("unexpected widget kind");
    }

    // Starting from the record before the change makes the comparison cover the fields the row
    // must leave alone, not just the one it writes.
    SimState expected = before;
    row->apply(expected, panelValue);
    const SimState after = w.simulation().record().snapshot();
    // Without this check a row whose conversion changes nothing would pass even with no connection
    // at all, since the expected and the actual record would then both equal the first one.
    QVERIFY2(!testkit::differingFields(before, after).isEmpty(), "the binding did not run");
    QCOMPARE(testkit::differingFields(expected, after), QStringList());
}

// The expected values are written out as numbers and not computed by the catalogue, so an error in
// a conversion shows here although everyBindingAppliesItsRow() would agree with it.
void TestMainWindow::bindingValues_data()
{
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<QString>("member");
    QTest::addColumn<double>("expected");

    const QString g = QStringLiteral("gravity"), rb = QStringLiteral("bodyRadius");
    const QString rho = QStringLiteral("airDensity"), rate = QString::fromLatin1(panelwidget::physicsRate);
    // Accelerations are stored per tick squared: 9.8164 / 50² = 9.8164 / 2500 = 0.00392656. Speeds
    // are divided by the rate once, so 2 m/s below gives 2 / 50 = 0.04.
    QTest::newRow("g: 9.8164 at 50 Hz") << Edits {{g, 9.8164}} << "gravity" << 0.00392656;
    // The rate is edited first, so the box's own binding already divides by 10² = 100.
    QTest::newRow("g: 9.8164 at 10 Hz") << Edits {{rate, "10"}, {g, 9.8164}} << "gravity" << 9.8164 / 100;
    QTest::newRow("aX+: 2.5 at 50 Hz") << Edits {{"accelAddX", 2.5}} << "accelAddX" << 0.001;
    QTest::newRow("εZ+: -1 at 20 Hz")
        << Edits {{rate, "20"}, {"angAccelAddZ", -1.0}} << "angAccelAddZ" << -0.0025;
    QTest::newRow("ϑ: 2 m/s at 50 Hz") << Edits {{"targetSpeed", 2.0}} << "targetSpeed" << 0.04;
    QTest::newRow("rod 40 mm") << Edits {{"rodThickness", 40}} << "rodThickness" << 0.04;
    // Both pod rows change a mass and look at a radius, which comes out at a tenth of the number:
    // 1.2 gives 0.12 and 0.5 gives 0.05.
    QTest::newRow("fixed motor 1.2 kg: pod") << Edits {{"fixedMotorMass", 1.2}} << "fixedMotorRadius" << 0.12;
    QTest::newRow("tilt motor 0.5 kg: pod") << Edits {{"tiltMotorMass", 0.5}} << "tiltMotorRadius" << 0.05;
    // The rate times the response time is the duty that is crossed: 8.4 × 0.05 s = 0.42 here, and
    // 4.7 × 0.1 s = 0.47 in the next row, which sets the lower limit to 0.5 first.
    QTest::newRow("ESC 50 ms") << Edits {{"escResponseMs", 50}} << "escSlewRate" << 8.4;
    QTest::newRow("ESC 100 ms from 0.5")
        << Edits {{"escDutyMin", 0.5}, {"escResponseMs", 100}} << "escSlewRate" << 4.7;
    // A response of 0 ms leaves no time to divide by, so a constant has to stand in for the
    // quotient.
    QTest::newRow("ESC 0 ms") << Edits {{"escResponseMs", 0}} << "escSlewRate" << instantSlewRate;
    QTest::newRow("Rб 0.528: top") << Edits {{rb, 0.528}} << "dragTop" << 0.2199417455717249;
    QTest::newRow("Rб 0.528: bottom") << Edits {{rb, 0.528}} << "dragBottom" << 0.2199417455717249;
    QTest::newRow("Rб 0.528: side") << Edits {{rb, 0.528}} << "dragSide" << 0.010728865637645118;
    // With density 1 the numbers can be followed by hand: π × 0.6² = 1.13097, of which the top and
    // the bottom take 0.205 (0.23185) and the side 0.01 (0.0113097).
    QTest::newRow("ρ 1, Rб 0.6: top") << Edits {{rho, 1.0}, {rb, 0.6}} << "dragTop" << 0.23184953783492668;
    QTest::newRow("ρ 1, Rб 0.6: bottom")
        << Edits {{rho, 1.0}, {rb, 0.6}} << "dragBottom" << 0.23184953783492668;
    QTest::newRow("ρ 1, Rб 0.6: side") << Edits {{rho, 1.0}, {rb, 0.6}} << "dragSide" << 0.011309733552923255;
    // Exactly twice the side value of the Rб 0.528 row, since this drag grows in proportion to its
    // coefficient.
    QTest::newRow("С3 0.2: side") << Edits {{"dragCoefSide", 0.2}} << "dragSide" << 0.021457731275290236;
    // A text that is not a number stores 0, and a comma is no decimal sign here: "1,5" gives
    // neither 1.5 nor 1. The empty text in the next row is treated alike.
    QTest::newRow("decimal comma") << Edits {{"liftPoly[0]", "1,5"}} << "liftPoly[0]" << 0.0;
    QTest::newRow("empty text") << Edits {{"liftPoly[3]", ""}} << "liftPoly[3]" << 0.0;
    QTest::newRow("exponent") << Edits {{"torquePoly[2]", "-2.5e-1"}} << "torquePoly[2]" << -0.25;
    QTest::newRow("power Ax^3: is powerPoly[0]") << Edits {{"powerPoly[0]", "7"}} << "powerPoly[0]" << 7.0;
    QTest::newRow("power Bx^2: is powerPoly[1]") << Edits {{"powerPoly[1]", "8"}} << "powerPoly[1]" << 8.0;
    // Unlike a text that cannot be read, "inf" is a number but not a finite one, so the record
    // keeps the coefficient it started with.
    QTest::newRow("infinity keeps the value")
        << Edits {{"propSpeedPoly[2]", "inf"}} << "propSpeedPoly[2]" << 744.3346149269491;
    // Connecting the cable puts the craft at (2, 0, 0), a side effect on members other than the
    // one the check box names.
    QTest::newRow("cable moves the craft: x") << Edits {{"cableConnected", true}} << "positionX" << 2.0;
    QTest::newRow("cable moves the craft: y") << Edits {{"cableConnected", true}} << "positionY" << 0.0;
    QTest::newRow("cable moves the craft: z") << Edits {{"cableConnected", true}} << "positionZ" << 0.0;
    QTest::newRow("gravity off") << Edits {{"gravityEnabled", false}} << "gravityEnabled" << 0.0;
    QTest::newRow("tk1 duty") << Edits {{"motors[1].dutyTarget", 0.8}} << "motors[1].dutyTarget" << 0.8;
    QTest::newRow("ts21 switch") << Edits {{"motors[4].enabled", true}} << "motors[4].enabled" << 1.0;
    QTest::newRow("stepper 7 steps") << Edits {{"tiltSteps", 7}} << "tiltSteps" << 7.0;
    QTest::newRow("course 90°") << Edits {{"targetCourseDeg", 90}} << "targetCourseDeg" << 90.0;
}

void TestMainWindow::bindingValues()
{
    QFETCH(Edits, edits);
    QFETCH(QString, member);
    QFETCH(double, expected);
    MainWindow w;
    // The edits run in the order of the list; a row with a rate change relies on it.
    for (const auto& edit : edits)
        setPanel(w, edit.first, edit.second);
    // The leading :: reaches the helper, which the fetched string of the same name hides. QCOMPARE
    // allows doubles a relative difference of about 1e-12, so an expected 0 accepts nothing but 0.
    QCOMPARE(::member(w.simulation().record().snapshot(), member), expected);
}

void TestMainWindow::motorSwitchEnablesItsDutyBox_data()
{
    // The first two names run against the index: tk2 is motor 0 and tk1 is motor 1. The third
    // column names the motor by its constant, so the test also ties the constants to the indices
    // in the widget names.
    QTest::addColumn<QString>("motorSwitch");
    QTest::addColumn<QString>("duty");
    QTest::addColumn<int>("motor");
    QTest::newRow("tk2") << "motors[0].enabled"
                         << "motors[0].dutyTarget" << int(TK2);
    QTest::newRow("tk1") << "motors[1].enabled"
                         << "motors[1].dutyTarget" << int(TK1);
    QTest::newRow("ts11") << "motors[2].enabled"
                          << "motors[2].dutyTarget" << int(TS11);
    QTest::newRow("ts12") << "motors[3].enabled"
                          << "motors[3].dutyTarget" << int(TS12);
    QTest::newRow("ts21") << "motors[4].enabled"
                          << "motors[4].dutyTarget" << int(TS21);
    QTest::newRow("ts22") << "motors[5].enabled"
                          << "motors[5].dutyTarget" << int(TS22);
}

void TestMainWindow::motorSwitchEnablesItsDutyBox()
{
    QFETCH(QString, motorSwitch);
    QFETCH(QString, duty);
    QFETCH(int, motor);
    MainWindow w;
    auto* check = inputWidget<QCheckBox>(w, motorSwitch);
    auto* dutyBox = inputWidget<QDoubleSpinBox>(w, duty);
    // The motors are off in a new window, so the first click switches on and the second one off.
    QVERIFY(!dutyBox->isEnabled());
    for (bool on : {true, false}) {
        check->click();
        QCOMPARE(dutyBox->isEnabled(), on);
        // The record is checked beside the box, because enabling the right box while switching
        // another motor would go unseen in the panel.
        QCOMPARE(w.simulation().record().snapshot().motors[motor].enabled, on);
    }
}

// The motors are off and their boxes disabled, yet the new limits have to reach both the boxes and
// the stored duties.
void TestMainWindow::dutyBoxesFollowEscLimits()
{
    MainWindow w;
    const QDoubleSpinBox* duties[] = {inputWidget<QDoubleSpinBox>(w, "motors[1].dutyTarget"),
        inputWidget<QDoubleSpinBox>(w, "motors[0].dutyTarget"),
        inputWidget<QDoubleSpinBox>(w, "motors[2].dutyTarget"),
        inputWidget<QDoubleSpinBox>(w, "motors[3].dutyTarget"),
        inputWidget<QDoubleSpinBox>(w, "motors[4].dutyTarget"),
        inputWidget<QDoubleSpinBox>(w, "motors[5].dutyTarget")};
    // Raising the lower limit to 0.6 is what moves the duties; the upper limit of 0.9 set
    // afterwards lies above them and changes only the range.
    inputWidget<QDoubleSpinBox>(w, "escDutyMin")->setValue(0.6);
    inputWidget<QDoubleSpinBox>(w, "escDutyMax")->setValue(0.9);
    const SimState s = w.simulation().record().snapshot();
    QCOMPARE(s.escDutyMin, 0.6);
    QCOMPARE(s.escDutyMax, 0.9);
    for (const QDoubleSpinBox* box : duties) {
        QCOMPARE(box->minimum(), 0.6);
        QCOMPARE(box->maximum(), 0.9);
        QCOMPARE(box->value(), 0.6); // clamped by Qt, then stored by the box's own binding
    }
    // The record must follow as well, or a motor switched on later would start with a duty below
    // the limit while its box shows 0.6.
    for (const MotorRecord& m : s.motors)
        QCOMPARE(m.dutyTarget, 0.6);
}

void TestMainWindow::dutyStepSetsDecimals_data()
{
    // The decimals are as many as it takes to write the step. 0.05 rules out a mere rounding of
    // the logarithm: -log10(0.05) is 1.3 and would round to 1, where two decimals are needed.
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals");
    QTest::newRow("0.01") << 0.01 << 2;
    QTest::newRow("0.0001") << 0.0001 << 4;
    QTest::newRow("0.05") << 0.05 << 2;
    QTest::newRow("0.3") << 0.3 << 1;
    QTest::newRow("1") << 1.0 << 0;
}

void TestMainWindow::dutyStepSetsDecimals()
{
    QFETCH(double, step);
    QFETCH(int, decimals);
    MainWindow w;
    // Set through the helper because a row may hold the step the box starts with, and a plain
    // setValue would then emit nothing.
    setPanel(w, QStringLiteral("dutyStep"), step);
    QCOMPARE(w.simulation().record().snapshot().dutyStep, step);
    // The two limit boxes take their decimals from the step along with the six duty boxes; a limit
    // shown more coarsely could not be matched by a duty.
    for (const char* name :
        {"motors[1].dutyTarget", "motors[0].dutyTarget", "motors[2].dutyTarget", "motors[3].dutyTarget",
            "motors[4].dutyTarget", "motors[5].dutyTarget", "escDutyMin", "escDutyMax"})
        QCOMPARE(inputWidget<QDoubleSpinBox>(w, QLatin1String(name))->decimals(), decimals);
}

void TestMainWindow::dialMirrorsItsValue()
{
    MainWindow w;
    // Both ends of the circle are included: 180 has to stay 180 and not turn into -180. Each value
    // differs from the one before, so the dial emits every time.
    for (int course : {90, -179, 180}) {
        inputWidget<QDial>(w, "targetCourseDeg")->setValue(course);
        QCOMPARE(mirrorWidget<QSpinBox>(w, "targetCourseDeg")->value(), course);
        QCOMPARE(w.simulation().record().snapshot().targetCourseDeg, double(course));
    }
}

void TestMainWindow::cameraBinding()
{
    MainWindow w;
    // Binding replaces the offset with a fixed place relative to the craft, whatever the free
    // camera had before.
    inputWidget<QCheckBox>(w, "cameraBound")->click();
    SimState s = w.simulation().record().snapshot();
    QVERIFY(s.cameraBound);
    QCOMPARE(s.cameraOffsetX, 3.0f);
    QCOMPARE(s.cameraOffsetY, 0.0f);
    QCOMPARE(s.cameraOffsetZ, -1.5f);

    // The bound camera has moved the view; the free one starts where it left it.
    w.simulation().record().withState([](SimState& st) {
        st.viewShiftX = 0.75f;
        st.viewShiftY = -0.25f;
        st.viewShiftZ = -2.5f;
    });
    // The second click copies the shift into the offset as it is, with no change of sign. The
    // three values set above are all different, so a mixed-up axis would show.
    inputWidget<QCheckBox>(w, "cameraBound")->click();
    s = w.simulation().record().snapshot();
    QVERIFY(!s.cameraBound);
    QCOMPARE(s.cameraOffsetX, 0.75f);
    QCOMPARE(s.cameraOffsetY, -0.25f);
    QCOMPARE(s.cameraOffsetZ, -2.5f);
}

void TestMainWindow::cableConnection()
{
    MainWindow w;
    // Ticking from code is no click: nothing happens.
    inputWidget<QCheckBox>(w, "cableConnected")->setChecked(true);
    QVERIFY(!w.simulation().record().snapshot().cableConnected);
    // Put back by code as well, so that the next click ticks the box and does not clear it.
    inputWidget<QCheckBox>(w, "cableConnected")->setChecked(false);

    inputWidget<QCheckBox>(w, "cableConnected")->click();
    QVERIFY(w.simulation().record().snapshot().cableConnected);
    // Away from (2, 0, 0), where connecting has put the craft, so that any move made by
    // disconnecting would be seen.
    w.simulation().record().withState([](SimState& s) {
        s.positionX = 4;
        s.positionY = 5;
        s.positionZ = 6;
    });
    // Disconnecting clears the flag and leaves the craft where it is.
    inputWidget<QCheckBox>(w, "cableConnected")->click();
    const SimState s = w.simulation().record().snapshot();
    QVERIFY(!s.cableConnected);
    QCOMPARE(s.positionX, 4.0);
    QCOMPARE(s.positionY, 5.0);
    QCOMPARE(s.positionZ, 6.0);
}

// The form lets "L, м:" go negative; the flight does not take it, and the window says so.
void TestMainWindow::refusedValueKeepsTheRecord()
{
    MainWindow w;
    // With the cable connected the ticks below run with the length in use, not with a value nobody
    // reads.
    inputWidget<QCheckBox>(w, "cableConnected")->click();
    inputWidget<QDoubleSpinBox>(w, "cableLength")->setValue(-5);
    // The box keeps the refused number on show, so from here on the panel and the record differ on
    // purpose.
    QCOMPARE(inputWidget<QDoubleSpinBox>(w, "cableLength")->value(), -5.0);
    const QString message = w.statusBar()->currentMessage();
    QVERIFY2(message.contains(
                 QStringLiteral("«Электрокабель» / «L, м:»: -5 вне допустимого диапазона 0.00001 … 10000")),
        qPrintable(message));
    // Neither the ticks nor the refreshes may carry the refused value into the record; 70 is the
    // length it started with.
    fly(w, 3);
    QCOMPARE(w.simulation().record().snapshot().cableLength, 70.0);
    // A set saved now holds what the flight uses.
    for (const SetLine& line : panelParameterSet(w, w.simulation().record().snapshot()))
        if (line.name == QLatin1String("cableLength"))
            QCOMPARE(line.value, QStringLiteral("70"));
    // A refusal does not block the box: the next value in range is stored as usual.
    inputWidget<QDoubleSpinBox>(w, "cableLength")->setValue(12);
    QCOMPARE(w.simulation().record().snapshot().cableLength, 12.0);
}

// ---- Telemetry -------------------------------------------------------------------

void TestMainWindow::frameRateField_data()
{
    // The field shows 1000 / ms in whole numbers: 20 gives 50, and 1001 gives 0. For 0 ms there is
    // no quotient, so the field must keep what it holds.
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("shown");
    QTest::newRow("20 ms") << 20 << "50";
    QTest::newRow("1 s") << 1000 << "1";
    QTest::newRow("over 1 s") << 1001 << "0";
    QTest::newRow("0 ms leaves the field") << 0 << "7";
}

void TestMainWindow::frameRateField()
{
    QFETCH(int, ms);
    QFETCH(QString, shown);
    MainWindow w;
    // 7 is a marker that no other row expects, so the last row can tell an untouched field from a
    // rewritten one.
    panelWidget<QLineEdit>(w, panelwidget::tickRate)->setText(QStringLiteral("7"));
    w.time_HZ(ms);
    QCOMPARE(panelWidget<QLineEdit>(w, panelwidget::tickRate)->text(), shown);
}

void TestMainWindow::firstRefresh()
{
    MainWindow w;
    // What the view's first paint does: the free camera's offset becomes the shift.
    panelWidget<Construct3D>(w, panelwidget::view)->setCameraPosition();
    w.time_HZ(20);

    QCOMPARE(readoutWidget<QLineEdit>(w, "viewAngleX")->text(), QStringLiteral("-64.0599"));
    QCOMPARE(readoutWidget<QLineEdit>(w, "viewAngleY")->text(), QStringLiteral("0"));
    QCOMPARE(readoutWidget<QLineEdit>(w, "viewAngleZ")->text(), QStringLiteral("72.3993"));
    QCOMPARE(readoutWidget<QLineEdit>(w, "viewShiftX")->text(), QStringLiteral("-1.9"));
    QCOMPARE(readoutWidget<QLineEdit>(w, "viewShiftY")->text(), QStringLiteral("-0.1"));
    QCOMPARE(readoutWidget<QLineEdit>(w, "viewShiftZ")->text(), QStringLiteral("1.82"));

    // A new record has used no energy. The %p in the format below is Qt's placeholder for the
    // percentage and stays in the text, so the comparison is with the pattern and not with what is
    // painted.
    QCOMPARE(panelWidget<QProgressBar>(w, panelwidget::battery)->value(), 100);
    QCOMPARE(panelWidget<QProgressBar>(w, panelwidget::battery)->format(),
        QStringLiteral("АКБ: %p% (2113Втч) | 00:00:00 время | 0.000 км"));

    // The start attitude: identity but for the 1e-5 between Y and Z, at (1, 1, 1).
    const double shown[12] = {1, 1, 1, 1, 0, 0, 0, 1, 0.00001, 0, 0.00001, 1};
    // Boxes 0 to 2 hold the position and 3 to 11 the nine numbers of the attitude. The small
    // 0.00001 is seen only if the boxes have at least five decimals.
    for (int i = 0; i < 12; ++i)
        QCOMPARE(panelWidget<QDoubleSpinBox>(w, panelwidget::positionBoxes[i])->value(), shown[i]);
    // 0.00392656 × 2500 = 9.8164, which the box shows without a change to the record: showing the
    // start value must not disturb it.
    QCOMPARE(readoutWidget<QDoubleSpinBox>(w, "gravity")->value(), 9.8164);
    QCOMPARE(w.simulation().record().snapshot().gravity, 0.00392656);
}

void TestMainWindow::readoutsInSi_data()
{
    // The stored value is multiplied by the rate for velocities and by its square for
    // accelerations: 0.02 × 50 = 1 and 0.01 × 10² = 1. Angles, energies, power and distance are
    // shown as stored.
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("member");
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("shown");

    QTest::newRow("ϑX") << 50 << "bodyVelocityX" << 0.02 << 1.0;
    QTest::newRow("ϑY") << 10 << "bodyVelocityY" << -0.05 << -0.5;
    QTest::newRow("ϑZ") << 10 << "bodyVelocityZ" << 0.1 << 1.0;
    QTest::newRow("aX") << 10 << "accelBodyX" << 0.01 << 1.0;
    QTest::newRow("aY") << 50 << "accelBodyY" << 0.0008 << 2.0;
    // -0.0004 × 2500 = -1, shown as 1. This is the one axis whose sign is turned, so a loop over
    // the three axes would need an exception for it.
    QTest::newRow("aZ is negated") << 50 << "accelBodyZ" << -0.0004 << 1.0;
    QTest::newRow("ωX") << 20 << "angVelX" << 0.01 << 0.2;
    QTest::newRow("ωY") << 50 << "angVelY" << 0.01 << 0.5;
    QTest::newRow("ωZ") << 50 << "angVelZ" << -0.002 << -0.1;
    QTest::newRow("εX") << 10 << "angAccelX" << 0.03 << 3.0;
    QTest::newRow("εY") << 50 << "angAccelY" << 0.0002 << 0.5;
    QTest::newRow("εZ") << 50 << "angAccelZ" << 0.0008 << 2.0;
    QTest::newRow("∠α°") << 50 << "pitchDeg" << 12.5 << 12.5;
    QTest::newRow("∠β°") << 50 << "rollDeg" << -3.0 << -3.0;
    QTest::newRow("∠γ°") << 50 << "uprightDeg" << 90.0 << 90.0;
    QTest::newRow("∠k°") << 50 << "headingDeg" << 45.0 << 45.0;
    // Scaled like a velocity, by the rate once: 0.1 × 20 = 2.
    QTest::newRow("ϑК°") << 20 << "tiltDeflection" << 0.1 << 2.0;
    QTest::newRow("power") << 50 << "powerAverage" << 812.25 << 812.25;
    // The names and the indices cross for these two motors, as they do in the switches; the other
    // four follow the index.
    QTest::newRow("Atk1 is motor 1") << 50 << "motors[1].energyWh" << 1.5 << 1.5;
    QTest::newRow("Atk2 is motor 0") << 50 << "motors[0].energyWh" << 2.5 << 2.5;
    QTest::newRow("Aтс11 is motor 2") << 50 << "motors[2].energyWh" << 3.5 << 3.5;
    QTest::newRow("Aтс12 is motor 3") << 50 << "motors[3].energyWh" << 4.5 << 4.5;
    QTest::newRow("Aтс21 is motor 4") << 50 << "motors[4].energyWh" << 5.5 << 5.5;
    QTest::newRow("Aтс22 is motor 5") << 50 << "motors[5].energyWh" << 6.5 << 6.5;
    QTest::newRow("A total") << 50 << "energyTotalWh" << 20.0 << 20.0;
    QTest::newRow("Sx") << 50 << "travelX" << 123.4 << 123.4;
}

void TestMainWindow::readoutsInSi()
{
    QFETCH(int, rate);
    QFETCH(QString, member);
    QFETCH(double, stored);
    QFETCH(double, shown);
    MainWindow w;
    // Written into the record and not chosen in the combo box, because the rate command would
    // rescale the stored values. Here only the factor used for showing them may change.
    setMember(w, QStringLiteral("physicsRate"), rate);
    setMember(w, member, stored);
    w.time_HZ(20);
    QCOMPARE(readoutWidget<QDoubleSpinBox>(w, member)->value(), shown);
}

// Filling this box can write to the record: 0.0040000123 × 2500 = 10.00003 is shown with four
// decimals as 10.0000, and the changed box then stores 10 / 2500 = 0.004. The small remainder is
// lost by the refresh alone.
void TestMainWindow::gravityBoxReentersItsBinding()
{
    MainWindow w;
    // The box shows 10.0000, differs from what it held, and stores what it shows.
    setMember(w, QStringLiteral("gravity"), 0.0040000123);
    w.time_HZ(20);
    QCOMPARE(readoutWidget<QDoubleSpinBox>(w, "gravity")->value(), 10.0);
    QCOMPARE(w.simulation().record().snapshot().gravity, 10.0 / 2500);
}

void TestMainWindow::positionBoxesOnlyWhileOnline()
{
    MainWindow w;
    setMember(w, QStringLiteral("positionZ"), 3.5);
    inputWidget<QCheckBox>(w, "onlineReadout")->click(); // "Онлайн" off
    w.time_HZ(20);
    // The value the form starts with: while the box is off, the refresh passes the position boxes
    // by and the 3.5 in the record is not shown.
    QCOMPARE(panelWidget<QDoubleSpinBox>(w, panelwidget::positionBoxes[2])->value(), 0.25);
    inputWidget<QCheckBox>(w, "onlineReadout")->click();
    w.time_HZ(20);
    QCOMPARE(panelWidget<QDoubleSpinBox>(w, panelwidget::positionBoxes[2])->value(), 3.5);
}

void TestMainWindow::cableReadoutsOnlyWhileConnected()
{
    // Kept in the same order as the boxes below; the last loop pairs the two lists by index.
    const char* members[] = {"cableHeightDiff", "cableSpan", "catenaryParam", "cableHorizForce",
        "cableVertexOffset", "cableSag", "cableTension", "cableVertForce"};
    MainWindow w;
    const QDoubleSpinBox* boxes[] = {readoutWidget<QDoubleSpinBox>(w, "cableHeightDiff"),
        readoutWidget<QDoubleSpinBox>(w, "cableSpan"), readoutWidget<QDoubleSpinBox>(w, "catenaryParam"),
        readoutWidget<QDoubleSpinBox>(w, "cableHorizForce"),
        readoutWidget<QDoubleSpinBox>(w, "cableVertexOffset"), readoutWidget<QDoubleSpinBox>(w, "cableSag"),
        readoutWidget<QDoubleSpinBox>(w, "cableTension"), readoutWidget<QDoubleSpinBox>(w, "cableVertForce")};
    // Eight different values, 1.5 to 8.5, so that two swapped boxes cannot pass.
    for (int i = 0; i < 8; ++i)
        setMember(w, QLatin1String(members[i]), 1.5 + i);
    w.time_HZ(20);
    // The record holds numbers for all eight, but without a cable the boxes have to show 0.
    for (const QDoubleSpinBox* box : boxes)
        QCOMPARE(box->value(), 0.0);
    // Set as a bare flag, because a click would move the craft as well. No tick runs in this test,
    // so the eight values stay as written.
    setMember(w, QStringLiteral("cableConnected"), 1);
    w.time_HZ(20);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(boxes[i]->value(), 1.5 + i);
}

void TestMainWindow::batteryEstimateOnlyOnADrop()
{
    MainWindow w;
    // Must agree with the window's own capacity: 9000 / 4.26 = 2112.7, which the bar's text gives
    // as 2113 Wh. With another number the fractions below would fall on other percentages.
    const double capacity = 9000 / 4.26;
    // Energy and time are written under one lock, so the refresh sees them together, and then one
    // refresh is made as after a tick.
    auto refreshAt = [&](double usedFraction, int seconds) {
        w.simulation().record().withState([&](SimState& s) {
            s.energyTotalWh = usedFraction * capacity;
            s.flightTime = QTime(0, 0).addSecs(seconds);
        });
        w.time_HZ(20);
    };
    const auto text = [](const char* estimate) {
        return QStringLiteral("АКБ: %p% (2113Втч) | ") + QLatin1String(estimate)
            + QStringLiteral(" время | 0.000 км");
    };

    // The estimate is the time a full battery lasts, not the time that is left: 1 % gone in 30 s
    // gives 30 × 100 = 3000 s, or 50 minutes.
    refreshAt(0.003, 30); // 99.7 % truncates to 99
    QCOMPARE(panelWidget<QProgressBar>(w, panelwidget::battery)->value(), 99);
    QCOMPARE(panelWidget<QProgressBar>(w, panelwidget::battery)->format(), text("00:50:00"));
    QCOMPARE(w.simulation().record().snapshot().flightTimeEstimate, QTime(0, 50));

    // 99.2 % truncates to 99 as well. Computing anew at 40 s would give 4000 s, so the unchanged
    // text proves that only a drop of the shown percentage counts.
    refreshAt(0.008, 40); // still 99 %: the estimate stays
    QCOMPARE(panelWidget<QProgressBar>(w, panelwidget::battery)->format(), text("00:50:00"));

    // 98.8 % truncates to 98, and 45 × 100 / 2 = 2250 s is 37 minutes and 30 seconds.
    refreshAt(0.012, 45); // 98 %: 45 s for 2 %
    QCOMPARE(panelWidget<QProgressBar>(w, panelwidget::battery)->value(), 98);
    QCOMPARE(panelWidget<QProgressBar>(w, panelwidget::battery)->format(), text("00:37:30"));

    // 100 - 102 = -2 lies outside the bar's range. The estimate must not follow either, although
    // the percentage has changed.
    refreshAt(1.02, 50); // beyond the capacity: the bar stays as it was
    QCOMPARE(panelWidget<QProgressBar>(w, panelwidget::battery)->value(), 98);
    QCOMPARE(panelWidget<QProgressBar>(w, panelwidget::battery)->format(), text("00:37:30"));
}

// ---- Commands --------------------------------------------------------------------

void TestMainWindow::rateChangeRescales()
{
    MainWindow w;
    w.simulation().record().withState([](SimState& s) {
        s.velocityX = 0.02; // 1 m/s at 50 Hz
        s.bodyVelocityX = 0.02;
        s.tiltDeflection = 0.06; // shown as 3
    });
    // The refresh fills the read-outs from the record first, since the rate command takes the body
    // velocities from the boxes and would otherwise find the old content there.
    w.time_HZ(20);
    // Typed after the refresh, which would overwrite it with the record's value.
    readoutWidget<QDoubleSpinBox>(w, "angVelX")->setValue(0.5); // typed into "ωX:"
    inputWidget<QDoubleSpinBox>(w, "accelAddX")->setValue(2.5);
    inputWidget<QDoubleSpinBox>(w, "targetSpeed")->setValue(2.0);

    // From 50 to 10 ticks per second a tick lasts five times as long, so velocities grow by 5 and
    // accelerations by 25: 0.02 becomes 0.1, and 9.8164 / 2500 becomes 9.8164 / 100.
    panelWidget<QComboBox>(w, panelwidget::physicsRate)->setCurrentText(QStringLiteral("10"));
    const SimState s = w.simulation().record().snapshot();
    // The old rate stays in the record beside the new one.
    QCOMPARE(s.previousRate, 50);
    QCOMPARE(s.physicsRate, 10);
    QCOMPARE(s.velocityX, 0.1);
    QCOMPARE(s.bodyVelocityX, 0.1);
    QCOMPARE(s.accelAddX, 0.025);
    QCOMPARE(s.angVelX, 0.05);
    QCOMPARE(s.gravity, 9.8164 / 100);
    QCOMPARE(s.targetSpeed, 0.2);
    // Scales like a velocity: the shown 3 is kept, and 3 / 10 = 0.3.
    QCOMPARE(s.tiltDeflection, 0.3);
}

void TestMainWindow::rateChangeRescalesEveryAxis_data()
{
    // The remaining axes of the test above, one per row, so that a failure names its axis.
    QTest::addColumn<QString>("member");
    QTest::addColumn<double>("stored");    // at 50 ticks/s, before the change
    QTest::addColumn<QString>("box");      // typed into after the refresh; "" to keep what it shows
    QTest::addColumn<double>("typed");     // SI
    QTest::addColumn<double>("afterward"); // stored at 10 ticks/s
    // World velocities keep their SI value; body and angular velocities come from their read-outs;
    // the added accelerations from what their boxes hold.
    QTest::newRow("velocityY") << "velocityY" << 0.02 << "" << 0.0 << 0.1;
    // Five times the stored value, with the sign kept: -0.04 m per tick at 50 Hz is -2 m/s, and -2
    // / 10 = -0.2.
    QTest::newRow("velocityZ") << "velocityZ" << -0.04 << "" << 0.0 << -0.2;
    QTest::newRow("ϑY") << "bodyVelocityY" << 0.02 << "" << 0.0 << 0.1;
    QTest::newRow("ϑZ") << "bodyVelocityZ" << -0.03 << "" << 0.0 << -0.15;
    // The stored 0 would stay 0 if the command scaled the record, so 0.5 / 10 = 0.05 proves that
    // the box is the source.
    QTest::newRow("ωY") << "angVelY" << 0.0 << "angVelY" << 0.5 << 0.05;
    QTest::newRow("ωZ") << "angVelZ" << 0.0 << "angVelZ" << -1.0 << -0.1;
    // An acceleration is divided by the square of the new rate: 2.5 / 10² = 0.025.
    QTest::newRow("aY+") << "accelAddY" << 0.0 << "accelAddY" << 2.5 << 0.025;
    QTest::newRow("aZ+") << "accelAddZ" << 0.0 << "accelAddZ" << -5.0 << -0.05;
    QTest::newRow("εX+") << "angAccelAddX" << 0.0 << "angAccelAddX" << 1.5 << 0.015;
    QTest::newRow("εY+") << "angAccelAddY" << 0.0 << "angAccelAddY" << -0.5 << -0.005;
    QTest::newRow("εZ+") << "angAccelAddZ" << 0.0 << "angAccelAddZ" << 3.0 << 0.03;
}

void TestMainWindow::rateChangeRescalesEveryAxis()
{
    QFETCH(QString, member);
    QFETCH(double, stored);
    QFETCH(QString, box);
    QFETCH(double, typed);
    QFETCH(double, afterward);
    MainWindow w;
    setMember(w, member, stored);
    // Before the typing, for the reason given in rateChangeRescales(): it brings the stored value
    // into the boxes and would wipe out a typed one.
    w.time_HZ(20);
    if (!box.isEmpty())
        panelWidget<QDoubleSpinBox>(w, box)->setValue(typed);
    panelWidget<QComboBox>(w, panelwidget::physicsRate)->setCurrentText(QStringLiteral("10"));
    QCOMPARE(::member(w.simulation().record().snapshot(), member), afterward);
}

void TestMainWindow::getThenSetKeepsTheState()
{
    MainWindow w;
    // A proper rotation (30° about Z, then 20° about X) at an awkward place.
    const double c = std::cos(0.5235987755982988), sn = std::sin(0.5235987755982988);
    // The angles are in radians, π/6 and π/9. Read row by row, the matrix below is the turn about
    // Z multiplied by the turn about X, so almost all of its elements are non-zero and a
    // transposed copy would show.
    const double cx = std::cos(0.3490658503988659), sx = std::sin(0.3490658503988659);
    const std::array<double, 9> rotation {c, -sn * cx, sn * sx, sn, c * cx, -c * sx, 0, sx, cx};
    w.simulation().record().withState([&](SimState& s) {
        s.positionX = 12.3456789;
        s.positionY = -0.0000042;
        s.positionZ = 7.77777777;
        s.attitude = rotation;
    });
    // The first button fills the boxes from the record and the second writes them back, so the
    // values pass through the rounding of the boxes once.
    panelWidget<QPushButton>(w, panelwidget::getPosition)->click();
    panelWidget<QPushButton>(w, panelwidget::setPosition)->click();
    const SimState s = w.simulation().record().snapshot();
    // Rounding to five decimals costs at most half of the last one, 0.000005. The tiny Y position
    // of -0.0000042 may become 0 and still pass.
    QVERIFY(std::abs(s.positionX - 12.3456789) <= 0.5e-5);
    QVERIFY(std::abs(s.positionY + 0.0000042) <= 0.5e-5);
    QVERIFY(std::abs(s.positionZ - 7.77777777) <= 0.5e-5);
    for (int i = 0; i < 9; ++i)
        QVERIFY2(std::abs(s.attitude[i] - rotation[i]) <= 0.5e-5, qPrintable(QString::number(i)));
}

void TestMainWindow::setFromTheStartBoxes()
{
    MainWindow w;
    // A velocity other than zero, to show below that placing the craft does not stop it.
    w.simulation().record().withState([](SimState& s) { s.velocityZ = 0.01; });
    // No refresh has run, so the boxes hold what the form gives them and not the record's start: a
    // height of 0.25 where the record has 1.
    panelWidget<QPushButton>(w, panelwidget::setPosition)->click();
    const SimState s = w.simulation().record().snapshot();
    QCOMPARE(s.positionX, 1.0);
    QCOMPARE(s.positionY, 1.0);
    QCOMPARE(s.positionZ, 0.25);
    // Half a turn about Z: both horizontal axes are reversed and the craft stays level.
    const std::array<double, 9> level {-1, 0, 0, 0, -1, 0, 0, 0, 1};
    QCOMPARE(s.attitude, level);
    QCOMPARE(s.velocityZ, 0.01); // velocities are not touched
}

void TestMainWindow::velocityResets_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("linear");
    QTest::newRow("row of ϑК°: linear") << panelwidget::resetLinearVelocity << true;
    QTest::newRow("row of ∠k°: angular") << panelwidget::resetAngularVelocity << false;
}

void TestMainWindow::velocityResets()
{
    QFETCH(QString, button);
    QFETCH(bool, linear);
    MainWindow w;
    // The two groups get different values, so a button that clears the wrong one, or both, is
    // noticed.
    w.simulation().record().withState([](SimState& s) {
        s.velocityX = s.velocityY = s.velocityZ = 0.1;
        s.angVelX = s.angVelY = s.angVelZ = 0.2;
    });
    panelWidget<QPushButton>(w, button)->click();
    const SimState s = w.simulation().record().snapshot();
    // Only the group of the pressed button goes to zero; the other keeps its value.
    const double velocity = linear ? 0.0 : 0.1, angular = linear ? 0.2 : 0.0;
    for (double v : {s.velocityX, s.velocityY, s.velocityZ})
        QCOMPARE(v, velocity);
    for (double v : {s.angVelX, s.angVelY, s.angVelZ})
        QCOMPARE(v, angular);
}

void TestMainWindow::batteryReplacement()
{
    MainWindow w;
    w.simulation().record().withState([](SimState& s) {
        for (MotorRecord& m : s.motors)
            m.energyWh = 10;
        s.energyTotalWh = 60;
        // The same moment twice, as a clock time and in milliseconds: 12 × 60 + 34.5 = 754.5 s.
        // Both have to be cleared, or the two would disagree after the replacement.
        s.flightTime = QTime(0, 12, 34, 500);
        s.flightClockMs = 754500;
        s.flightTimeEstimate = QTime(2, 0);
        s.travelX = 1500;
        s.powerAverage = 700;
    });
    panelWidget<QPushButton>(w, panelwidget::replaceBattery)->click();
    const SimState s = w.simulation().record().snapshot();
    for (const MotorRecord& m : s.motors)
        QCOMPARE(m.energyWh, 0.0);
    QCOMPARE(s.flightTime, QTime(0, 0));
    QCOMPARE(s.flightClockMs, 0LL);
    QCOMPARE(s.flightTimeEstimate, QTime(0, 0));
    QCOMPARE(s.travelX, 0.0);
    QCOMPARE(s.energyTotalWh, 60.0); // the next tick sums the motors again
    // Power is what the craft draws and not a part of the battery's count, so it is left alone.
    QCOMPARE(s.powerAverage, 700.0);

    // The button changes the record; the boxes show it only after a refresh.
    w.time_HZ(20);
    QCOMPARE(readoutWidget<QDoubleSpinBox>(w, "motors[1].energyWh")->value(), 0.0);
    QCOMPARE(panelWidget<QTimeEdit>(w, panelwidget::flightTime)->time(), QTime(0, 0));
    QCOMPARE(readoutWidget<QDoubleSpinBox>(w, "travelX")->value(), 0.0);
}

void TestMainWindow::viewPreset()
{
    MainWindow w;
    readoutWidget<QLineEdit>(w, "viewAngleX")->setText(QStringLiteral("-30.5"));
    readoutWidget<QLineEdit>(w, "viewAngleY")->setText(QStringLiteral("abc")); // not a number: 0
    readoutWidget<QLineEdit>(w, "viewAngleZ")->setText(QStringLiteral("inf")); // not finite: the angle stays
    readoutWidget<QLineEdit>(w, "viewShiftX")->setText(QStringLiteral("1.5"));
    readoutWidget<QLineEdit>(w, "viewShiftY")->setText(QStringLiteral("-0.5"));
    readoutWidget<QLineEdit>(w, "viewShiftZ")->setText(QStringLiteral("2"));
    // No refresh comes between the typing and the click, since it would put the record's values
    // back into the fields.
    panelWidget<QPushButton>(w, panelwidget::setViewPreset)->click();
    const SimState s = w.simulation().record().snapshot();
    QCOMPARE(s.viewAngleX, -30.5f);
    QCOMPARE(s.viewAngleY, 0.0f);
    QCOMPARE(s.viewAngleZ, 72.3993f);
    // The X and Z shifts are stored with the sign turned and Y as typed: 1.5 becomes -1.5 and 2
    // becomes -2, while -0.5 stays.
    QCOMPARE(s.viewShiftX, -1.5f);
    QCOMPARE(s.viewShiftY, -0.5f);
    QCOMPARE(s.viewShiftZ, -2.0f);
}

// ---- With the physics ------------------------------------------------------------

void TestMainWindow::startButtonRunsTheWorker()
{
    MainWindow w;
    // From here the ticks come from the worker. The label has to change with the click itself,
    // while the first report arrives later through the event loop, which the wait below keeps
    // running.
    panelWidget<QPushButton>(w, panelwidget::startStop)->click();
    QCOMPARE(panelWidget<QPushButton>(w, panelwidget::startStop)->text(), QStringLiteral("Остановить"));
    // Waits for the first report however slow the machine; the value depends on it.
    QTRY_VERIFY_WITH_TIMEOUT(
        panelWidget<QLineEdit>(w, panelwidget::tickRate)->text() != QLatin1String("0"), 60000);
    bool ok = false;
    // Newer reports may have come in since the wait, so only a range is checked: 1000 / ms is at
    // most 1000 for any whole time from 1 ms up.
    const int shownRate = panelWidget<QLineEdit>(w, panelwidget::tickRate)->text().toInt(&ok);
    QVERIFY(ok);
    QVERIFY(shownRate >= 1 && shownRate <= 1000);
    panelWidget<QPushButton>(w, panelwidget::startStop)->click();
    QCOMPARE(panelWidget<QPushButton>(w, panelwidget::startStop)->text(), QStringLiteral("Запуск"));
    // Read once the run has been stopped again; a time above zero proves that the worker has
    // really ticked this window's record.
    QVERIFY(w.simulation().record().snapshot().flightTime > QTime(0, 0));
}

void TestMainWindow::singularAttitudeStaysFinite()
{
    MainWindow w;
    inputWidget<QCheckBox>(w, "onlineReadout")->click(); // "Онлайн" off, so the boxes keep what is typed
    // Nine zeros are no rotation: the axes have no length and the determinant is 0, so scaling
    // them to unit length or inverting the matrix would divide by zero.
    for (int i = 3; i < 12; ++i)                         // the attitude's nine
        panelWidget<QDoubleSpinBox>(w, panelwidget::positionBoxes[i])->setValue(0);
    panelWidget<QPushButton>(w, panelwidget::setPosition)->click();
    // One simulated second at 50 Hz, enough for a bad number to spread from the attitude into the
    // rest of the state.
    fly(w, 50);
    const SimState s = w.simulation().record().snapshot();
    // All catalogued fields are looked at, since a NaN from the attitude may come to light far
    // from it. The message names the field.
    for (const Field& f : stateFields())
        QVERIFY2(std::isfinite(f.get(s)), qPrintable(f.name));
}

void TestMainWindow::rateChangeKeepsTheShownSpeed()
{
    MainWindow w;
    inputWidget<QCheckBox>(w, "stabilizationEnabled")
        ->click();                                        // stabilization off: nothing but the given motion
    inputWidget<QCheckBox>(w, "gravityEnabled")->click(); // gravity off
    inputWidget<QCheckBox>(w, "airDragEnabled")->click(); // no air drag
    w.simulation().record().withState([](SimState& s) { s.velocityX = -0.02; }); // 1 m/s along +X
    // One tick computes the body velocity and its refresh puts it into the box, from which the
    // rate change reads it.
    fly(w, 1);
    const double before = readoutWidget<QDoubleSpinBox>(w, "bodyVelocityX")->value();
    // Taken after the first tick, so that only the step made at the new rate is measured.
    const double x0 = w.simulation().record().snapshot().positionX;

    panelWidget<QComboBox>(w, panelwidget::physicsRate)->setCurrentText(QStringLiteral("10"));
    // Five times as much per tick, for the same speed in metres per second.
    QCOMPARE(w.simulation().record().snapshot().velocityX, -0.1);
    fly(w, 1);
    // One tick at 10 Hz lasts 0.1 s, and at 1 m/s the craft gains 0.1 m. The position grows while
    // the stored velocity is negative: X is moved against its sign.
    QCOMPARE(w.simulation().record().snapshot().positionX - x0, 0.1);
    QCOMPARE(readoutWidget<QDoubleSpinBox>(w, "bodyVelocityX")->value(), before);
}

void TestMainWindow::flightToHeightAndSpeed()
{
    MainWindow w;
    // Both targets go in through the panel, so the test covers the whole way from the input boxes
    // through the physics to the read-outs.
    setPanel(w, QStringLiteral("targetHeight"), 5.0); // "H, м:"
    setPanel(w, QStringLiteral("targetSpeed"), 2.0);  // "ϑ, м/с:"
    // 50 × 30 = 1500 ticks. At another start rate the same number would be another length of time
    // and the tolerances below might no longer fit.
    fly(w, 50 * 30); // half a simulated minute at 50 Hz: the climb and the run-up are over
    // The height is read from the third position box, which follows the record because the online
    // read-out is on in a new window.
    QVERIFY2(std::abs(panelWidget<QDoubleSpinBox>(w, panelwidget::positionBoxes[2])->value() - 5.0) < 0.2,
        qPrintable(panelWidget<QDoubleSpinBox>(w, panelwidget::positionBoxes[2])->text()));
    // The speed is judged in m/s as the panel shows it, with 0.05 left for the control still
    // settling around its target.
    QVERIFY2(std::abs(readoutWidget<QDoubleSpinBox>(w, "bodyVelocityX")->value() - 2.0) < 0.05,
        qPrintable(readoutWidget<QDoubleSpinBox>(w, "bodyVelocityX")->text()));
}

// Widgets need a QApplication, which this macro creates before it runs the tests. The include
// after it brings in the meta-object code of a Q_OBJECT class defined in a source file, so it has
// to follow the class.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
