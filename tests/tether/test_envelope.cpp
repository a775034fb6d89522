#include "constants.h"
#include "motor_model.h"
#include "station_envelope.h"

#include <QtTest>

#include <cmath>

namespace {

bool near(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance * (1 + std::fabs(b));
}

} // namespace

// Where the tethered craft can hold station.
class TestEnvelope : public QObject {
    Q_OBJECT

private slots:
    // The trim balances the craft as the controller flies it: the tilting pair at the controller's
    // duty (the ESC's top less half the roll authority and the tilting cut), 4·T(d) + 2·T(d_tilt)·cos θ
    // = m·g + V and 2·T(d_tilt)·sin θ = H, the fixed duty d within the lift correction's reach, and the
    // motors draw 4·P(d) + 2·P(d_tilt).
    void trimBalancesTheCraft_data()
    {
        QTest::addColumn<bool>("physical");
        QTest::addColumn<double>("span");
        QTest::addColumn<double>("height");
        QTest::newRow("free catenary, 30 m out at 10 m") << false << 30.0 << 10.0;
        QTest::newRow("free catenary, near the reach") << false << 64.0 << 15.0;
        QTest::newRow("physical, slack") << true << 10.0 << 10.0;
        QTest::newRow("physical, on the ground") << true << 55.0 << 8.0;
        QTest::newRow("physical, high") << true << 30.0 << 50.0;
    }

    void trimBalancesTheCraft()
    {
        QFETCH(bool, physical);
        QFETCH(double, span);
        QFETCH(double, height);
        SimState s;
        s.cableGroundContact = physical;
        const tether::StationPoint p = tether::stationAt(s, span, height);
        QVERIFY(p.trimmed);
        QVERIFY(p.feasible);
        const double tiltDuty = s.escDutyMax - 0.5 * s.rollDutyLimit - s.tiltDutyCut;
        QCOMPARE(p.tiltDuty, tiltDuty);
        const double lowest = 0.5 * s.courseDutyLimit + 0.5 * s.pitchDutyLimit + s.escDutyMin;
        QVERIFY(p.duty >= lowest && p.duty <= lowest + s.liftDutyLimit);
        const double fixed = motorLift(s, p.duty), tilting = motorLift(s, tiltDuty);
        const double g = s.gravity * s.physicsRate * s.physicsRate;
        const double theta = p.tiltFromVertical;
        QVERIFY(near(4 * fixed + 2 * tilting * std::cos(theta), craftMass(s) * g + p.cable.vertForce, 1e-9));
        QVERIFY(near(2 * tilting * std::sin(theta), p.cable.horizForce, 1e-9));
        QCOMPARE(p.power, 4 * motorPower(s, p.duty) + 2 * motorPower(s, tiltDuty));
        QCOMPARE(p.electrics.current,
            tetherPower(s.tetherSupplyVoltage, s.tetherResistancePerMetre * s.cableLength, p.power,
                s.tetherMinCraftVoltage)
                .current);
    }

    // Beyond the cable's reach there is no cable, no trim and no station.
    void infeasibleBeyondReach_data()
    {
        QTest::addColumn<bool>("physical");
        QTest::newRow("free catenary") << false;
        QTest::newRow("physical") << true;
    }

    void infeasibleBeyondReach()
    {
        QFETCH(bool, physical);
        SimState s;
        s.cableGroundContact = physical;
        const tether::StationPoint p = tether::stationAt(s, 69, 30); // 69 m out, 15 m above the mast top
        QCOMPARE(int(p.cable.regime), int(CableRegime::OutOfDomain));
        QVERIFY(!p.trimmed);
        QVERIFY(!p.feasible);
    }

    // A station is feasible only with the duty within the ESC's upper limit and, with the tether's
    // electrics on, the power delivered.
    void feasibilityLimits_data()
    {
        QTest::addColumn<double>("dutyMax");
        QTest::addColumn<bool>("electric");
        QTest::addColumn<double>("resistancePerMetre");
        QTest::addColumn<bool>("feasible");
        QTest::newRow("defaults") << 0.97 << false << 0.0666 << true;
        QTest::newRow("ESC limit below the trim duty") << 0.6 << false << 0.0666 << false;
        QTest::newRow("electrics on, delivered") << 0.97 << true << 0.0666 << true;
        QTest::newRow("electrics on, brown-out") << 0.97 << true << 5.0 << false;
        QTest::newRow("brown-out with the electrics off") << 0.97 << false << 5.0 << true;
    }

    void feasibilityLimits()
    {
        QFETCH(double, dutyMax);
        QFETCH(bool, electric);
        QFETCH(double, resistancePerMetre);
        QFETCH(bool, feasible);
        SimState s;
        s.escDutyMax = dutyMax;
        s.tetherElectric = electric;
        s.tetherResistancePerMetre = resistancePerMetre;
        const tether::StationPoint p = tether::stationAt(s, 30, 10);
        QVERIFY(p.trimmed);
        QCOMPARE(p.feasible, feasible);
    }

