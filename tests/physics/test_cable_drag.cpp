#include "cable.h"
#include "cable_drag.h"
#include "cable_shape.h"
#include "input_corners.h"
#include "invariants.h"
#include "steps.h"

#include <QtTest>

#include <Eigen/Sparse>
#include <Eigen/SparseLU>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double norm(const Vec3& v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

double angleBetween(const Vec3& a, const Vec3& b)
{
    const double c = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (norm(a) * norm(b));
    return std::acos(std::clamp(c, -1.0, 1.0));
}

double windAt(const WindProfile& w, double z)
{
    return w.base * std::pow(std::max(z, w.floor) / 10, w.exponent) + w.extra;
}

// The check: the same cable as a chain of short stiff links with its weight and drag lumped at the
// joints, brought to rest by Newton's method on the joints' force balance (a sparse Jacobian by
// differences), over a frictionless ground: a joint that reaches it stays on it, free to slide, and
// a link lying on it feels no wind. It starts from the solver's shape but owes it nothing else: which
// joints rest on the ground is settled by the chain itself (a joint the ground would have to pull
// down lifts off, one below it lands), and where the solver is wrong the chain moves away from it.
struct ChainResult {
    Vec3 craftForce, mastForce; // N, the cable's pulls on its ends
    Vec3 farEnd;                // m, where the far end is (a free foot: where it came to rest)
    double residual;            // N, the largest force left on a joint
    int jointsOnGround;
    std::vector<Vec3> joints; // m, where they came to rest
    double leastTension;      // N, in the slackest link (below 0: a strut, which no cable is)
};

// `count` points evenly spaced along the polyline `p`, its ends kept: a chain's joints at rest length.
std::vector<Vec3> evenlySpaced(const std::vector<Vec3>& p, int count)
{
    std::vector<double> at(p.size(), 0.0);
    for (std::size_t i = 1; i < p.size(); ++i)
        at[i] = at[i - 1] + norm({p[i][0] - p[i - 1][0], p[i][1] - p[i - 1][1], p[i][2] - p[i - 1][2]});
    std::vector<Vec3> out(static_cast<std::size_t>(count));
    std::size_t j = 1;
    for (int k = 0; k < count; ++k) {
        const double s = at.back() * k / (count - 1);
        while (j + 1 < p.size() && at[j] < s)
            ++j;
        const double f
            = at[j] > at[j - 1] ? std::clamp((s - at[j - 1]) / (at[j] - at[j - 1]), 0.0, 1.0) : 0.0;
        for (std::size_t c = 0; c < 3; ++c)
            out[std::size_t(k)][c] = p[j - 1][c] + f * (p[j][c] - p[j - 1][c]);
    }
    out.back() = p.back();
    return out;
}

