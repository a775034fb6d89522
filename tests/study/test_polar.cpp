// Power against airspeed: still air is the hover trim, the curve's shape with the rotors in moving
// air, and speeds the controller cannot fly are rows marked infeasible, never trims.
#include "flight.h"
#include "lift_authority.h"
#include "motor_model.h"
#include "polar.h"
#include "rotor_air.h"
#include "station_envelope.h"
#include "steps.h"

#include <QtTest>

#include <algorithm>

namespace {

RunPlan planOf(const QStringList& settings)
{
    RunPlan plan;
    for (const QString& s : settings)
        plan.settings.push_back({s.section('=', 0, 0), s.section('=', 1), false, QStringLiteral("test")});
    return plan;
}

SimState startOf(const QStringList& settings)
{
    Flight flight;
    if (!flight.start(planOf(settings)).isEmpty())
        qFatal("bad test settings");
    return flight.state();
}

std::vector<PolarPoint> polarOf(const QStringList& settings, const std::vector<double>& speeds,
    std::optional<double> span = {}, std::optional<double> height = {})
{
    std::vector<PolarPoint> points;
    if (!polarOf(planOf(settings), speeds, 0, span, height, points).isEmpty())
        qFatal("bad test settings");
    return points;
}

const QStringList realistic {"realisticModels=1"};
const QStringList heavy {"realisticModels=1", "payloadMass=8"}; // trims within the authority to 11 m/s

} // namespace