    // What the controller cannot fly is not feasible, and the station says why: a payload the
    // lift correction's limit does not carry, a craft so light that its lowest duties climb away,
    // a cable pulling sideways harder than the tilting pair push turned flat.
    void trimLimits_data()
    {
        QTest::addColumn<double>("payload"); // kg
        QTest::addColumn<bool>("physical");
        QTest::addColumn<double>("span");   // m
        QTest::addColumn<double>("height"); // m
        QTest::addColumn<QString>("infeasibleBy");
        QTest::newRow("default payload at 50 m") << 5.0 << false << 10.0 << 50.0 << "";
        // The motors lift 8 kg more at the ESC's top duty, but the controller never commands it.
        QTest::newRow("8 kg at 50 m") << 8.0 << false << 10.0 << 50.0 << "lift";
        QTest::newRow("no payload, slack physical cable") << 0.0001 << true << 10.0 << 10.0 << "descend";
        QTest::newRow("taut cable near the reach") << 5.0 << false << 68.3 << 15.0 << "tilt";
        // Turned flat the pair would balance it, but the hold tilts them no further than 45°.
        QTest::newRow("beyond the hold's tilt") << 5.0 << false << 66.0 << 15.0 << "tilt";
        // Within both limits, but the height loop's swing sets the tilt back to vertical before the
        // speed loop has stepped it back over.
        QTest::newRow("the hunt takes the tilt") << 5.0 << true << 60.0 << 40.0 << "hunt";
    }

    // The flight's lift margin (cannot-lift) takes the tilting pair's lift as the trim does: with the
    // hold on, a sideways pull beyond what they push turned as far as the hold turns them leaves them
    // lifting nothing; with it off they turn as far as they must.
    void liftWithinTheHoldsTilt_data()
    {
        QTest::addColumn<bool>("hold");
        QTest::addColumn<double>("pullDeg"); // the pull as the pair's push turned this far
        QTest::addColumn<bool>("tiltingLift");
        QTest::newRow("hold off, 50°") << false << 50.0 << true;
        QTest::newRow("hold on, 40°") << true << 40.0 << true;
        QTest::newRow("hold on, 50°") << true << 50.0 << false;
    }

    void liftWithinTheHoldsTilt()
    {
        QFETCH(bool, hold);
        QFETCH(double, pullDeg);
        QFETCH(bool, tiltingLift);
        SimState s;
        s.positionHold = hold;
        const LiftAuthority a = liftAuthority(s);
        const double pair = 2 * motorLift(s, a.tiltDuty);
        const double h = pair * std::sin(pullDeg / constants::degPerRad);
        const double fixed = 4 * motorLift(s, a.fixedHighest);
        const double expected = fixed + (tiltingLift ? std::sqrt(pair * pair - h * h) : 0.0);
        QVERIFY(near(controlledLift(s, h), expected, 1e-12));
    }

    // The swing about a trim reaches the lift limit only above half of it, every
    // 4·(limit − correction) / step ticks; the tilt comes back at the slower of the speed loop's step
    // a tick and the stepper's travel.
    void huntAndTiltReturn_data()
    {
        QTest::addColumn<double>("correction"); // duty
        QTest::addColumn<double>("tilt");       // rad
        QTest::addColumn<double>("travelMs");
        QTest::addColumn<double>("huntTicks"); // -1: never
        QTest::addColumn<double>("returnTicks");
        QTest::newRow("below half the limit") << 0.17 << 0.0 << 1650.0 << -1.0 << 0.0;
        QTest::newRow("just above half") << 0.18 << 0.5 * constants::halfPi << 1650.0 << 64.0 << 50.0;
        QTest::newRow("near the limit, stepper slower")
            << 0.3 << 0.5 * constants::halfPi << 3000.0 << 16.0 << 75.0;
        QTest::newRow("at the limit") << 0.34 << constants::halfPi << 0.0 << 0.0 << 100.0;
    }

    void huntAndTiltReturn()
    {
        QFETCH(double, correction);
        QFETCH(double, tilt);
        QFETCH(double, travelMs);
        QFETCH(double, huntTicks);
        QFETCH(double, returnTicks);
        SimState s;
        s.tiltTravelMs = travelMs;
        const double hunt = heightHuntTicks(s, correction);
        if (huntTicks < 0)
            QVERIFY2(std::isinf(hunt), qPrintable(QString::number(hunt)));
        else
            QVERIFY2(std::fabs(hunt - huntTicks) < 1e-9, qPrintable(QString::number(hunt)));
        QVERIFY2(std::fabs(tiltReturnTicks(s, tilt) - returnTicks) < 1e-9,
            qPrintable(QString::number(tiltReturnTicks(s, tilt))));
    }

    void trimLimits()
    {
        QFETCH(double, payload);
        QFETCH(bool, physical);
        QFETCH(double, span);
        QFETCH(double, height);
        QFETCH(QString, infeasibleBy);
        SimState s;
        s.payloadMass = payload;
        s.cableGroundContact = physical;
        const tether::StationPoint p = tether::stationAt(s, span, height);
        QCOMPARE(QString(tether::infeasibleBy(p)), infeasibleBy);
        QCOMPARE(p.feasible, infeasibleBy.isEmpty());
    }