// `x` holds the starting joints, from the craft (held) to the far end: held at the mast top, or with
// `footFree` a foot free to slide on the ground (a strand whose lower end rests there). Without
// `ground` nothing holds the chain up: the free catenary's cable, which may hang through it.
ChainResult relaxedChain(
    const DraggedCableInputs& in, std::vector<Vec3> x, bool footFree = false, bool ground = true)
{
    const int n = int(x.size()) - 1;
    const int last = footFree ? n : n - 1; // the last joint that moves
    const double rest = in.length / n;
    const double stiffness = 1e6; // N per unit strain: a 50 N pull stretches the cable 3.5 mm
    std::vector<bool> onGround(std::size_t(n) + 1, false);
    for (int i = 1; i <= last; ++i)
        onGround[std::size_t(i)] = ground && x[std::size_t(i)][2] < 1e-6;
    if (footFree) {
        onGround.back() = true;
        x.back()[2] = 0;
    }

    // The net force on every joint, the ends' included (what the craft and the mast must hold),
    // without the ground's reaction.
    const auto forces = [&](const std::vector<Vec3>& p, std::vector<Vec3>& f) {
        f.assign(std::size_t(n) + 1, Vec3 {0, 0, -in.weight * rest});
        f.front()[2] = f.back()[2] = -in.weight * rest / 2;
        for (int i = 0; i < n; ++i) {
            const Vec3& a = p[std::size_t(i)];
            const Vec3& b = p[std::size_t(i) + 1];
            const Vec3 d {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double l = norm(d);
            const Vec3 u {d[0] / l, d[1] / l, d[2] / l};
            const double t = stiffness * (l - rest) / rest;
            const bool lying = onGround[std::size_t(i)] && onGround[std::size_t(i) + 1];
            const double speed = lying ? 0.0 : windAt(in.wind, (a[2] + b[2]) / 2);
            const Vec3 w {speed * in.wind.directionX, speed * in.wind.directionY, 0};
            const double along = w[0] * u[0] + w[1] * u[1];
            const Vec3 wn {w[0] - along * u[0], w[1] - along * u[1], -along * u[2]};
            const double k = in.dragFactor * norm(wn) * l / 2;
            for (std::size_t c = 0; c < 3; ++c) {
                f[std::size_t(i)][c] += t * u[c] + k * wn[c];
                f[std::size_t(i) + 1][c] += -t * u[c] + k * wn[c];
            }
        }
    };
    // A joint on the ground has its height for the unknown of its vertical balance.
    const auto balance = [&](const std::vector<Vec3>& p, const std::vector<Vec3>& f, int i, int c) {
        return onGround[std::size_t(i)] && c == 2 ? p[std::size_t(i)][2] : f[std::size_t(i)][std::size_t(c)];
    };
    const int unknowns = 3 * last;
    std::vector<Vec3> f, fp;
    double residual = 0;
    for (int round = 0; round < 20; ++round) {
        double lastResidual = HUGE_VAL;
        for (int iteration = 0; iteration < 200; ++iteration) {
            forces(x, f);
            Eigen::VectorXd r(unknowns);
            residual = 0;
            for (int i = 1; i <= last; ++i)
                for (int c = 0; c < 3; ++c) {
                    r(3 * (i - 1) + c) = balance(x, f, i, c);
                    residual = std::max(residual, std::fabs(r(3 * (i - 1) + c)));
                }
            // At rest, or at rest to the rounding of the links' stiff pulls, which no step lowers.
            if (residual < 1e-9 || (residual < 1e-7 && residual > lastResidual / 2))
                break;
            lastResidual = residual;
            // A joint moves only its own and its neighbours' balances: three sets of every third
            // joint perturbed at once give every column.
            std::vector<Eigen::Triplet<double>> entries;
            const double h = 1e-7;
            for (int colour = 0; colour < 3; ++colour)
                for (int c = 0; c < 3; ++c) {
                    std::vector<Vec3> p = x;
                    for (int i = 1 + colour; i <= last; i += 3)
                        p[std::size_t(i)][std::size_t(c)] += h;
                    forces(p, fp);
                    for (int i = 1 + colour; i <= last; i += 3)
                        for (int row = std::max(1, i - 1); row <= std::min(last, i + 1); ++row)
                            for (int rc = 0; rc < 3; ++rc)
                                entries.emplace_back(3 * (row - 1) + rc, 3 * (i - 1) + c,
                                    (balance(p, fp, row, rc) - balance(x, f, row, rc)) / h);
                }
            Eigen::SparseMatrix<double> J(unknowns, unknowns);
            J.setFromTriplets(entries.begin(), entries.end());
            Eigen::SparseLU<Eigen::SparseMatrix<double>> lu(J);
            if (lu.info() != Eigen::Success)
                break;
            // No joint moves more than half a link a step: near a slack foot, full steps overshoot.
            Eigen::VectorXd step = lu.solve(-r);
            const double longest = step.cwiseAbs().maxCoeff();
            if (longest > rest / 2)
                step *= rest / 2 / longest;
            for (int i = 1; i <= last; ++i)
                for (int c = 0; c < 3; ++c)
                    x[std::size_t(i)][std::size_t(c)] += step(3 * (i - 1) + c);
        }
        // The contacts: the ground only pushes, and nothing goes under it.
        forces(x, f);
        bool settled = true;
        for (int i = 1; i <= last; ++i) {
            const bool lifts = onGround[std::size_t(i)] && f[std::size_t(i)][2] > 1e-9;
            const bool sinks = ground && !onGround[std::size_t(i)] && x[std::size_t(i)][2] < 0;
            if (lifts || sinks) {
                onGround[std::size_t(i)] = sinks;
                if (sinks)
                    x[std::size_t(i)][2] = 0;
                settled = false;
            }
        }
        if (settled)
            break;
    }
    forces(x, f);
    double leastTension = stiffness;
    for (int i = 0; i < n; ++i) {
        const Vec3& a = x[std::size_t(i)];
        const Vec3& b = x[std::size_t(i) + 1];
        leastTension = std::min(
            leastTension, stiffness * (norm({b[0] - a[0], b[1] - a[1], b[2] - a[2]}) - rest) / rest);
    }
    // The ends' net forces are what the cable pulls them with.
    return {f.front(), f.back(), x.back(), residual, int(std::count(onGround.begin(), onGround.end(), true)),
        x, leastTension};
}

DraggedCableInputs cable(Vec3 craft, double mastHeight)
{
    DraggedCableInputs in;
    in.craft = craft;
    in.mastTop = {0, 0, mastHeight};
    in.length = 70;
    in.weight = 0.0864 * 9.8164;
    in.dragFactor = 0.5 * 1.225 * 1.2 * 0.007;
    in.wind.base = 8;
    in.wind.exponent = 1.0 / 7;
    in.wind.directionX = std::cos(1.2); // mostly across the span
    in.wind.directionY = std::sin(1.2);
    return in;
}

// The default tether (6 mm, 60 m, lengthened where the ends are further apart) from a 15 m mast at the
// origin to the craft at (span, 0, height), in a sheared wind along `headingDeg` from the mast–craft
// line.
DraggedCableInputs gridCable(double span, double height, double wind, double headingDeg)
{
    DraggedCableInputs in;
    in.craft = {span, 0, height};
    in.mastTop = {0, 0, 15};
    in.length = std::max(60.0, 1.05 * std::hypot(span, height - 15));
    in.weight = 0.0864 * 9.8164;
    in.dragFactor = 0.5 * 1.225 * 1.2 * 0.006;
    in.wind.base = wind;
    in.wind.exponent = 1.0 / 7;
    in.wind.directionX = std::cos(headingDeg / 180 * M_PI);
    in.wind.directionY = std::sin(headingDeg / 180 * M_PI);
    return in;
}

// The shape as the envelope's trim asks for it: cold, from the still-air cable between the ends.
DraggedCable solvedCold(const DraggedCableInputs& in, bool physical)
{
    const CableEnds ends {
        in.mastTop[2], in.craft[2], std::hypot(in.craft[0], in.craft[1]), in.length, in.weight};
    Sensitivity sensitivity {};
    GroundedSensitivity groundedSensitivity {};
    StrandSensitivity strandSensitivity {};
    if (!physical) {
        DraggedCable d
            = solveHangingDraggedCable(in, stillAirGuess(in, solveFreeCable(ends)).craftForce, sensitivity);
        return d;
    }
    return solveDraggedCableOverGround(
        in, stillAirGuess(in, solveCableOnGround(ends)), sensitivity, groundedSensitivity, strandSensitivity);
}

// The chain's pull on the craft at rest, `links` long, from the solver's shape: the whole cable, or
// for a slack one the craft's strand with its foot free to slide.
ChainResult chainFrom(const DraggedCableInputs& in, const DraggedCable& shape, bool physical, int links)
{
    std::vector<Vec3> points(std::size_t(8 * links + 1));
    draggedCablePoints(in, shape, int(points.size()), points.data());
    if (shape.slack) {
        const auto foot = std::find_if(points.begin(), points.end(), [](const Vec3& p) { return p[2] == 0; });
        DraggedCableInputs strand = in;
        strand.length = shape.craftArc;
        return relaxedChain(strand, evenlySpaced({points.begin(), foot + 1}, links + 1), true);
    }
    std::vector<Vec3> start = evenlySpaced(points, links + 1);
    start.front() = in.craft;
    start.back() = in.mastTop;
    return relaxedChain(in, start, false, physical);
}

// Whether the chain finds a shape at all where the solver did not: from the still-air shape, the wind
// brought up in steps, each from the last rest. Slack in still air, the whole chain cannot lie loose:
// not settled.
bool chainSettles(const DraggedCableInputs& in, bool physical, int links)
{
    DraggedCableInputs part = in;
    part.wind.base = 0;
    const DraggedCable still = solvedCold(part, physical);
    if (!still.solved || still.slack)
        return false;
    std::vector<Vec3> points(std::size_t(8 * links + 1));
    draggedCablePoints(part, still, int(points.size()), points.data());
    std::vector<Vec3> joints = evenlySpaced(points, links + 1);
    joints.front() = in.craft;
    joints.back() = in.mastTop;
    for (int step = 1; step <= 8; ++step) {
        part.wind.base = in.wind.base * step / 8;
        const ChainResult chain = relaxedChain(part, joints, false, physical);
        if (!(chain.residual < 1e-6) || !(chain.leastTension > -1e-3))
            return false;
        joints = chain.joints;
    }
    return true;
}

} // namespace

