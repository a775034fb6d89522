/*
 * Flies a fresh record through one scenario per table row and checks which of its fields the tick
 * has changed. Each row pairs a setup with whether the camera's shift should move. The record is
 * copied after the setup and ticked 400 times, then both states are compared field by field
 * through the catalogue, where each field's part decides the rule that applies to it.
 */
#include "fields.h"
#include "steps.h"

#include <QtTest>

#include <cstring>
#include <functional>

// What a case changes in a fresh record before it flies.
using Setup = std::function<void(SimState&)>;
// The test table carries its values through Qt's metatype system, so the type is declared at
// global scope, ahead of the addColumn and QFETCH that use it.
Q_DECLARE_METATYPE(Setup)

// The record's parts as the tick sees them: it reads the craft and world parameters and never writes
// them, and of the camera it moves only the applied shift, and only while the camera is bound.
class TestTick : public QObject {
    Q_OBJECT

    static bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

private slots:
    void flightWritesNoParameter_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<bool>("shiftMoves");
        // Setups run after this function has returned, so the rows capture this helper by value; a
        // reference would dangle.
        const auto allMotors = [](SimState& s) {
            for (MotorRecord& m : s.motors)
                m.enabled = true;
        };
        // The lambda is wrapped in Setup explicitly because the table checks each value's type
        // against its column's.
        QTest::newRow("start values") << Setup([](SimState&) {}) << false;
        QTest::newRow("motors on, stabilised climb") << Setup([=](SimState& s) {
            allMotors(s);
            s.targetHeight = 6;
            s.targetSpeed = 0.02;
            s.targetCourseDeg = 40;
        }) << false;
        QTest::newRow("falling, no drag, tipping on the ground") << Setup([](SimState& s) {
            s.stabilizationEnabled = false;
            s.airDragEnabled = false;
            s.positionZ = 3;
            s.angVelX = 0.01;
        }) << false;
        QTest::newRow("cable on the ground, electric") << Setup([=](SimState& s) {
            allMotors(s);
            s.cableConnected = true;
            s.cableGroundContact = true;
            s.tetherElectric = true;
            s.positionX = 30;
            s.targetHeight = 4;
        }) << false;
        QTest::newRow("wind, turbulence and a gust") << Setup([=](SimState& s) {
            allMotors(s);
            s.windEnabled = true;
            s.windSpeed = 8;
            s.windTurbulence = true;
            s.windGustAmplitude = 3;
            s.windGustStart = 1;
            s.windGustDuration = 2;
        }) << false;
        QTest::newRow("cable in the wind") << Setup([=](SimState& s) {
            allMotors(s);
            s.cableConnected = true;
            s.positionX = 25;
            s.targetHeight = 8;
            s.windEnabled = true;
            s.windSpeed = 6;
        }) << false;
        QTest::newRow("station keeping in the wind") << Setup([=](SimState& s) {
            allMotors(s);
            s.positionHold = true;
            s.holdX = 20;
            s.holdY = -10;
            s.windEnabled = true;
            s.windSpeed = 5;
        }) << false;
        QTest::newRow("battery pack, thrust follows its voltage") << Setup([=](SimState& s) {
            allMotors(s);
            s.batteryPack = true;
            s.thrustFollowsVoltage = true;
            s.cellR1Ohm = 0.01;
            s.cellC1Farad = 2000;
        }) << false;
        QTest::newRow("camera bound, at 10 ticks/s") << Setup([=](SimState& s) {
            allMotors(s);
            s.cameraBound = true;
            // Gravity is per tick squared, so it changes with the rate: 9.8164 / 10² = 0.098164 at
            // 10 ticks/s.
            s.physicsRate = s.previousRate = 10;
            s.gravity = 9.8164 / 100;
        }) << true;
    }

    void flightWritesNoParameter()
    {
        QFETCH(Setup, setup);
        QFETCH(bool, shiftMoves);
        SimState s;
        setup(s);
        // Copied only after the setup, so the row's own changes do not count as writes by the
        // tick.
        const SimState before = s;
        for (int i = 0; i < 400; ++i)
            tick(s);

        for (const Field& f : stateFields()) {
            // Comparing bits tells 0.0 from -0.0 and lets an unchanged NaN count as the same,
            // which == would not.
            const bool same = sameBits(f.get(before), f.get(s));
            switch (f.part) {
            case FieldPart::Parameters:
                QVERIFY2(same, qPrintable(f.name + " written by the tick"));
                break;
            case FieldPart::Camera:
                if (!f.name.startsWith(QLatin1String("viewShift")))
                    QVERIFY2(same, qPrintable(f.name + " written by the tick"));
                else if (shiftMoves)
                    QVERIFY2(!same, qPrintable(f.name + " left behind by the bound camera"));
                else
                    QVERIFY2(same, qPrintable(f.name + " moved while the camera is free"));
                break;
            case FieldPart::Flight:
            case FieldPart::View:
                break;
            }
        }
        // Without this, a tick that did nothing would pass every row whose shift stays put.
        QVERIFY(s.flightTime > before.flightTime); // it flew
    }
};

QTEST_APPLESS_MAIN(TestTick)
#include "test_tick.moc"
