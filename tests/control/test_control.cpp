#include "commands.h"
#include "fields.h"
#include "inputpanel.h"
#include "inputs.h"
#include "panelwidgets.h"
#include "readouts.h"
#include "record_compare.h"
#include "steps.h"
#include "telemetry.h"

#include <QSet>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <thread>
#include <tuple>
#include <vector>

namespace {

const Input& row(const char* name)
{
    const Input* p = findInput(QString::fromLatin1(name));
    if (!p)
        qFatal("no parameter %s", name);
    return *p;
}

RateChangeInputs noPanelInputs()
{
    return RateChangeInputs {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 9.8164, 0, 0};
}

} // namespace

class TestControl : public QObject {
    Q_OBJECT

private slots:
    void tableCoversEveryBindingOnce();
    void nonFiniteValueChangesNothing_data();
    void nonFiniteValueChangesNothing();
    void escResponse_data();
    void escResponse();
    void instantSlewReachesTheTargetInOneTick();
    void theOneSwitchSetsEveryRealisticModel();
    void dutyDecimals_data();
    void dutyDecimals();
    void rateChangeWithoutEffect_data();
    void rateChangeWithoutEffect();
    void battery_data();
    void battery();
    void batteryTextDistance_data();
    void batteryTextDistance();
    void attitudeBoxesOneWay();
    void panelEntersAsTheBoxes_data();
    void panelEntersAsTheBoxes();
    void panelRangesAndRefusals();
    void eachPanelStartsAtTheForm_data();
    void eachPanelStartsAtTheForm();
    void readoutTableShowsEachWidgetOnce();
    void readoutsNegateWhereTheBoxSays();
};

void TestControl::tableCoversEveryBindingOnce()
{
    const auto& table = inputCatalogue();
    // The panel's 85 inputs, then the tether window's (the cable model and the electrics), then the
    // battery window's, then the wind and hold window's, then its rotors and body in air, then the
    // flight report's.
    QCOMPARE(int(table.size()), 85 + 5 + 15 + 20 + 9 + 2);
    const QStringList tetherRows {"cableGroundContact", "tetherElectric", "tetherSupplyVoltage",
        "tetherResistancePerMetre", "tetherMinCraftVoltage"};
    for (int i = 0; i < tetherRows.size(); ++i)
        QCOMPARE(QString::fromLatin1(table[85 + i].name), tetherRows[i]);
    QCOMPARE(QString::fromLatin1(table[90].name), QString("batteryPack"));
    QCOMPARE(QString::fromLatin1(table[105].name), QStringLiteral("windEnabled"));
    QCOMPARE(QString::fromLatin1(table[85 + 5 + 15 + 20 + 9].name), QStringLiteral("statsFromEvent"));
    QSet<QString> names, widgets;
    for (const Input& p : table) {
        const QString name = QString::fromLatin1(p.name), widget = QString::fromLatin1(p.widget);
        QVERIFY2(!names.contains(name), p.name);
        QVERIFY2(!widgets.contains(widget), p.widget);
        names.insert(name);
        widgets.insert(widget);
        QCOMPARE(findInput(name), &p);
        QCOMPARE(findInputForWidget(widget), &p);
        QVERIFY2(p.minimum <= p.maximum, p.name);
        QVERIFY2(p.convert != nullptr, p.name);
        // Named after the member it writes; the ESC response time has none of its own.
        QVERIFY2(findField(name) || name == QLatin1String("escResponseMs"), p.name);
    }
    QCOMPARE(findInput(QStringLiteral("noSuchMember")), nullptr);
    QCOMPARE(
        findInputForWidget(QLatin1String(panelwidget::whileStopped)), nullptr); // shown, bound to nothing
}

void TestControl::nonFiniteValueChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    for (const Input& p : inputCatalogue())
        QTest::newRow(p.name) << QString::fromLatin1(p.name);
}

void TestControl::nonFiniteValueChangesNothing()
{
    QFETCH(QString, name);
    const SimState before;
    SimState after;
    const Input* p = findInput(name);
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL})
        p->apply(after, bad);
    QCOMPARE(testkit::differingFields(before, after), QStringList());
}