// The cable in wind against an independent lumped-mass chain, and the tick's use of it.
class TestCableDrag : public QObject {
    Q_OBJECT

private slots:
    void matchesARelaxedChain_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("z");
        QTest::addColumn<double>("mast");
        QTest::addColumn<bool>("ground");
        QTest::newRow("taut") << 64.0 << 20.0 << 15.0 << false;
        QTest::newRow("sagging") << 30.0 << 50.0 << 40.0 << false;
        QTest::newRow("grounded") << 55.0 << 10.0 << 15.0 << true;
    }
    void matchesARelaxedChain()
    {
        QFETCH(double, x);
        QFETCH(double, z);
        QFETCH(double, mast);
        QFETCH(bool, ground);
        const DraggedCableInputs in = cable({x, 0, z}, mast);
        Sensitivity sensitivity {};
        DraggedCable solved;
        if (!ground) {
            solved = solveDraggedCable(in, {-1, 0, -1}, sensitivity);
            solved.craftArc = in.length;
        } else {
            // From the still-air cable on the ground, as the tick starts.
            const CableShape still = solveCableOnGround({mast, z, x, in.length, in.weight});
            QCOMPARE(still.regime, CableRegime::GroundContact);
            const DraggedCableGuess guess = stillAirGuess(in, still);
            GroundedSensitivity groundedSensitivity {};
            StrandSensitivity strandSensitivity {};
            solved
                = solveDraggedCableOverGround(in, guess, sensitivity, groundedSensitivity, strandSensitivity);
            QVERIFY2(solved.groundLength > 1, qPrintable(QString::number(solved.groundLength)));
            QVERIFY(std::fabs(solved.groundLength - still.groundLength) > 0.1); // the wind moved it
        }
        QVERIFY2(solved.solved, qPrintable(QString::number(solved.miss)));
        std::vector<Vec3> points(1201);
        draggedCablePoints(in, solved, int(points.size()), points.data());
        std::vector<Vec3> start = evenlySpaced(points, 301);
        start.front() = in.craft;
        start.back() = in.mastTop;
        const ChainResult chain = relaxedChain(in, start);
        QVERIFY2(chain.residual < 1e-6, qPrintable(QString::number(chain.residual)));
        for (const auto& [name, a, b] : {std::tuple {"craft", solved.craftForce, chain.craftForce},
                 std::tuple {"mast", solved.mastForce, chain.mastForce}}) {
            const QString what = QStringLiteral("%1: %2 N against the chain's %3 N, %4 rad apart")
                                     .arg(QLatin1String(name))
                                     .arg(norm(a))
                                     .arg(norm(b))
                                     .arg(angleBetween(a, b));
            qInfo("%s", qPrintable(what));
            QVERIFY2(std::fabs(norm(a) / norm(b) - 1) < 0.01, qPrintable(what));
            QVERIFY2(angleBetween(a, b) < 0.01, qPrintable(what));
        }
        // The chain's joints on the ground span the same length, to a link or two.
        const double link = in.length / 300;
        const double chainGround = std::max(0, chain.jointsOnGround - 1) * link;
        QVERIFY2(std::fabs(chainGround - solved.groundLength) < 2 * link,
            qPrintable(QStringLiteral("%1 m on the ground against the chain's %2 m")
                           .arg(solved.groundLength)
                           .arg(chainGround)));
    }

    // A cold start finds the shape wherever the chain finds one, on a grid of states spread over winds
    // of 2 … 40 m/s along, across and against the mast–craft line, spans of 1 … 60 m and heights of
    // 0.2 … 60 m, on both cable models, and its pull on the craft is the chain's.
    void findsTheShapeWhereverTheChainDoes()
    {
        constexpr int states = 300, links = 100;
        int compared = 0, unsettled = 0;
        QStringList faults;
        for (int i = 0; i < states; ++i) {
            // Spread by the fractional parts of multiples of irrationals: no two states alike.
            const auto spread = [&](double a) { return std::fmod(0.5 + i * a, 1.0); };
            const double heading = 90.0 * (i % 3);
            const double wind = 2 + 38 * spread(0.6180339887);
            const double span = 1 + 59 * spread(0.7548776662);
            const double height = 0.2 + 59.8 * spread(0.5698402910);
            for (const bool physical : {false, true}) {
                const DraggedCableInputs in = gridCable(span, height, wind, heading);
                const QString where = QStringLiteral("%1 %2 m/s at %3 deg, %4 m out at %5 m")
                                          .arg(physical ? "physical" : "free")
                                          .arg(wind, 0, 'f', 2)
                                          .arg(heading)
                                          .arg(span, 0, 'f', 2)
                                          .arg(height, 0, 'f', 2);
                const DraggedCable solved = solvedCold(in, physical);
                if (!solved.solved) {
                    if (chainSettles(in, physical, links))
                        faults << where + QStringLiteral(": no shape, the chain finds one");
                    else
                        ++unsettled;
                    continue;
                }
                const Vec3& a = solved.craftForce;
                const auto agrees = [&](const ChainResult& chain) {
                    const Vec3& b = chain.craftForce;
                    return std::fabs(norm(a) / norm(b) - 1) < 0.01 && angleBetween(a, b) < 0.01;
                };
                ChainResult chain = chainFrom(in, solved, physical, links);
                const auto rests
                    = [](const ChainResult& c) { return c.residual < 1e-6 && c.leastTension > -1e-3; };
                // A strand of a few links misses the bend at a low craft: a finer chain decides, and
                // where the two chains differ as much, the chain has not settled its own shape.
                if (!agrees(chain)) {
                    const ChainResult finer = chainFrom(in, solved, physical, 3 * links);
                    const Vec3& c = chain.craftForce;
                    const Vec3& f = finer.craftForce;
                    const bool resolved = rests(chain) && std::fabs(norm(c) / norm(f) - 1) < 0.01
                        && angleBetween(c, f) < 0.01;
                    chain = finer;
                    if (!agrees(chain) && !resolved)
                        chain.residual = HUGE_VAL;
                }
                if (!rests(chain)) {
                    ++unsettled;
                    continue;
                }
                ++compared;
                const Vec3& b = chain.craftForce;
                if (!agrees(chain))
                    faults << where
                            + QStringLiteral(": %1 N against the chain's %2 N, %3 rad apart")
                                  .arg(norm(a))
                                  .arg(norm(b))
                                  .arg(angleBetween(a, b));
            }
        }
        qInfo("%d compared with the chain, %d the chain could not settle", compared, unsettled);
        for (const QString& fault : faults)
            qInfo("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults").arg(faults.size())));
    }

    // Still air through the solver gives the catenary's pull in the plane of mast and craft; in a
    // crosswind the pull leaves that plane downwind.
    void crosswindTakesThePullOutOfThePlane()
    {
        DraggedCableInputs in = cable({40, 0, 30}, 15);
        in.wind.directionX = 0;
        in.wind.directionY = 1;
        Sensitivity sensitivity {};
        const DraggedCable windy = solveDraggedCable(in, {-1, 0, -1}, sensitivity);
        in.wind.base = 0;
        Sensitivity calmSensitivity {};
        const DraggedCable calm = solveDraggedCable(in, {-1, 0, -1}, calmSensitivity);
        QVERIFY(windy.solved && calm.solved);
        QVERIFY2(std::fabs(calm.craftForce[1]) < 1e-6, qPrintable(QString::number(calm.craftForce[1])));
        QVERIFY2(windy.craftForce[1] > 0.5, qPrintable(QString::number(windy.craftForce[1])));
        QVERIFY(windy.mastForce[1] > 0.5);
    }

    // The shear's powers are kept from solve to solve: after a solve in the usual shear, a profile
    // that is uniform over the cable's heights (no shear, or a floor above the cable) pulls bit for
    // bit as the same speed given as the gust does (a kept power gone stale would not).
    void uniformProfilesPullAsTheGustDoes_data()
    {
        QTest::addColumn<double>("exponent");
        QTest::addColumn<double>("floor");
        QTest::newRow("no shear") << 0.0 << 0.5;
        QTest::newRow("floor above the cable") << 0.3 << 200.0;
    }
    void uniformProfilesPullAsTheGustDoes()
    {
        QFETCH(double, exponent);
        QFETCH(double, floor);
        const auto solve = [](const DraggedCableInputs& in) {
            Sensitivity sensitivity {};
            const DraggedCable d = solveDraggedCable(in, {-1, 0, -1}, sensitivity);
            return d.solved ? d.craftForce : Vec3 {NAN, NAN, NAN};
        };
        const DraggedCableInputs usual = cable({55, 0, 30}, 15);
        QVERIFY(std::isfinite(norm(solve(usual))));
        DraggedCableInputs sheared = usual, gust = usual;
        sheared.wind.exponent = exponent;
        sheared.wind.floor = floor;
        gust.wind.floor = floor; // the same heights tabulated
        gust.wind.base = 0;
        gust.wind.extra = usual.wind.base * std::pow(floor / 10, exponent);
        const Vec3 a = solve(sheared), b = solve(gust);
        QVERIFY(std::isfinite(norm(a)));
        QVERIFY2(a == b,
            qPrintable(
                QStringLiteral("%1 N against %2 N").arg(norm(a), 0, 'g', 17).arg(norm(b), 0, 'g', 17)));
    }

    // A slack cable in wind: each strand against a chain of its own length hanging from its end, its
    // foot free to slide on the ground.
    void slackStrandsMatchRelaxedChains()
    {
        const DraggedCableInputs in = cable({10, 0, 30}, 15);
        DraggedCableGuess guess;
        guess.first = DraggedCableGuess::Shape::Slack;
        Sensitivity sensitivity {};
        GroundedSensitivity groundedSensitivity {};
        StrandSensitivity strandSensitivity {};
        const DraggedCable solved
            = solveDraggedCableOverGround(in, guess, sensitivity, groundedSensitivity, strandSensitivity);
        QVERIFY(solved.solved && solved.slack);
        QVERIFY(solved.groundLength
            > std::hypot(solved.craftFoot[0] - solved.mastFoot[0], solved.craftFoot[1] - solved.mastFoot[1]));
        // The solver's points, from the craft down its strand, over the ground and up the mast's: each
        // strand's runs from its end to the first point on the ground.
        std::vector<Vec3> points(2401);
        draggedCablePoints(in, solved, int(points.size()), points.data());
        const auto onGround = [](const Vec3& p) { return p[2] == 0; };
        const auto craftFootAt = std::find_if(points.begin(), points.end(), onGround);
        const auto mastFootAt = std::find_if(points.rbegin(), points.rend(), onGround);
        QVERIFY(craftFootAt != points.end() && mastFootAt != points.rend());
        const std::vector<Vec3> craftStrand(points.begin(), craftFootAt + 1);
        const std::vector<Vec3> mastStrand(points.rbegin(), mastFootAt + 1);
        for (const auto& [name, strandPoints, foot, arc, force] :
            {std::tuple {"craft", craftStrand, solved.craftFoot, solved.craftArc, solved.craftForce},
                std::tuple {"mast", mastStrand, solved.mastFoot, solved.mastArc, solved.mastForce}}) {
            DraggedCableInputs strand = in;
            strand.length = arc;
            const ChainResult chain = relaxedChain(strand, evenlySpaced(strandPoints, 151), true);
            QVERIFY2(chain.residual < 1e-6, qPrintable(QString::number(chain.residual)));
            const double footMiss = std::hypot(chain.farEnd[0] - foot[0], chain.farEnd[1] - foot[1]);
            const QString what
                = QStringLiteral("%1: %2 N against the chain's %3 N, %4 rad apart, feet %5 m apart "
                                 "(%6 links)")
                      .arg(QLatin1String(name))
                      .arg(norm(force))
                      .arg(norm(chain.craftForce))
                      .arg(angleBetween(force, chain.craftForce))
                      .arg(footMiss)
                      .arg(150);
            qInfo("%s", qPrintable(what));
            QVERIFY2(std::fabs(norm(force) / norm(chain.craftForce) - 1) < 0.01, qPrintable(what));
            QVERIFY2(angleBetween(force, chain.craftForce) < 0.01, qPrintable(what));
            QVERIFY2(footMiss < 0.01 * arc, qPrintable(what));
            const Vec3& top = strandPoints.front();
            QVERIFY(std::hypot(foot[0] - top[0], foot[1] - top[1]) > 1); // the wind blew it out
        }
    }

    // The physical cable in a crosswind as the craft walks out from over the mast until the cable
    // hangs free, and back: slack, then lying straight on the ground, then free, the wind's pull all
    // the way, with no jump where the shape changes, and the same pull at each span either way.
    void theShapeFollowsTheSpanOverTheGround()
    {
        SimState s;
        s.cableConnected = true;
        s.cableGroundContact = true;
        s.windEnabled = true;
        s.windSpeed = 8;
        s.windHeadingDeg = 60;
        s.positionY = 0;
        s.positionZ = 30;
        std::vector<Vec3> outward;
        bool seen[3] = {false, false, false}; // slack, grounded, free
        for (int pass = 0; pass < 2; ++pass)
            for (int k = 0; k <= 200; ++k) {
                const int at = pass == 0 ? k : 200 - k;
                s.positionX = 5 + 0.25 * at;
                stepCable(s);
                const QString where = QStringLiteral("%1 m out").arg(s.positionX);
                QVERIFY2(s.cableWindActive, qPrintable(where));
                QVERIFY2(s.cableForceY > 0, qPrintable(where)); // downwind of the mast–craft plane
                const Vec3 pull {s.cableForceX, s.cableForceY, s.cableForceZ};
                seen[s.cableWindSlack ? 0 : (s.cableWindGroundLength > 0 ? 1 : 2)] = true;
                if (pass == 0) {
                    if (k > 0)
                        QVERIFY2(norm({pull[0] - outward.back()[0], pull[1] - outward.back()[1],
                                     pull[2] - outward.back()[2]})
                                < 1,
                            qPrintable(where));
                    outward.push_back(pull);
                } else {
                    const Vec3& there = outward[std::size_t(at)];
                    QVERIFY2(norm({pull[0] - there[0], pull[1] - there[1], pull[2] - there[2]}) < 0.01,
                        qPrintable(where));
                }
            }
        QVERIFY(seen[0] && seen[1] && seen[2]);
    }

    // Wind off, or on over a cable without drag: the tick flies the cable model as before, bit for
    // bit. With the cable's drag the motion step takes the solved pull, in calm air too.
    void zeroWindLeavesTheCableModel()
    {
        SimState still;
        still.cableConnected = true;
        still.positionX = 10;
        still.positionY = 0;
        still.positionZ = 0.1056;
        still.targetHeight = 25;
        SimState calmDragged = still;
        calmDragged.windEnabled = true;
        SimState calm = calmDragged;
        calm.cableDragCoefficient = 0;
        SimState windy = calmDragged;
        windy.windSpeed = 6;
        for (int t = 0; t < 1500; ++t) {
            tick(still);
            tick(calm);
            tick(calmDragged);
            tick(windy);
        }
        QCOMPARE(calm.positionX, still.positionX);
        QCOMPARE(calm.positionZ, still.positionZ);
        QCOMPARE(calm.cableTension, still.cableTension);
        QVERIFY(!calm.cableWindActive);
        QVERIFY(calmDragged.cableWindActive);
        QVERIFY(windy.cableWindActive);
        QVERIFY(windy.positionX != still.positionX);
    }

    // With the wind on, calm is a small wind's limit, with no switch of model at 0 m/s: from a cold
    // start at 0, 1e-6 and 0.01 m/s the pulls agree to the solver's millimetre, and at 0 they are the
    // still-air catenary's true ones, H along the direction and √(T² − H²) down (the free catenary's
    // V = T − H is 9.8 N short 45 m out at 30 m).
    void calmIsTheLimitOfASmallWind_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("z");
        QTest::addColumn<bool>("physical");
        QTest::addColumn<double>("headingDeg");
        QTest::newRow("free, 45 m out at 30 m") << 45.0 << 0.0 << 30.0 << false << 0.0;
        QTest::newRow("free, behind the mast, across") << -20.0 << -25.0 << 20.0 << false << 90.0;
        QTest::newRow("free, towards the mast") << 55.0 << 10.0 << 30.0 << false << 190.0;
        QTest::newRow("physical, hanging free") << 30.0 << 0.0 << 50.0 << true << 0.0;
        QTest::newRow("physical, on the ground") << 50.0 << 0.0 << 10.0 << true << 60.0;
        QTest::newRow("physical, slack") << 10.0 << 0.0 << 10.0 << true << 0.0;
    }
    void calmIsTheLimitOfASmallWind()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, z);
        QFETCH(bool, physical);
        QFETCH(double, headingDeg);
        SimState base;
        base.cableConnected = true;
        base.cableGroundContact = physical;
        base.positionX = x;
        base.positionY = y;
        base.positionZ = z;
        base.windHeadingDeg = headingDeg;
        SimState off = base;
        stepCable(off);
        base.windEnabled = true;
        std::vector<Vec3> pulls;
        for (double speed : {0.0, 1e-6, 0.01}) {
            SimState s = base;
            s.windSpeed = speed;
            stepCable(s);
            QVERIFY2(s.cableWindActive, qPrintable(QStringLiteral("%1 m/s").arg(speed)));
            pulls.push_back({s.cableForceX, s.cableForceY, s.cableForceZ});
            const Vec3& calm = pulls.front();
            const Vec3 gap {pulls.back()[0] - calm[0], pulls.back()[1] - calm[1], pulls.back()[2] - calm[2]};
            QVERIFY2(norm(gap) < 1e-3, qPrintable(QStringLiteral("%1 m/s: %2 N").arg(speed).arg(norm(gap))));
        }
        // The still-air shape's own forces, its vertical pull the true one.
        const double H = off.cableHorizForce, T = off.cableTension;
        const Vec3 truePull {-H * off.cableDirX, -H * off.cableDirY, -std::sqrt(T * T - H * H)};
        const Vec3& calm = pulls.front();
        const Vec3 miss {calm[0] - truePull[0], calm[1] - truePull[1], calm[2] - truePull[2]};
        QVERIFY2(norm(miss) < 1e-4 * T, qPrintable(QStringLiteral("%1 N off").arg(norm(miss))));
    }

    // Every corner of the cable in wind's inputs, the craft where the cable hangs free and where it
    // lies on the ground: the record and the drawn cable stay finite, whatever shape there is or is
    // not. Where every input's range is bounded, the wind's drag is finite all along the cable.
    void finiteAtTheCornersOfItsInputs_data()
    {
        QTest::addColumn<double>("out"); // m from the mast foot
        QTest::addColumn<double>("height");
        QTest::newRow("hanging free") << 20.0 << 30.0;
        QTest::newRow("on the ground") << 10.0 << 2.0;
    }
    void finiteAtTheCornersOfItsInputs()
    {
        QFETCH(double, out);
        QFETCH(double, height);
        SimState base;
        base.cableConnected = true;
        base.windEnabled = true;
        base.positionX = out;
        base.positionZ = height;
        // In the middle of the gust.
        base.windGustStart = 0;
        base.windGustDuration = 2;
        base.flightTime = QTime::fromMSecsSinceStartOfDay(1000);
        const QStringList inputs
            = {"windSpeed", "windShearExponent", "windGustAmplitude", "cableDiameter", "cableDragCoefficient",
                "cableGroundContact", "cableLength", "cableLinearDensity", "mastHeight", "airDensity"};
        const bool bounded = testkit::allBounded(inputs);
        QString fault;
        testkit::forEachCorner(base, inputs, [&](SimState s, const QString& corner) {
            for (int t = 0; t < 2; ++t)
                stepCable(s);
            std::array<Vec3, 33> points;
            cableInWindPoints(s, int(points.size()), points.data());
            QString bad, problem;
            if (!testkit::allFinite(s, &bad))
                problem = bad + QStringLiteral(" not finite");
            else if (s.cableWindActive && !std::all_of(points.begin(), points.end(), [](const Vec3& p) {
                         return std::isfinite(norm(p));
                     }))
                problem = QStringLiteral("a drawn point not finite");
            else if (bounded && !draggedCableInputsSound(draggedCableInputs(s)))
                problem = QStringLiteral("no finite drag");
            if (fault.isEmpty() && !problem.isEmpty())
                fault = problem + QStringLiteral(" at ") + corner;
        });
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

QTEST_APPLESS_MAIN(TestCableDrag)
#include "test_cable_drag.moc"
