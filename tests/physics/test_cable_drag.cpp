#include "cable_drag.h"
#include "steps.h"

#include <QtTest>

#include <Eigen/Sparse>
#include <Eigen/SparseLU>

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
// differences). It starts from the solver's shape but owes it nothing else: where the solver is
// wrong, the chain moves away from it.
struct ChainResult {
    Vec3 craftForce, mastForce;
    double residual; // N, the largest force left on a joint
};

ChainResult relaxedChain(const DraggedCableInputs& in, const Vec3& craftForce, int links)
{
    const int n = links;
    std::vector<Vec3> x(std::size_t(n) + 1);
    draggedCablePoints(in, craftForce, n + 1, x.data());
    x.front() = in.craft;
    x.back() = in.mastTop;
    const double rest = in.length / n;
    const double stiffness = 1e6; // N per unit strain: a 50 N pull stretches the cable 3.5 mm

    // The net force on every joint, the ends' included (what the craft and the mast must hold).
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
            const double speed = windAt(in.wind, (a[2] + b[2]) / 2);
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
    const int unknowns = 3 * (n - 1);
    std::vector<Vec3> f, fp;
    double residual = 0;
    for (int iteration = 0; iteration < 50; ++iteration) {
        forces(x, f);
        Eigen::VectorXd r(unknowns);
        residual = 0;
        for (int i = 1; i < n; ++i)
            for (int c = 0; c < 3; ++c) {
                r(3 * (i - 1) + c) = f[std::size_t(i)][std::size_t(c)];
                residual = std::max(residual, std::fabs(f[std::size_t(i)][std::size_t(c)]));
            }
        if (residual < 1e-9)
            break;
        // A joint moves only its own and its neighbours' forces: three sets of every third joint
        // perturbed at once give every column.
        std::vector<Eigen::Triplet<double>> entries;
        const double h = 1e-7;
        for (int colour = 0; colour < 3; ++colour)
            for (int c = 0; c < 3; ++c) {
                std::vector<Vec3> p = x;
                for (int i = 1 + colour; i < n; i += 3)
                    p[std::size_t(i)][std::size_t(c)] += h;
                forces(p, fp);
                for (int i = 1 + colour; i < n; i += 3)
                    for (int row = std::max(1, i - 1); row <= std::min(n - 1, i + 1); ++row)
                        for (int rc = 0; rc < 3; ++rc)
                            entries.emplace_back(3 * (row - 1) + rc, 3 * (i - 1) + c,
                                (fp[std::size_t(row)][std::size_t(rc)] - f[std::size_t(row)][std::size_t(rc)])
                                    / h);
            }
        Eigen::SparseMatrix<double> J(unknowns, unknowns);
        J.setFromTriplets(entries.begin(), entries.end());
        Eigen::SparseLU<Eigen::SparseMatrix<double>> lu(J);
        if (lu.info() != Eigen::Success)
            break;
        const Eigen::VectorXd step = lu.solve(-r);
        for (int i = 1; i < n; ++i)
            for (int c = 0; c < 3; ++c)
                x[std::size_t(i)][std::size_t(c)] += step(3 * (i - 1) + c);
    }
    forces(x, f);
    // The ends' net forces are what the cable pulls them with.
    return {f.front(), f.back(), residual};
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
        QTest::newRow("taut") << 64.0 << 20.0 << 15.0;
        QTest::newRow("sagging") << 30.0 << 50.0 << 40.0;
    }
    void matchesARelaxedChain()
    {
        QFETCH(double, x);
        QFETCH(double, z);
        QFETCH(double, mast);
        const DraggedCableInputs in = cable({x, 0, z}, mast);
        Sensitivity sensitivity {};
        const DraggedCable solved = solveDraggedCable(in, {-1, 0, -1}, sensitivity);
        QVERIFY2(solved.solved, qPrintable(QString::number(solved.miss)));
        const ChainResult chain = relaxedChain(in, solved.craftForce, 300);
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

    // A cable that would dip under the ground, with the ground modelled, is left to the model that
    // has the ground: its pull is that model's, without the wind's drag.
    void aCableOnTheGroundKeepsTheGroundModel()
    {
        SimState s;
        s.cableConnected = true;
        s.cableGroundContact = true;
        s.windEnabled = true;
        s.windSpeed = 8;
        s.positionX = 30;
        s.positionY = 0;
        s.positionZ = 20;
        SimState still = s;
        still.windEnabled = false;
        stepCable(s);
        stepCable(still);
        QVERIFY(!s.cableDragActive);
        QVERIFY(s.cableGroundLength > 0);
        QCOMPARE(s.cableForceX, still.cableForceX);
        QCOMPARE(s.cableForceZ, still.cableForceZ);
        s.positionX = 60;
        stepCable(s);
        QVERIFY(s.cableDragActive); // lifted off the ground, the wind's cable again
    }

    // Wind off, or wind at zero: the tick flies the cable model as before, bit for bit; in wind the
    // motion step takes the solved pull.
    void zeroWindLeavesTheCableModel()
    {
        SimState still;
        still.cableConnected = true;
        still.positionX = 10;
        still.positionY = 0;
        still.positionZ = 0.1056;
        still.targetHeight = 25;
        SimState calm = still;
        calm.windEnabled = true;
        SimState windy = calm;
        windy.windSpeed = 6;
        for (int t = 0; t < 1500; ++t) {
            tick(still);
            tick(calm);
            tick(windy);
        }
        QCOMPARE(calm.positionX, still.positionX);
        QCOMPARE(calm.positionZ, still.positionZ);
        QCOMPARE(calm.cableTension, still.cableTension);
        QVERIFY(!calm.cableDragActive);
        QVERIFY(windy.cableDragActive);
        QVERIFY(windy.positionX != still.positionX);
    }
};

QTEST_APPLESS_MAIN(TestCableDrag)
#include "test_cable_drag.moc"