void TestControl::escResponse_data()
{
    QTest::addColumn<double>("dutyMin");
    QTest::addColumn<double>("dutyMax");
    QTest::addColumn<double>("responseMs");
    QTest::addColumn<double>("slewRate");

    QTest::newRow("default limits, 50 ms") << 0.55 << 0.97 << 50.0 << 8.4;
    QTest::newRow("full range, 1000 ms") << 0.0 << 1.0 << 1000.0 << 1.0;
    QTest::newRow("0 ms is instant") << 0.55 << 0.97 << 0.0 << instantSlewRate;
    QTest::newRow("equal limits are instant") << 0.6 << 0.6 << 50.0 << instantSlewRate;
    QTest::newRow("equal limits, 0 ms") << 0.6 << 0.6 << 0.0 << instantSlewRate;
    QTest::newRow("crossed limits are instant") << 0.9 << 0.6 << 50.0 << instantSlewRate;
}

void TestControl::escResponse()
{
    QFETCH(double, dutyMin);
    QFETCH(double, dutyMax);
    QFETCH(double, responseMs);
    QFETCH(double, slewRate);

    SimState s;
    row("escDutyMin").apply(s, dutyMin);
    row("escDutyMax").apply(s, dutyMax);
    row("escResponseMs").apply(s, responseMs);
    QVERIFY(std::isfinite(s.escSlewRate));
    QCOMPARE(s.escSlewRate, slewRate);

    // The rate was taken from the limits of its moment; moving them later keeps it.
    row("escDutyMax").apply(s, 1.0);
    QCOMPARE(s.escSlewRate, slewRate);
}

// The one switch turns the rotors and body in air, the physical cable and the pack on together, and
// off together; a switch set after it still changes its own model.
void TestControl::theOneSwitchSetsEveryRealisticModel()
{
    SimState s;
    const auto models = [](const SimState& r) {
        return QVector<bool> {r.rotorAirflow, r.bodyDragByAreas, r.cableGroundContact, r.batteryPack};
    };
    row("realisticModels").apply(s, 1);
    QVERIFY(s.realisticModels);
    QCOMPARE(models(s), QVector<bool>(4, true));
    row("batteryPack").apply(s, 0);
    QCOMPARE(models(s), (QVector<bool> {true, true, true, false}));
    row("realisticModels").apply(s, 0);
    QCOMPARE(models(s), QVector<bool>(4, false));
}

void TestControl::instantSlewReachesTheTargetInOneTick()
{
    SimState s;
    row("escResponseMs").apply(s, 0);
    for (MotorRecord& m : s.motors) {
        m.enabled = true;
        m.dutyTarget = 0.97;
    }
    stepMotors(s);
    for (const MotorRecord& m : s.motors) {
        QCOMPARE(m.duty, 0.97);
        QVERIFY(std::isfinite(m.thrust));
    }
}

void TestControl::dutyDecimals_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals");
    QTest::newRow("0.01") << 0.01 << 2;
    QTest::newRow("0.0001") << 0.0001 << 4;
    QTest::newRow("0.05") << 0.05 << 2;
    QTest::newRow("0.3") << 0.3 << 1;
    QTest::newRow("1") << 1.0 << 0;
    QTest::newRow("zero stops") << 0.0 << maxDutyDecimals;
    QTest::newRow("negative stops") << -0.5 << maxDutyDecimals;
}

void TestControl::dutyDecimals()
{
    QFETCH(double, step);
    QFETCH(int, decimals);
    QCOMPARE(::dutyDecimals(step), decimals);
}

void TestControl::rateChangeWithoutEffect_data()
{
    QTest::addColumn<int>("newRate");
    QTest::newRow("same rate") << 50;
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -10;
}

void TestControl::rateChangeWithoutEffect()
{
    QFETCH(int, newRate);
    SimState before;
    before.velocityX = 0.02;
    SimState after = before;
    RateChangeInputs in = noPanelInputs();
    in.bodyVelocity[0] = 3; // a real change would take this over
    changePhysicsRate(after, newRate, in);
    QCOMPARE(testkit::differingFields(before, after), QStringList());
}

