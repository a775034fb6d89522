#include "fields.h"
#include "guards.h"
#include "input_corners.h"
#include "invariants.h"
#include "steps.h"
#include "wind.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The field as a probe standing still at `height` samples it, one row per tick.
struct Samples {
    std::vector<double> u, v, w; // m/s along the mean wind, across it, up
};

Samples sampleField(SimState s, double height, double seconds)
{
    s.windEnabled = true;
    s.positionX = 0;
    s.positionY = 0;
    s.positionZ = height;
    const double heading = s.windHeadingDeg / 57.29577951308232;
    const double ex = std::cos(heading), ey = std::sin(heading);
    const double mean = meanWindAt(s, height);
    Samples out;
    const long long n = std::llround(seconds * s.physicsRate);
    for (long long k = 0; k < n; ++k) {
        stepWind(s);
        out.u.push_back(s.windX * ex + s.windY * ey - mean);
        out.v.push_back(-s.windX * ey + s.windY * ex);
        out.w.push_back(s.windZ);
    }
    return out;
}

double rms(const std::vector<double>& x)
{
    double sum = 0;
    for (double v : x)
        sum += v * v;
    return std::sqrt(sum / double(x.size()));
}

// s: the area under the sample autocorrelation out to `horizon` s (trapezoids).
double correlationArea(const std::vector<double>& x, double dt, double horizon)
{
    const std::size_t n = x.size();
    const std::size_t lags = std::size_t(horizon / dt);
    double r0 = 0;
    for (double v : x)
        r0 += v * v;
    double area = 0.5;
    for (std::size_t k = 1; k <= lags; ++k) {
        double r = 0;
        for (std::size_t i = 0; i + k < n; ++i)
            r += x[i] * x[i + k];
        area += r / r0 * double(n) / double(n - k);
    }
    return area * dt;
}

// Every member but the wind's own, which still air leaves at its start values.
QString firstDifferenceOutsideWind(const SimState& a, const SimState& b)
{
    for (const Field& f : stateFields()) {
        if (f.name.startsWith(QLatin1String("wind")) || f.name == QLatin1String("airspeed"))
            continue;
        const double x = f.get(a), y = f.get(b);
        if (std::memcmp(&x, &y, sizeof x) != 0)
            return f.name;
    }
    return {};
}

// A tethered hover at 30 m, stabilized, on the default cable.
SimState tetheredHover()
{
    SimState s;
    s.cableConnected = true;
    s.positionX = 10;
    s.positionY = 0;
    s.positionZ = 0.1056;
    s.targetHeight = 30;
    return s;
}

} // namespace

