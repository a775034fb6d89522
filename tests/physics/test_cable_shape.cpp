#include "cable_shape.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kWeight = 0.0864 * 9.8164; // N/m, the default cable

bool allFinite(const CableShape& c)
{
    for (double v : {c.param, c.horizForce, c.vertForce, c.tension, c.mastTension, c.vertexOffset, c.sag,
             c.groundLength, c.touchdownMast, c.touchdownCraft})
        if (!std::isfinite(v))
            return false;
    return true;
}

// The free catenary's lowest point above the ground, for the craft at `craft` m: its vertex when that
// lies between the ends, otherwise the lower end.
double lowestPoint(double mastTop, double craft, double span, double length)
{
    const CableShape c = solveFreeCable({mastTop, craft, span, length, kWeight});
    if (c.vertexOffset >= 0 && c.vertexOffset <= span)
        return craft - c.sag;
    return std::min(mastTop, craft);
}

// The craft height at which the free catenary's lowest point just touches the ground, by bisection
// between a height where it dips below (lowDips) and one where it stays above.
double touchingHeight(double mastTop, double span, double length, double lowDips, double highClear)
{
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lowDips + highClear);
        if (mid == lowDips || mid == highClear)
            break;
        (lowestPoint(mastTop, mid, span, length) < 0 ? lowDips : highClear) = mid;
    }
    return highClear;
}

} // namespace