void TestControl::battery_data()
{
    QTest::addColumn<double>("usedFraction"); // of the capacity
    QTest::addColumn<int>("flightSeconds");
    QTest::addColumn<int>("barValue");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("estimate"); // as the bar shows it

    QTest::newRow("full") << 0.0 << 0 << 100 << 100 << "00:00:00";
    QTest::newRow("0.3 % used truncates to 99") << 0.003 << 30 << 100 << 99 << "00:50:00";
    QTest::newRow("no new estimate without a drop") << 0.003 << 30 << 99 << 99 << "00:00:00";
    QTest::newRow("just over capacity still 0") << 1.005 << 600 << 1 << 0 << "00:10:00";
    QTest::newRow("1 % over leaves the bar") << 1.01 << 600 << 1 << -1 << "00:00:00";
    QTest::newRow("far over leaves the bar") << 1e12 << 600 << 1 << -1 << "00:00:00";
    QTest::newRow("a day or more shows no time") << 0.003 << 900 << 100 << 99 << "";
    QTest::newRow("energy given back fills the bar") << -0.05 << 600 << 98 << 100 << "00:00:00";
}

void TestControl::battery()
{
    QFETCH(double, usedFraction);
    QFETCH(int, flightSeconds);
    QFETCH(int, barValue);
    QFETCH(int, percent);
    QFETCH(QString, estimate);

    SimState s;
    s.energyTotalWh = usedFraction * capacityWh(s);
    s.flightTime = QTime(0, 0).addSecs(flightSeconds);
    QCOMPARE(updateBattery(s, barValue), percent);
    QCOMPARE(s.flightTimeEstimate.toString(QStringLiteral("hh:mm:ss")), estimate);
}

void TestControl::batteryTextDistance_data()
{
    QTest::addColumn<double>("travelX"); // m
    QTest::addColumn<QString>("shown");
    QTest::newRow("start") << 0.0 << "0.000 км";
    QTest::newRow("a little back") << -0.4 << "0.000 км";
    QTest::newRow("back") << -1234.0 << "-1.234 км";
    QTest::newRow("on") << 1980.0 << "1.980 км";
}

void TestControl::batteryTextDistance()
{
    QFETCH(double, travelX);
    QFETCH(QString, shown);
    SimState s;
    s.travelX = travelX;
    QVERIFY2(batteryFormat(s).endsWith(QStringLiteral("время | ") + shown), qPrintable(batteryFormat(s)));
}

// Each way alone, with a rotation whose nine elements all differ: box A, B or C is column 0, 1 or 2
// of the attitude, its X and Y components negated, its Z component as is.
void TestControl::attitudeBoxesOneWay()
{
    const double a = 0.5, b = 0.8, c = 0.3; // rad about Z, Y and X
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
                 sc = std::sin(c);
    // Rz(a) · Ry(b) · Rx(c), row-major.
    const std::array<double, 9> rotation {ca * cb, ca * sb * sc - sa * cc, ca * sb * cc + sa * sc, sa * cb,
        sa * sb * sc + ca * cc, sa * sb * cc - ca * sc, -sb, cb * sc, cb * cc};
    const auto expectedBox = [&](int column, int component) {
        const double element = rotation[std::size_t(3 * component + column)];
        return component < 2 ? -element : element;
    };

    SimState s;
    s.positionX = 3;
    s.positionY = -4;
    s.positionZ = 5;
    s.attitude = rotation;
    const PositionBoxes shown = positionAndAttitudeBoxes(s);
    QCOMPARE(shown[0], 3.0);
    QCOMPARE(shown[1], -4.0);
    QCOMPARE(shown[2], 5.0);
    for (int column = 0; column < 3; ++column)
        for (int component = 0; component < 3; ++component)
            QCOMPARE(shown[std::size_t(3 + 3 * column + component)], expectedBox(column, component));

    PositionBoxes typed {6, 7, 8};
    for (int column = 0; column < 3; ++column)
        for (int component = 0; component < 3; ++component)
            typed[std::size_t(3 + 3 * column + component)] = expectedBox(column, component);
    SimState set;
    setPositionAndAttitude(set, typed);
    QCOMPARE(set.positionX, 6.0);
    QCOMPARE(set.positionY, 7.0);
    QCOMPARE(set.positionZ, 8.0);
    for (int i = 0; i < 9; ++i)
        QCOMPARE(set.attitude[std::size_t(i)], rotation[std::size_t(i)]);
}