// The wind field at the craft and the body's drag in it.
class TestWind : public QObject {
    Q_OBJECT

private slots:
    // An hour of the field against the low-altitude Dryden model: each component's σ within 10 %,
    // its integral time scale within 20 % (L/U along the wind, L/2U across and up, as the spectra's
    // forms give), at a fine and a coarse physics rate.
    void matchesTheSpectra_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("height");
        QTest::newRow("50 ticks/s, 30 m") << 50 << 30.0;
        QTest::newRow("5 ticks/s, 30 m") << 5 << 30.0;
        QTest::newRow("50 ticks/s, 2 m (below the model's 10 ft)") << 50 << 2.0;
    }
    void matchesTheSpectra()
    {
        QFETCH(int, rate);
        QFETCH(double, height);
        SimState s;
        s.physicsRate = rate;
        s.windSpeed = 12;
        s.windHeadingDeg = 30;
        s.windTurbulence = true;
        s.windTurbulenceSeed = 7;
        const Samples field = sampleField(s, height, 3600);
        const double mean = meanWindAt(s, height);
        const DrydenScales d = drydenLowAltitude(height, meanWindAt(s, 6.096));
        const double dt = 1.0 / rate;
        // The time scale is read from the area under the correlation out to 2·L/U, divided by the
        // share of the whole area that the model's correlation has there: e^(−ξ) along the wind,
        // (1 − ξ/2)·e^(−ξ) across and up, ξ = U·τ/L. Further out an hour's estimate is mostly noise.
        const double e2 = std::exp(-2.0);
        const struct {
            const char* name;
            const std::vector<double>& x;
            double sigma, passage, scale, share;
        } components[] = {
            {"u", field.u, d.sigmaU, d.lengthU / mean, d.lengthU / mean, 1 - e2},
            {"v", field.v, d.sigmaV, d.lengthV / mean, d.lengthV / mean / 2, 1 + e2},
            {"w", field.w, d.sigmaW, d.lengthW / mean, d.lengthW / mean / 2, 1 + e2},
        };
        for (const auto& c : components) {
            const double sigma = rms(c.x);
            const double scale = correlationArea(c.x, dt, 2 * c.passage) / c.share;
            const QString what = QStringLiteral("%1: σ %2 of %3, time scale %4 of %5 s")
                                     .arg(QLatin1String(c.name))
                                     .arg(sigma)
                                     .arg(c.sigma)
                                     .arg(scale)
                                     .arg(c.scale);
            qInfo("%s", qPrintable(what));
            QVERIFY2(std::fabs(sigma / c.sigma - 1) < 0.10, qPrintable(what));
            QVERIFY2(std::fabs(scale / c.scale - 1) < 0.20, qPrintable(what));
        }
    }

    // Below 10 ft the model holds its 10 ft values; the σ ratio and scales are the handbook's.
    void drydenHoldsItsLowestHeight()
    {
        const DrydenScales low = drydenLowAltitude(0.5, 5);
        const DrydenScales floor = drydenLowAltitude(3.048, 5);
        QCOMPARE(low.sigmaU, floor.sigmaU);
        QCOMPARE(low.lengthW, floor.lengthW);
        QCOMPARE(floor.sigmaW, 0.5);
        QVERIFY(std::fabs(floor.lengthW - 3.048) < 1e-12);
    }

    void sameSeedSameFlightBitForBit()
    {
        const auto fly = [](double seed) {
            SimState s = tetheredHover();
            s.windEnabled = true;
            s.windSpeed = 8;
            s.windTurbulence = true;
            s.windTurbulenceSeed = seed;
            for (int t = 0; t < 3000; ++t)
                tick(s);
            return s;
        };
        const SimState first = fly(3), second = fly(3), other = fly(4);
        QCOMPARE(testkit::stateHash(second), testkit::stateHash(first));
        QVERIFY(first.positionY != other.positionY);
        QVERIFY(testkit::allFinite(first));
    }

    // Wind switched on at zero speed, turbulence and a zero gust included, flies the still-air
    // flight exactly: the body's drag and a cable without drag of its own see nothing (a cable with
    // drag takes its shape in wind at every speed, calm included).
    void zeroWindIsStillAir()
    {
        SimState still = tetheredHover();
        still.targetSpeed = 1.5 / 50;
        still.targetCourseDeg = 40;
        still.cableDragCoefficient = 0;
        SimState calm = still;
        calm.windEnabled = true;
        calm.windTurbulence = true;
        calm.windGustStart = 5;
        calm.windGustDuration = 3;
        for (int t = 0; t < 2000; ++t) {
            tick(still);
            tick(calm);
            const QString differs = firstDifferenceOutsideWind(still, calm);
            QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("%1 at tick %2").arg(differs).arg(t)));
        }
        QCOMPARE(calm.windX, 0.0);
        QVERIFY(calm.positionZ > 20);
    }

    // Without stabilization and with the motors off the craft is driven by the air alone, and
    // sets off where the air goes.
    void steadyWindPushesTheCraftDownwind_data()
    {
        QTest::addColumn<double>("headingDeg");
        QTest::newRow("towards +X") << 0.0;
        QTest::newRow("towards +Y") << 90.0;
        QTest::newRow("towards −X −Y") << -135.0;
    }
    void steadyWindPushesTheCraftDownwind()
    {
        QFETCH(double, headingDeg);
        SimState s;
        s.stabilizationEnabled = false;
        s.gravityEnabled = false;
        s.positionZ = 20;
        s.windEnabled = true;
        s.windSpeed = 6;
        s.windHeadingDeg = headingDeg;
        const double x0 = s.positionX, y0 = s.positionY;
        for (int t = 0; t < 50 * 60; ++t)
            tick(s);
        const double dx = s.positionX - x0, dy = s.positionY - y0;
        const double heading = headingDeg / 57.29577951308232;
        const double downwind = dx * std::cos(heading) + dy * std::sin(heading);
        const double across = -dx * std::sin(heading) + dy * std::cos(heading);
        QVERIFY2(downwind > 10, qPrintable(QString::number(downwind)));
        QVERIFY2(std::fabs(across) < 1e-6 * downwind, qPrintable(QString::number(across)));
        // Drag only ever brings the craft towards the air's speed, never past it.
        const double speed = std::hypot(s.velocityX, s.velocityY) * s.physicsRate;
        QVERIFY2(speed > 0 && speed <= s.windMeanAtCraft, qPrintable(QString::number(speed)));
        QVERIFY(std::fabs(s.airspeed - (s.windMeanAtCraft - speed)) < 0.01);
    }

    // The 1 − cos gust: nothing before its start or after its end, its amplitude at the middle.
    void gustRisesAndFallsOnce_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("gust");
        QTest::newRow("before") << 9.99 << 0.0;
        QTest::newRow("quarter") << 11.0 << 2.0;
        QTest::newRow("middle") << 12.0 << 4.0;
        QTest::newRow("three quarters") << 13.0 << 2.0;
        QTest::newRow("after") << 14.01 << 0.0;
    }
    void gustRisesAndFallsOnce()
    {
        QFETCH(double, t);
        QFETCH(double, gust);
        SimState s;
        s.windGustAmplitude = 4;
        s.windGustStart = 10;
        s.windGustDuration = 4;
        QVERIFY(std::fabs(gustAt(s, t) - gust) < 1e-12);
    }

    // The mean wind's shear, with its floor near the ground.
    void meanWindGrowsWithHeight()
    {
        SimState s;
        s.windSpeed = 10;
        QCOMPARE(meanWindAt(s, 10), 10.0);
        QVERIFY(std::fabs(meanWindAt(s, 80) - 10 * std::pow(8.0, 1.0 / 7)) < 1e-12);
        QCOMPARE(meanWindAt(s, 0.1), meanWindAt(s, 0.5));
    }

    // Every corner of the field's inputs, at the ground, in a hover, high up at one tick a second,
    // with the field passing at 50 km/s (hundreds of scale lengths a tick) and at a speed that
    // overflows: the record stays finite. Where every input's range is bounded, no step needs a
    // guard for it either; only the overflowing speed may leave the airspeed to one.
    void finiteAtTheCornersOfItsInputs_data()
    {
        QTest::addColumn<double>("height");   // m
        QTest::addColumn<double>("velocity"); // m per tick, along X
        QTest::addColumn<int>("rate");
        QTest::addColumn<bool>("keepsNothing");
        QTest::newRow("on the ground") << 0.0 << 0.0 << 50 << true;
        QTest::newRow("hovering at 30 m") << 30.0 << 0.1 << 50 << true;
        QTest::newRow("10 km up at 1 tick/s") << 1e4 << 0.0 << 1 << true;
        QTest::newRow("passing at 50 km/s") << 1.0 << 1000.0 << 50 << true;
        QTest::newRow("passing at an overflowing speed") << 30.0 << 1e308 << 50 << false;
    }
    void finiteAtTheCornersOfItsInputs()
    {
        QFETCH(double, height);
        QFETCH(double, velocity);
        QFETCH(int, rate);
        QFETCH(bool, keepsNothing);
        SimState base;
        base.windEnabled = true;
        base.physicsRate = rate;
        base.positionZ = height;
        base.velocityX = velocity;
        const QStringList inputs = {"windSpeed", "windHeadingDeg", "windShearExponent", "windTurbulence",
            "windTurbulenceSeed", "windGustAmplitude", "windGustStart", "windGustDuration"};
        const bool bounded = testkit::allBounded(inputs);
        QString fault;
        testkit::forEachCorner(base, inputs, [&](SimState s, const QString& corner) {
            // Into the gust, at its middle.
            const double gustMiddle = s.windGustStart + s.windGustDuration / 2;
            s.flightClockMs = std::llround(gustMiddle * 1000);
            const std::uint64_t keptBefore = s.guardKept.total();
            for (int t = 0; t < 5; ++t)
                stepWind(s);
            QString bad, problem;
            if (!testkit::allFinite(s, &bad))
                problem = bad + QStringLiteral(" not finite");
            else if (!std::isfinite(gustAt(s, gustMiddle)))
                problem = QStringLiteral("the gust not finite");
            else if (bounded && keepsNothing && s.guardKept.total() != keptBefore)
                problem = QStringLiteral("%1 values kept").arg(s.guardKept.total() - keptBefore);
            if (fault.isEmpty() && !problem.isEmpty())
                fault = problem + QStringLiteral(" at ") + corner;
        });
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

QTEST_APPLESS_MAIN(TestWind)
#include "test_wind.moc"