// The physical tether: free catenary with the exact root, cable on the ground, slack cable.
class TestCableShape : public QObject {
    Q_OBJECT

private slots:
    void rootSolvesTheShapeEquation_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::newRow("one ulp of slack") << 1 + std::numeric_limits<double>::epsilon();
        QTest::newRow("1 + 1e-9") << 1 + 1e-9;
        QTest::newRow("1.01") << 1.01;
        QTest::newRow("3.5, the (20, 0, 15) craft") << 3.5;
        QTest::newRow("34, the connect position") << 34.0;
        QTest::newRow("1e8, where the series ends") << 1e8;
        QTest::newRow("1e12") << 1e12;
        QTest::newRow("1e300") << 1e300;
    }

    // sinh(u) / u = r to rounding, over the whole range of r; in log form where sinh(u) overflows.
    void rootSolvesTheShapeEquation()
    {
        QFETCH(double, ratio);
        const double u = catenaryRoot(ratio, 1.0);
        QVERIFY(u > 0);
        const double residual = u < 700 ? std::sinh(u) / u / ratio - 1
                                        : u - std::log(2 * u) - std::log(ratio); // ln(sinh u / u) − ln r
        // The root's own conditioning: d ln(sinh u / u) / d ln u is about u, so allow u ulps.
        QVERIFY2(std::fabs(residual) <= 4 * std::max(1.0, u) * std::numeric_limits<double>::epsilon(),
            qPrintable(QString::number(residual, 'g', 17)));
    }

    void rootNeedsSlack_data()
    {
        QTest::addColumn<double>("chord");
        QTest::addColumn<double>("span");
        QTest::newRow("taut") << 20.0 << 20.0;
        QTest::newRow("beyond reach") << 19.0 << 20.0;
        QTest::newRow("no span") << 20.0 << 0.0;
        QTest::newRow("NaN chord") << kNaN << 20.0;
        QTest::newRow("infinite chord") << kInf << 20.0;
    }

    void rootNeedsSlack()
    {
        QFETCH(double, chord);
        QFETCH(double, span);
        QCOMPARE(catenaryRoot(chord, span), 0.0);
    }

    // The free catenary meets both ends with the cable's length; V is w times the arc from the lowest
    // point, so T² = H² + V² and T − T_mast = w·h.
    void freeCatenaryMeetsItsEnds_data()
    {
        QTest::addColumn<double>("craft");
        QTest::addColumn<double>("span");
        QTest::newRow("level, (20, 0, 15)") << 15.0 << 20.0;
        QTest::newRow("craft above the mast") << 40.0 << 30.0;
        QTest::newRow("craft below, nearly taut") << 2.0 << 68.0;
        QTest::newRow("craft high, short span") << 80.0 << 0.5;
    }

    void freeCatenaryMeetsItsEnds()
    {
        QFETCH(double, craft);
        QFETCH(double, span);
        const double L = 70;
        const CableShape c = solveFreeCable({15, craft, span, L, kWeight});
        QCOMPARE(int(c.regime), int(CableRegime::Free));
        const double a = c.param;
        const double h = craft - 15;
        // Both ends on y = a·cosh(x / a) − a above the lowest point, and the arc between them is L.
        const double xCraft = c.vertexOffset;
        const double xMast = c.vertexOffset - span;
        QVERIFY(std::fabs(a * std::cosh(xCraft / a) - a - c.sag) <= 1e-9 * (1 + c.sag));
        QVERIFY(std::fabs(a * std::cosh(xMast / a) - a - (c.sag - h)) <= 1e-9 * (1 + c.sag));
        QVERIFY(std::fabs(a * (std::sinh(xCraft / a) - std::sinh(xMast / a)) - L) <= 1e-9 * L);
        QVERIFY(std::fabs(c.tension * c.tension - c.horizForce * c.horizForce - c.vertForce * c.vertForce)
            <= 1e-9 * c.tension * c.tension);
        QVERIFY(std::fabs(c.tension - c.mastTension - kWeight * h) <= 1e-9 * c.tension);
        QCOMPARE(c.groundLength, 0.0);
    }

    // A straight cable at 30° to the ground: the true vertical pull is small against T − H.
    void trueVerticalForceOfATautCable()
    {
        const double L = 40;
        const double span = L * std::cos(M_PI / 6) * (1 - 1e-6);
        const double craft = 15 + L * std::sin(M_PI / 6) * (1 - 1e-6);
        const CableShape c = solveFreeCable({15, craft, span, L, kWeight});
        QCOMPARE(int(c.regime), int(CableRegime::Free));
        // Nearly straight: V / T near sin 30° for a cable pulled up at 30°, T − H near 0.13·T.
        QVERIFY(std::fabs(c.vertForce / c.tension - 0.5) < 0.01);
        QVERIFY(std::fabs((c.tension - c.horizForce) / c.tension - (1 - std::cos(M_PI / 6))) < 0.01);
    }

    // More cable than the way down, along and up: no horizontal tension, the craft carries w·z.
    void slackCableCarriesItsHangingPart_data()
    {
        QTest::addColumn<double>("mastTop");
        QTest::addColumn<double>("craft");
        QTest::addColumn<double>("span");
        QTest::newRow("10 m beside the mast") << 15.0 << 10.0 << 10.0;
        QTest::newRow("straight above the foot") << 15.0 << 30.0 << 0.0;
        QTest::newRow("on the ground") << 15.0 << 0.0 << 20.0;
        QTest::newRow("no mast") << 0.0 << 5.0 << 40.0;
        QTest::newRow("lying flat: span = L − mast − craft") << 15.0 << 10.0 << 45.0;
    }

    void slackCableCarriesItsHangingPart()
    {
        QFETCH(double, mastTop);
        QFETCH(double, craft);
        QFETCH(double, span);
        const double L = 70;
        const CableShape c = solveCableOnGround({mastTop, craft, span, L, kWeight});
        QCOMPARE(int(c.regime), int(CableRegime::Slack));
        QCOMPARE(c.horizForce, 0.0);
        QCOMPARE(c.vertForce, kWeight * craft);
        QCOMPARE(c.tension, kWeight * craft);
        QCOMPARE(c.mastTension, kWeight * mastTop);
        QCOMPARE(c.groundLength, L - mastTop - craft);
        QCOMPARE(c.touchdownMast, 0.0);
        QCOMPARE(c.touchdownCraft, span);
    }

    // Just past the flat-lying span the cable lifts off with a vanishing horizontal tension: the
    // ground regime starts where the slack one ends.
    void groundContactStartsWhereSlackEnds()
    {
        const double L = 70, mastTop = 15, craft = 10;
        const double span = (L - mastTop - craft) * (1 + 1e-12);
        const CableShape c = solveCableOnGround({mastTop, craft, span, L, kWeight});
        QCOMPARE(int(c.regime), int(CableRegime::GroundContact));
        QVERIFY(c.horizForce > 0 && c.horizForce < 1e-9);
        QVERIFY(std::fabs(c.vertForce - kWeight * craft) < 1e-9);
        QVERIFY(std::fabs(c.groundLength - (L - mastTop - craft)) < 1e-9);
    }

    // The solved ground regime satisfies the mooring-line equations: each arc's hanging length
    // √(z² + 2za) and reach a·acosh(1 + z/a), the lengths add up to L and the reaches to the span.
    void groundContactSatisfiesTheMooringEquations_data()
    {
        QTest::addColumn<double>("craft");
        QTest::addColumn<double>("span");
        QTest::newRow("10 m high, 50 m out") << 10.0 << 50.0;
        QTest::newRow("low, far out") << 1.0 << 60.0;
        QTest::newRow("nearly lifted off") << 5.0 << 60.0;
        QTest::newRow("high, short span") << 50.0 << 10.0;
        QTest::newRow("on the ground") << 0.0 << 56.0;
    }

    void groundContactSatisfiesTheMooringEquations()
    {
        QFETCH(double, craft);
        QFETCH(double, span);
        const double L = 70, mastTop = 15;
        const CableShape c = solveCableOnGround({mastTop, craft, span, L, kWeight});
        QCOMPARE(int(c.regime), int(CableRegime::GroundContact));
        const double a = c.param;
        auto hanging = [a](double z) { return std::sqrt(z * z + 2 * z * a); };
        auto reach = [a](double z) { return a * std::acosh(1 + z / a); };
        QVERIFY(std::fabs(hanging(mastTop) + c.groundLength + hanging(craft) - L) <= 1e-9);
        QVERIFY(std::fabs(reach(mastTop) + c.groundLength + reach(craft) - span) <= 1e-9);
        QVERIFY(std::fabs(c.touchdownMast - reach(mastTop)) <= 1e-9);
        QVERIFY(std::fabs(c.touchdownCraft - (span - reach(craft))) <= 1e-9);
        QVERIFY(std::fabs(c.vertForce - kWeight * hanging(craft)) <= 1e-9);
        QVERIFY(std::fabs(c.horizForce - kWeight * a) <= 1e-12 * c.horizForce);
        QVERIFY(std::fabs(c.tension - kWeight * (a + craft)) <= 1e-9);
        QVERIFY(std::fabs(c.mastTension - kWeight * (a + mastTop)) <= 1e-9);
    }

    // Where the touchdown point reaches the lowest point the two regimes are one cable: on either
    // side of the switch H, V and T agree to 1e-9.
    void regimesMeetAtTheSwitch_data()
    {
        QTest::addColumn<double>("mastTop");
        QTest::addColumn<double>("span");
        QTest::newRow("default mast, 20 m") << 15.0 << 20.0;
        QTest::newRow("default mast, 50 m") << 15.0 << 50.0;
        QTest::newRow("default mast, 62 m") << 15.0 << 62.0;
        QTest::newRow("low mast, 40 m") << 2.0 << 40.0;
    }

    void regimesMeetAtTheSwitch()
    {
        QFETCH(double, mastTop);
        QFETCH(double, span);
        const double L = 70;
        const double highest = mastTop + std::sqrt(L * L - span * span) * 0.999;
        QVERIFY(lowestPoint(mastTop, highest, span, L) > 0);
        const double z = touchingHeight(mastTop, span, L, 0, highest);
        const CableShape above = solveCableOnGround({mastTop, z * (1 + 1e-13), span, L, kWeight});
        const CableShape below = solveCableOnGround({mastTop, z * (1 - 1e-13), span, L, kWeight});
        QCOMPARE(int(above.regime), int(CableRegime::Free));
        QCOMPARE(int(below.regime), int(CableRegime::GroundContact));
        QVERIFY2(std::fabs(above.horizForce - below.horizForce) < 1e-9,
            qPrintable(QString::number(above.horizForce - below.horizForce, 'g', 17)));
        QVERIFY(std::fabs(above.vertForce - below.vertForce) < 1e-9);
        QVERIFY(std::fabs(above.tension - below.tension) < 1e-9);
        QVERIFY(std::fabs(above.mastTension - below.mastTension) < 1e-9);
        QVERIFY(below.groundLength < 1e-6);
    }

    // Every edge of the domain gives a sound answer, never a NaN or an infinity.
    void domainEdges_data()
    {
        QTest::addColumn<double>("mastTop");
        QTest::addColumn<double>("craft");
        QTest::addColumn<double>("span");
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("weight");
        QTest::addColumn<int>("regime");
        const int out = int(CableRegime::OutOfDomain);
        const int free = int(CableRegime::Free);
        const int ground = int(CableRegime::GroundContact);
        const int slack = int(CableRegime::Slack);
        QTest::newRow("|h| > L") << 15.0 << 100.0 << 5.0 << 70.0 << kWeight << out;
        QTest::newRow("|h| = L, span 0") << 15.0 << 85.0 << 0.0 << 70.0 << kWeight << out;
        QTest::newRow("taut: chord = L") << 15.0 << 15.0 << 70.0 << 70.0 << kWeight << out;
        QTest::newRow("one ulp inside the taut limit")
            << 15.0 << 15.0 << std::nextafter(70.0, 0.0) << 70.0 << kWeight << free;
        QTest::newRow("L = 0") << 15.0 << 15.0 << 5.0 << 0.0 << kWeight << out;
        QTest::newRow("L negative") << 15.0 << 15.0 << 5.0 << -70.0 << kWeight << out;
        QTest::newRow("weightless cable") << 15.0 << 15.0 << 5.0 << 70.0 << 0.0 << out;
        QTest::newRow("negative weight") << 15.0 << 15.0 << 5.0 << 70.0 << -kWeight << out;
        QTest::newRow("NaN height") << 15.0 << kNaN << 5.0 << 70.0 << kWeight << out;
        QTest::newRow("infinite span") << 15.0 << 15.0 << kInf << 70.0 << kWeight << out;
        QTest::newRow("negative span") << 15.0 << 15.0 << -5.0 << 70.0 << kWeight << out;
        QTest::newRow("span 0, taut U above the ground") << 15.0 << 60.0 << 0.0 << 70.0 << kWeight << free;
        QTest::newRow("denormal span, U above the ground")
            << 15.0 << 60.0 << std::numeric_limits<double>::denorm_min() << 70.0 << kWeight << free;
        QTest::newRow("denormal span, slack")
            << 15.0 << 10.0 << std::numeric_limits<double>::denorm_min() << 70.0 << kWeight << slack;
        QTest::newRow("mast below the ground: free") << -5.0 << 10.0 << 30.0 << 70.0 << kWeight << free;
        QTest::newRow("craft below the ground: free") << 15.0 << -1.0 << 30.0 << 70.0 << kWeight << free;
        QTest::newRow("both ends on the ground") << 0.0 << 0.0 << 69.0 << 70.0 << kWeight << slack;
        QTest::newRow("a hair short of flat")
            << 15.0 << 10.0 << std::nextafter(45.0, 100.0) << 70.0 << kWeight << ground;
        QTest::newRow("huge cable") << 15.0 << 10.0 << 1e300 << 1e301 << kWeight << slack;
        QTest::newRow("huge weight") << 15.0 << 10.0 << 60.0 << 70.0 << 1e300 << ground;
    }

    void domainEdges()
    {
        QFETCH(double, mastTop);
        QFETCH(double, craft);
        QFETCH(double, span);
        QFETCH(double, length);
        QFETCH(double, weight);
        QFETCH(int, regime);
        const CableEnds ends {mastTop, craft, span, length, weight};
        const CableShape c = solveCableOnGround(ends);
        QCOMPARE(int(c.regime), regime);
        QVERIFY(allFinite(c));
        QVERIFY(allFinite(solveFreeCable(ends)));
        if (c.regime == CableRegime::OutOfDomain)
            QCOMPARE(c.horizForce + c.vertForce + c.tension, 0.0);
        for (double x : {0.0, 0.25, 0.5, 1.0})
            QVERIFY(std::isfinite(cableHeightAt(c, ends, x * (std::isfinite(span) ? span : 1))));
    }

    // The drawn shape runs from the mast top to the craft, lies on the ground between the touchdown
    // points and leaves it smoothly.
    void heightAlongTheCable_data()
    {
        QTest::addColumn<double>("craft");
        QTest::addColumn<double>("span");
        QTest::newRow("free") << 50.0 << 30.0;
        QTest::newRow("on the ground") << 10.0 << 50.0;
    }

    void heightAlongTheCable()
    {
        QFETCH(double, craft);
        QFETCH(double, span);
        const CableEnds ends {15, craft, span, 70, kWeight};
        const CableShape c = solveCableOnGround(ends);
        QVERIFY(std::fabs(cableHeightAt(c, ends, 0) - 15) < 1e-9);
        QVERIFY(std::fabs(cableHeightAt(c, ends, span) - craft) < 1e-9);
        if (c.regime == CableRegime::GroundContact) {
            QCOMPARE(cableHeightAt(c, ends, 0.5 * (c.touchdownMast + c.touchdownCraft)), 0.0);
            QVERIFY(cableHeightAt(c, ends, c.touchdownMast + 1e-3) == 0);
            QVERIFY(cableHeightAt(c, ends, c.touchdownCraft + 1e-3) < 1e-5);
        } else {
            QVERIFY(cableHeightAt(c, ends, span - c.vertexOffset) < cableHeightAt(c, ends, 0));
        }
    }
};

QTEST_APPLESS_MAIN(TestCableShape)
#include "test_cable_shape.moc"