void TestControl::panelEntersAsTheBoxes_data()
{
    QTest::addColumn<QStringList>("entries"); // NAME=VALUE, entered in order
    QTest::addColumn<QString>("member");
    QTest::addColumn<double>("expected");

    QTest::newRow("rounded to the box's 4 decimals")
        << QStringList {"payloadMass=5.123449"} << "payloadMass" << 5.1234;
    QTest::newRow("a duty at its box's 2 decimals")
        << QStringList {"motors[0].dutyTarget=0.666"} << "motors[0].dutyTarget" << 0.67;
    QTest::newRow("a duty at the step's decimals")
        << QStringList {"dutyStep=0.001", "motors[3].dutyTarget=0.6666"} << "motors[3].dutyTarget" << 0.667;
    QTest::newRow("an ESC limit at the step's decimals")
        << QStringList {"dutyStep=0.1", "escDutyMax=0.96"} << "escDutyMax" << 1.0;
    // A box the limits or the step clamp or round reports its new value, which its binding stores.
    QTest::newRow("an ESC minimum clamps the duties")
        << QStringList {"escDutyMin=0.6"} << "motors[1].dutyTarget" << 0.6;
    QTest::newRow("an ESC maximum clamps the duties")
        << QStringList {"motors[5].dutyTarget=0.9", "escDutyMax=0.8"} << "motors[5].dutyTarget" << 0.8;
    QTest::newRow("the step rounds the duties")
        << QStringList {"dutyStep=0.001", "motors[0].dutyTarget=0.6666", "dutyStep=0.1"}
        << "motors[0].dutyTarget" << 0.7;
    QTest::newRow("the step rounds an ESC limit, which clamps the duties") << QStringList {"dutyStep=0.001",
        "escDutyMin=0.5555", "dutyStep=0.1"} << "motors[2].dutyTarget" << 0.6;
    QTest::newRow("other boxes keep their own decimals")
        << QStringList {"dutyStep=0.1", "tiltDutyCut=0.456"} << "tiltDutyCut" << 0.46;
    QTest::newRow("a line edit as typed")
        << QStringList {"liftPoly[0]=0.123456789"} << "liftPoly[0]" << 0.123456789;
    // The box holds 100 already, so the response is not recomputed from the limits moved since.
    QTest::newRow("a held value runs no binding") << QStringList {"escResponseMs=100", "escDutyMax=0.6",
        "escResponseMs=100"} << "escSlewRate" << (0.97 - 0.55) * 1000 / 100;
    QTest::newRow("a changed value runs it") << QStringList {"escResponseMs=100", "escDutyMax=0.6",
        "escResponseMs=50"} << "escSlewRate" << (0.6 - 0.55) * 1000 / 50;
    // The switch is on already, so the craft is not put beside the mast again.
    QTest::newRow("a switch that is on stays on")
        << QStringList {"cableConnected=1", "positionX=5", "cableConnected=1"} << "positionX" << 5.0;
}

// The one rule by which the runner and the window enter a value.
void TestControl::panelEntersAsTheBoxes()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, member);
    QFETCH(double, expected);
    InputPanel panel;
    SimState s;
    for (const QString& entry : entries) {
        const QString name = entry.section('=', 0, 0);
        const double v = entry.section('=', 1).toDouble();
        if (const Input* input = findInput(name))
            panel.set(*input, v, s);
        else
            findField(name)->set(s, v); // a member the test moves by hand
    }
    QCOMPARE(findField(member)->get(s), expected);
}

void TestControl::panelRangesAndRefusals()
{
    InputPanel panel;
    SimState s;
    // Every input starts at the record's start value, in the panel's units.
    const SimState start;
    for (const Input& input : inputCatalogue())
        if (const Field* f = findField(QLatin1String(input.name)))
            QVERIFY2(
                panel.value(input) == f->get(start) * siFactor(*f, start) * input.panelPerSi, input.name);
    const Input& duty = row("motors[5].dutyTarget");
    QCOMPARE(panel.range(duty), std::make_pair(0.55, 0.97));
    panel.set(row("escDutyMin"), 0.6, s);
    QCOMPARE(panel.range(duty), std::make_pair(0.6, 0.97));
    QCOMPARE(panel.range(row("escDutyMin")), std::make_pair(0.0, 1.0));

    // A text that is no finite number is refused, and the input keeps holding its last value.
    const Input& coefficient = row("powerPoly[1]");
    const double held = panel.value(coefficient);
    QVERIFY(!panel.set(coefficient, HUGE_VAL, s));
    QCOMPARE(panel.value(coefficient), held);
    QVERIFY(panel.set(coefficient, held + 1, s));
    QCOMPARE(panel.value(coefficient), held + 1);
    QCOMPARE(s.powerPoly[1], held + 1);
}