    // In a steady wind the trim holds the cable's drag and the body's as well: wind on at zero is
    // the still-air trim exactly; on a cable without drag, a stronger wind towards the mast adds its
    // drag on the body to the cable's pull and tilts the motors further over at every span; with the
    // cable's drag the trim is found for every span too.
    void windRaisesTheTrim()
    {
        SimState still;
        SimState calm = still;
        calm.windEnabled = true;
        calm.windHeadingDeg = 180;
        calm.cableDiameter = 0;
        for (double span : {30.0, 45.0, 60.0}) {
            const tether::StationPoint a = tether::stationAt(still, span, 30);
            const tether::StationPoint b = tether::stationAt(calm, span, 30);
            QCOMPARE(b.duty, a.duty);
            QCOMPARE(b.tiltFromVertical, a.tiltFromVertical);
            double last = a.tiltFromVertical;
            for (double wind : {4.0, 8.0, 12.0}) {
                SimState windy = calm;
                windy.windSpeed = wind;
                const tether::StationPoint p = tether::stationAt(windy, span, 30);
                QVERIFY2(p.trimmed && p.tiltFromVertical > last,
                    qPrintable(QStringLiteral("%1 m, %2 m/s").arg(span).arg(wind)));
                last = p.tiltFromVertical;
                windy.cableDiameter = 0.006;
                QVERIFY(tether::stationAt(windy, span, 30).trimmed);
            }
        }
    }

    // With the wind on, the trim in calm air is a small wind's limit: the cable's shape is solved
    // at 0 m/s too, so its vertical pull is the catenary's true one, not the still-air model's V = T − H.
    void calmTrimIsTheLimitOfASmallWind()
    {
        SimState still;
        still.cableConnected = true;
        SimState calm = still;
        calm.windEnabled = true;
        for (double span : {20.0, 45.0, 60.0}) {
            const QString where = QStringLiteral("%1 m out").arg(span);
            const tether::StationPoint off = tether::stationAt(still, span, 30);
            const tether::StationPoint at0 = tether::stationAt(calm, span, 30);
            const double H = off.cable.horizForce, T = off.cable.tension;
            QVERIFY2(std::fabs(at0.cable.vertForce - std::sqrt(T * T - H * H)) < 1e-3, qPrintable(where));
            for (double wind : {1e-6, 0.01}) {
                SimState windy = calm;
                windy.windSpeed = wind;
                const tether::StationPoint p = tether::stationAt(windy, span, 30);
                QVERIFY2(std::fabs(p.cable.vertForce - at0.cable.vertForce) < 1e-3, qPrintable(where));
                QVERIFY2(std::fabs(p.duty - at0.duty) < 1e-6, qPrintable(where));
            }
        }
    }

    // At a fixed height, along a row where the cable grows taut, the largest wind falls as the
    // span grows: the cable's own pull takes more of the tilting motors' push. (Nearer the mast the
    // fixed motors' lift limit ends the wind first.)
    void maxWindFallsAsTheCableGrowsTaut()
    {
        const SimState s;
        QStringList seen;
        double last = 1e9;
        for (double span : {52.0, 56.0, 58.0, 60.0}) {
            const double wind = tether::maxWindAt(s, span, 30);
            seen << QStringLiteral("%1 m: %2 m/s").arg(span).arg(wind);
            QVERIFY2(wind > 0 && wind < last, qPrintable(seen.join(", ")));
            last = wind;
        }
        qInfo("%s", qPrintable(seen.join(", ")));
        // Out of reach, no wind at all.
        QCOMPARE(tether::maxWindAt(s, 69, 30), 0.0);
    }

    // Where the cable in wind has no shape (a gale towards the mast) nothing is trimmed against the
    // still-air pull: the station is not feasible, and a largest wind that ends there says so.
    void noCableShapeIsNotFeasible()
    {
        // A cable a tenth as heavy, which a gale towards the mast leaves no tension to hold a shape
        // by.
        SimState light;
        light.cableLinearDensity = 0.01;
        SimState gale = light;
        gale.windEnabled = true;
        gale.windSpeed = 60;
        gale.windHeadingDeg = 180;
        const tether::StationPoint p = tether::stationAt(gale, 44, 30);
        QVERIFY(p.cableShapeLost);
        QVERIFY(!p.trimmed && !p.feasible);
        double value = 0;
        QVERIFY(!tether::fieldValue(p, tether::EnvelopeField::Power, value));
        QVERIFY(!tether::fieldValue(p, tether::EnvelopeField::Tension, value));
        bool shapeLost = false;
        const double wind = tether::maxWindAt(light, 44, 30, &shapeLost);
        QVERIFY2(shapeLost && wind < gale.windSpeed, qPrintable(QString::number(wind)));
        // In still air the same station has its shape and its trim.
        gale.windSpeed = 0;
        QVERIFY(!tether::stationAt(gale, 44, 30).cableShapeLost);
    }
};

QTEST_APPLESS_MAIN(TestEnvelope)
#include "test_envelope.moc"
