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
    // The trim balances the craft: 4T + 2T·cos θ = m·g + V and 2T·sin θ = H with T the lift at the
    // duty found, and the motors draw six times the power at that duty.
    void trimBalancesTheCraft_data()
    {
        QTest::addColumn<bool>("physical");
        QTest::addColumn<double>("span");
        QTest::addColumn<double>("height");
        QTest::newRow("free catenary, 30 m out at 10 m") << false << 30.0 << 10.0;
        QTest::newRow("free catenary, near the reach") << false << 66.0 << 15.0;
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
        const double thrust = motorLift(s, p.duty);
        const double g = s.gravity * s.physicsRate * s.physicsRate;
        const double theta = p.tiltFromVertical;
        QVERIFY(near(4 * thrust + 2 * thrust * std::cos(theta), craftMass(s) * g + p.cable.vertForce, 1e-9));
        QVERIFY(near(2 * thrust * std::sin(theta), p.cable.horizForce, 1e-9));
        QCOMPARE(p.power, 6 * motorPower(s, p.duty));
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
    // span grows: the cable's own pull takes more of the tilting motors' push.
    void maxWindFallsAsTheCableGrowsTaut()
    {
        const SimState s;
        QStringList seen;
        double last = 1e9;
        for (double span : {45.0, 55.0, 62.0, 66.0}) {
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