// A panel's value, range and decimals for every input, in catalogue order.
using PanelHolds = std::vector<std::tuple<double, double, double, int>>;
PanelHolds holds(const InputPanel& panel)
{
    PanelHolds out;
    for (const Input& input : inputCatalogue()) {
        const auto [lowest, highest] = panel.range(input);
        out.emplace_back(panel.value(input), lowest, highest, panel.decimals(input));
    }
    return out;
}

void TestControl::eachPanelStartsAtTheForm_data()
{
    QTest::addColumn<QStringList>("entries"); // what an earlier panel takes before the next is made
    QTest::newRow("nothing") << QStringList {};
    QTest::newRow("a value") << QStringList {"payloadMass=3"};
    QTest::newRow("the ESC limits move the duty boxes' range")
        << QStringList {"escDutyMin=0.6", "escDutyMax=0.9"};
    QTest::newRow("the duty step moves decimals") << QStringList {"dutyStep=0.1"};
    QTest::newRow("a binding moves another box") << QStringList {"positionHold=1"};
}

// The start is made once and every panel starts from its own copy: what one panel takes, on any
// thread, never reaches a panel made after it.
void TestControl::eachPanelStartsAtTheForm()
{
    QFETCH(QStringList, entries);
    const PanelHolds atStart = holds(InputPanel());
    InputPanel earlier;
    SimState s;
    for (const QString& entry : entries)
        QVERIFY2(earlier.set(*findInput(entry.section('=', 0, 0)), entry.section('=', 1).toDouble(), s),
            qPrintable(entry));
    QVERIFY(entries.isEmpty() || holds(earlier) != atStart);
    QCOMPARE(holds(InputPanel()), atStart);
    std::vector<PanelHolds> made(4);
    std::vector<std::thread> threads;
    for (PanelHolds& each : made)
        threads.emplace_back([&each] { each = holds(InputPanel()); });
    for (std::thread& t : threads)
        t.join();
    for (const PanelHolds& each : made)
        QVERIFY(each == atStart);
}

void TestControl::readoutTableShowsEachWidgetOnce()
{
    QSet<QString> widgets, names;
    for (const Readout& r : readoutTable()) {
        const QString widget = QString::fromLatin1(r.widget), name = QString::fromLatin1(r.name);
        QVERIFY2(!widgets.contains(widget), r.widget);
        QVERIFY2(!names.contains(name), r.name);
        widgets.insert(widget);
        names.insert(name);
        QCOMPARE(findReadout(name), &r);
        QCOMPARE(r.field, findField(name));
        QVERIFY2(r.sign == 1 || r.sign == -1, r.widget);
        // A read-out box is written every refresh: a binding on it would fight the refresh, except
        // for "g:", which stores back what it shows.
        QVERIFY2(!findInputForWidget(widget) || name == QLatin1String("gravity"), r.widget);
    }
    QCOMPARE(int(widgets.size()), 41);
    QCOMPARE(findReadout(QStringLiteral("positionX")), nullptr); // shown in a position box, not a read-out
}

// Only "aZ" and the camera's "X:" and "Z:" show their member negated; the sign applies after SI.
void TestControl::readoutsNegateWhereTheBoxSays()
{
    SimState s;
    s.physicsRate = 20;
    s.accelBodyZ = -0.0025;
    s.viewShiftX = 1.5f;
    s.viewShiftY = 2.5f;
    s.viewShiftZ = -0.75f;
    QCOMPARE(readoutValue(*findReadout(QStringLiteral("accelBodyZ")), s), 1.0);
    QCOMPARE(readoutValue(*findReadout(QStringLiteral("viewShiftX")), s), -1.5);
    QCOMPARE(readoutValue(*findReadout(QStringLiteral("viewShiftY")), s), 2.5);
    QCOMPARE(readoutValue(*findReadout(QStringLiteral("viewShiftZ")), s), 0.75);
    int negated = 0;
    for (const Readout& r : readoutTable())
        negated += r.sign < 0;
    QCOMPARE(negated, 3);
}

QTEST_APPLESS_MAIN(TestControl)
#include "test_control.moc"