class TestPolar : public QObject {
    Q_OBJECT

private slots:
    // At 0 m/s every model gives the stand's values, so the polar's first row is the trim the envelope
    // and the lift margin take: free, the fixed motors alone lift the weight; on the tether, the
    // station's trim in calm air.
    void stillAirIsTheHoverTrim_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<double>("span"); // m; below 0: free flight
        QTest::addColumn<double>("height");
        QTest::newRow("free, specified models") << QStringList {} << -1.0 << 0.0;
        QTest::newRow("free, realistic models") << heavy << -1.0 << 0.0;
        QTest::newRow("tethered, specified models") << QStringList {"cableConnected=1"} << 40.0 << 20.0;
        QTest::newRow("tethered, realistic models")
            << realistic + QStringList {"cableConnected=1"} << 60.0 << 40.0;
    }

    void stillAirIsTheHoverTrim()
    {
        QFETCH(QStringList, settings);
        QFETCH(double, span);
        QFETCH(double, height);
        const bool tethered = span >= 0;
        const PolarPoint p = tethered ? polarOf(settings, {0}, span, height)[0] : polarOf(settings, {0})[0];
        SimState s = startOf(settings);
        double duty = 0, tiltRad = 0, power = 0;
        bool feasible = false;
        if (tethered) {
            s.windEnabled = true; // calm, with the cable in wind's model as the polar's wind has it
            s.windSpeed = 0;
            const tether::StationPoint station = tether::stationAt(s, span, height);
            QVERIFY(station.trimmed);
            duty = station.duty, tiltRad = station.tiltFromVertical, power = station.power;
            feasible = station.feasible;
        } else {
            const double g = s.gravity * s.physicsRate * s.physicsRate;
            const ControlledTrim t = controlledTrim(s, craftMass(s) * g, 0);
            QVERIFY(t.balanced);
            duty = t.fixedDuty, tiltRad = t.tiltFromVertical, power = t.power;
            feasible = t.limit == TrimLimit::None;
            QCOMPARE(p.tiltDeg, 0.0); // upright exactly: nothing to push against
        }
        QVERIFY(p.trimmed);
        QCOMPARE(p.feasible, feasible);
        QVERIFY2(std::fabs(p.fixedDuty - duty) < 1e-12, qPrintable(QString::number(p.fixedDuty - duty)));
        QVERIFY(std::fabs(p.tiltDeg - tiltRad * 57.29577951308232) < 1e-9);
        QVERIFY2(std::fabs(p.powerW - power) < 1e-9 * power, qPrintable(QString::number(p.powerW - power)));
        QCOMPARE(p.rotorDragN, 0.0);
        QCOMPARE(p.bodyDragN, 0.0);
    }

    // With the rotors in moving air the induced power falls with speed faster than the drag's grows:
    // the power falls to a least value, then rises, and the tilting pair turn further forward all the
    // way. With the specified models nothing falls: the least power is the hover's. The best range's
    // speed (the tangent from the origin) lies beyond the best endurance's.
    void powerCurveShape_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<bool>("fallsFirst");
        QTest::newRow("rotors in moving air") << heavy << true;
        QTest::newRow("specified models") << QStringList {"payloadMass=8"} << false;
    }

    void powerCurveShape()
    {
        QFETCH(QStringList, settings);
        QFETCH(bool, fallsFirst);
        std::vector<double> speeds;
        // Up to 10 m/s: at 11 the tilt this heavy craft needs is more than the height loop's swing
        // leaves it (hunt).
        for (int v = 0; v <= 10; ++v)
            speeds.push_back(v);
        const std::vector<PolarPoint> points = polarOf(settings, speeds);
        std::size_t least = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            QVERIFY2(points[i].feasible, points[i].reason.c_str());
            if (points[i].powerW < points[least].powerW)
                least = i;
            if (i > 0)
                QVERIFY(points[i].tiltDeg > points[i - 1].tiltDeg);
        }
        if (fallsFirst) {
            QVERIFY2(least > 2 && least + 2 < points.size(), qPrintable(QString::number(least)));
        } else {
            QCOMPARE(least, std::size_t(0));
        }
        for (std::size_t i = 1; i < points.size(); ++i)
            QVERIFY((points[i].powerW < points[i - 1].powerW) == (i <= least));
        const PolarMarks m = polarMarks(points);
        QCOMPARE(m.bestEndurance, std::optional<std::size_t>(least));
        QVERIFY(m.bestRange && *m.bestRange > least);
        QCOMPARE(m.largest, std::optional<std::size_t>(points.size() - 1));
    }

    // The trim, set up in a record by hand (level, the nose turned, the duties and the tilt it gives,
    // moving at the speed) and stepped as the tick steps it, leaves the craft's velocity as it was:
    // every force the tick applies balances, in its sense and size.
    void trimBalancesTheTick_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<double>("speed");   // m/s
        QTest::addColumn<double>("heading"); // deg
        QTest::addColumn<bool>("tethered");  // held still 30 m out, 20 m up, the wind blowing past
        QTest::newRow("rotors in air, near the least power") << heavy << 8.0 << 0.0 << false;
        QTest::newRow("rotors in air, across the axes") << heavy << 5.0 << 30.0 << false;
        QTest::newRow("rotors in air, turned far") << heavy << 11.0 << 200.0 << false;
        QTest::newRow("specified models") << QStringList {"payloadMass=8"} << 15.0 << 60.0 << false;
        QTest::newRow("tethered, wind from the mast")
            << realistic + QStringList {"cableConnected=1"} << 7.0 << 0.0 << true;
        QTest::newRow("tethered, wind towards the mast")
            << realistic + QStringList {"cableConnected=1"} << 6.0 << 180.0 << true;
        QTest::newRow("tethered, wind across the cable")
            << realistic + QStringList {"cableConnected=1"} << 8.0 << 90.0 << true;
    }

    void trimBalancesTheTick()
    {
        QFETCH(QStringList, settings);
        QFETCH(double, speed);
        QFETCH(double, heading);
        QFETCH(bool, tethered);
        SimState s = startOf(settings);
        PolarStation station {tethered, 30, 20};
        const PolarPoint p = polarPoint(s, station, speed, heading);
        QVERIFY2(p.trimmed, p.reason.c_str());
        const double hz = s.physicsRate, rad = 57.29577951308232;
        const double h = heading / rad;
        // The nose against the direction of flight (with the wind on the tether), turned by the trim's
        // yaw; the pair push along −X.
        const double yaw = (tethered ? h : std::atan2(-std::sin(h), -std::cos(h))) + p.yawDeg / rad;
        s.attitude = {std::cos(yaw), -std::sin(yaw), 0, std::sin(yaw), std::cos(yaw), 0, 0, 0, 1};
        s.positionZ = 20;
        s.angVelX = s.angVelY = s.angVelZ = 0;
        s.velocityX = -speed * std::cos(h) / hz; // stored against the motion, per tick
        s.velocityY = -speed * std::sin(h) / hz;
        s.velocityZ = 0;
        if (tethered) {
            s.positionX = 30;
            s.positionY = 0;
            s.velocityX = s.velocityY = 0;
            s.windEnabled = true;
            s.windHeadingDeg = heading;
            s.windSpeed = speed / std::pow(20.0 / 10, s.windShearExponent); // `speed` at 20 m
            s.windX = speed * std::cos(h);
            s.windY = speed * std::sin(h);
            s.windZ = 0;
            stepCable(s); // the pull the motion step takes is the last cable step's
        }
        s.stabilizationEnabled = false;
        for (std::size_t i = 0; i < s.motors.size(); ++i) {
            MotorRecord& m = s.motors[i];
            m.enabled = true;
            m.duty = m.dutyTarget = i == TK1 || i == TK2 ? p.tiltDuty : p.fixedDuty;
        }
        const double tilt = (90 - p.tiltDeg) / rad;
        const double before[3] = {s.velocityX, s.velocityY, s.velocityZ};
        stepMotors(s);
        s.tiltAngle = tilt; // the tilt as the trim holds it, not as the stepper moves it
        if (s.rotorAirflow)
            stepRotorAir(s);
        // Held from turning within the tick (the controller balances the moments with differential
        // duties that leave the sums alone), so the forces act along the trim's axes.
        s.inertiaX = s.inertiaY = s.inertiaZ = 1e300;
        stepMotion(s);
        // The motion step takes the body's drag on the velocity this tick's thrust has already moved,
        // some thousandths of the drag at 50 Hz: a force of 0.2 N left out would be ten times this.
        const double g = s.gravity * hz * hz;
        for (int k = 0; k < 3; ++k) {
            const double after[3] = {s.velocityX, s.velocityY, s.velocityZ};
            const double acceleration = (after[k] - before[k]) * hz * hz; // m/s²
            QVERIFY2(std::fabs(acceleration) < 1e-3 * g,
                qPrintable(QString::number(acceleration) + " axis " + QString::number(k)));
        }
    }

    // A speed the controller cannot fly is a row marked infeasible with its reason; where no duty and
    // tilt balance the forces the row holds no trim at all, and the marks pass over it.
    void unreachableSpeeds_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<double>("speed"); // m/s
        QTest::addColumn<double>("span");  // m; below 0: free flight
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("trimmed");
        QTest::newRow("beyond the tilting pair's push") << heavy << 14.0 << -1.0 << "tilt" << false;
        QTest::newRow("lifted beyond the lowest fixed duty") << realistic << 7.0 << -1.0 << "descend" << true;
        QTest::newRow("heavier than the lift correction takes")
            << QStringList {"payloadMass=12"} << 0.0 << -1.0 << "lift" << true;
        QTest::newRow("heavier than full duty lifts")
            << QStringList {"payloadMass=60"} << 0.0 << -1.0 << "lift" << false;
        QTest::newRow("beyond the cable's reach")
            << QStringList {"cableConnected=1"} << 0.0 << 80.0 << "reach" << false;
    }

    void unreachableSpeeds()
    {
        QFETCH(QStringList, settings);
        QFETCH(double, speed);
        QFETCH(double, span);
        QFETCH(QString, reason);
        QFETCH(bool, trimmed);
        const std::vector<PolarPoint> points
            = span >= 0 ? polarOf(settings, {speed}, span, 20.0) : polarOf(settings, {speed});
        const PolarPoint& p = points[0];
        QCOMPARE(p.feasible, false);
        QCOMPARE(QString::fromStdString(p.reason), reason);
        QCOMPARE(p.trimmed, trimmed);
        if (trimmed) {
            const LiftAuthority a = liftAuthority(startOf(settings));
            QVERIFY(reason == "lift" ? p.fixedDuty > a.fixedHighest : p.fixedDuty < a.fixedLowest);
        }
        const PolarMarks m = polarMarks(points);
        QVERIFY(!m.bestEndurance && !m.bestRange && !m.largest);
        // The row: speed, feasible 0, the trim's cells empty without a trim, the reason last.
        const QStringList row = QString::fromStdString(polarCsv(points)).split('\n')[1].split(',');
        QCOMPARE(row.size(), polarColumns().size() + 1);
        QCOMPARE(row[1], QStringLiteral("0"));
        QCOMPARE(row[2].isEmpty(), !trimmed);
        QCOMPARE(row.last(), reason);
        // Off the cable it pulls with nothing; beyond its reach its pull is no number at all.
        const int cable = int(polarColumns().indexOf("cableHorizForce"));
        QCOMPARE(row[cable].isEmpty(), reason == "reach");
        QCOMPARE(row[cable + 1].isEmpty(), reason == "reach");
        QVERIFY(QString::fromStdString(polarSummary(points)).contains("largest feasible speed: none"));
    }
};

QTEST_APPLESS_MAIN(TestPolar)
#include "test_polar.moc"
