#include "cable_drag.h"
#include "SimState.h"
#include "cable.h"
#include "constants.h"
#include "wind.h"

#include <Eigen/Dense>
#include <Eigen/Sparse>
#include <Eigen/SparseLU>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// RK4 steps along the cable.
constexpr int freeSteps = 40;
constexpr int arcSteps = 24;      // along each arc of a cable on the ground
constexpr int heightSamples = 32; // the wind profile's table over the cable's heights
constexpr int newtonLimit = 16;
constexpr double closeEnough = 1e-3; // m at the mast top
constexpr double touching = 0.02;    // m, how far under the ground a free cable is still taken as touching it
constexpr double sharpTurn = 0.3;    // rad, the most a free cable's tension turns in one RK4 step
constexpr double finestShot = 1.0 / 8;      // of the wind, the least step of the single shot's ramp
constexpr double finestInPieces = 1.0 / 16; // and of the pieces'
constexpr int shortestSteps = 8;            // times the even steps, the most a free cable may take

Vec3 add(const Vec3& a, const Vec3& b, double k)
{
    return {a[0] + k * b[0], a[1] + k * b[1], a[2] + k * b[2]};
}

double norm(const Vec3& v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The powers of the shear over the table's heights as fractions of its top, (i / n)^exponent, and the
// floor's, (floor / 10)^exponent: the same from solve to solve while the profile is, and kept per
// thread, so a table costs one pow (its top's) rather than one a height.
struct ShearPowers {
    double exponent = std::nan("");
    double floor = std::nan("");
    double atFloor = 1;
    std::array<double, heightSamples + 1> ofFraction {};
};

const ShearPowers& shearPowers(double exponent, double floor)
{
    thread_local ShearPowers cached;
    // Compared bit for bit: a NaN exponent is never kept, and is rebuilt (to NaN) each time.
    if (!(cached.exponent == exponent && cached.floor == floor)) {
        cached.exponent = exponent;
        cached.floor = floor;
        cached.atFloor = std::pow(floor / 10, exponent);
        for (int i = 0; i <= heightSamples; ++i)
            cached.ofFraction[std::size_t(i)] = std::pow(double(i) / heightSamples, exponent);
    }
    return cached;
}

// The wind speed over height, tabulated once per solve: the power law costs a pow per call.
class SpeedTable {
public:
    SpeedTable(const WindProfile& w, double top)
    {
        top_ = std::max(top, w.floor) + 1;
        const ShearPowers& powers = shearPowers(w.exponent, w.floor);
        // (z / 10)^α = (top / 10)^α · (i / n)^α at z = top · i / n.
        const double atTop = std::pow(top_ / 10, w.exponent);
        for (int i = 0; i <= heightSamples; ++i) {
            const double z = top_ * i / heightSamples;
            const double shear = z < w.floor ? powers.atFloor : atTop * powers.ofFraction[std::size_t(i)];
            speed_[std::size_t(i)] = w.base * shear + w.extra;
        }
    }
    // Every speed finite, and its drag too: a shear that overflows somewhere along the cable leaves
    // no profile to integrate.
    bool finite(double dragFactor) const
    {
        if (!std::isfinite(top_) || !std::isfinite(dragFactor))
            return false;
        for (double v : speed_)
            if (!std::isfinite(dragFactor * v * v))
                return false;
        return true;
    }
    double at(double z) const
    {
        // Below the ground, and a point the integration has already lost (NaN), take the ground's.
        const double x = z > 0 ? std::min(z, top_) / top_ * heightSamples : 0.0;
        const int i = std::min(int(x), heightSamples - 1);
        const double f = x - i;
        return speed_[std::size_t(i)] * (1 - f) + speed_[std::size_t(i) + 1] * f;
    }

private:
    double top_ = 1;
    std::array<double, heightSamples + 1> speed_ {};
};

struct Cable {
    const DraggedCableInputs& in;
    SpeedTable speeds;
    mutable int stepsTaken = 0; // RK4 steps of every integration along it so far

    // d(r, T)/ds at a point.
    void derivative(const Vec3& r, const Vec3& T, Vec3& dr, Vec3& dT) const
    {
        const double t = norm(T);
        const Vec3 u {T[0] / t, T[1] / t, T[2] / t};
        dr = u;
        dT = {0, 0, in.weight};
        const double speed = speeds.at(r[2]);
        if (speed == 0 || in.dragFactor == 0)
            return;
        const Vec3 v {speed * in.wind.directionX, speed * in.wind.directionY, 0};
        const double along = v[0] * u[0] + v[1] * u[1];
        const Vec3 vn {v[0] - along * u[0], v[1] - along * u[1], -along * u[2]};
        const double k = in.dragFactor * norm(vn);
        for (int i = 0; i < 3; ++i)
            dT[std::size_t(i)] -= k * vn[std::size_t(i)];
    }

    // Integrates `length` m along the cable from `r` with the tension `T` there (pointing along the
    // cable, towards the mast) in `steps` RK4 steps; the far end's position and tension and the lowest
    // height reached, and the points at each step when asked (steps + 1 of them). False where the
    // tension vanishes.
    bool run(Vec3 r, Vec3 T, double length, int steps, Vec3& end, Vec3& endTension, double& lowest,
        Vec3* points = nullptr, bool graded = false) const
    {
        lowest = r[2];
        // Even steps, unless with no points to give the cable turns more than `sharpTurn` in one:
        // there (a low tension under a strong drag) they shorten to that turn, and the rest of the
        // length goes on in even steps.
        const bool mayShorten = !graded && !points;
        bool shortened = false;
        double done = 0;
        for (int k = 0;; ++k) {
            // Graded steps, (2k + 1)/n² of the length, resolve a sharp bend at the start.
            double h = graded ? length * (2 * k + 1) / (double(steps) * steps) : length / steps;
            if (!shortened && k == steps)
                break;
            if (shortened) {
                const double left = length - done;
                if (!(left > 1e-12 * length))
                    break;
                if (k == shortestSteps * steps)
                    return false; // a tension all but gone: no shape to follow
                h = std::min(h, left);
            }
            if (points)
                points[k] = r;
            if (!(norm(T) > 1e-9))
                return false;
            ++stepsTaken;
            Vec3 dr1, dT1, dr2, dT2, dr3, dT3, dr4, dT4;
            derivative(r, T, dr1, dT1);
            if (mayShorten) {
                // The turn per metre is the pull's change across the cable over its size; compared
                // squared, with no root taken where the step stands.
                const double along = dT1[0] * dr1[0] + dT1[1] * dr1[1] + dT1[2] * dr1[2];
                const double across2 = dT1[0] * dT1[0] + dT1[1] * dT1[1] + dT1[2] * dT1[2] - along * along;
                const double pull2 = T[0] * T[0] + T[1] * T[1] + T[2] * T[2];
                if (across2 * h * h > sharpTurn * sharpTurn * pull2) {
                    h = sharpTurn * std::sqrt(pull2 / across2);
                    shortened = true;
                }
            }
            derivative(add(r, dr1, h / 2), add(T, dT1, h / 2), dr2, dT2);
            derivative(add(r, dr2, h / 2), add(T, dT2, h / 2), dr3, dT3);
            derivative(add(r, dr3, h), add(T, dT3, h), dr4, dT4);
            for (std::size_t i = 0; i < 3; ++i) {
                r[i] += h / 6 * (dr1[i] + 2 * dr2[i] + 2 * dr3[i] + dr4[i]);
                T[i] += h / 6 * (dT1[i] + 2 * dT2[i] + 2 * dT3[i] + dT4[i]);
            }
            done += h;
            lowest = std::min(lowest, r[2]);
        }
        if (points)
            points[steps] = r;
        end = r;
        endTension = T;
        return std::isfinite(r[0] + r[1] + r[2] + T[0] + T[1] + T[2]);
    }

    // The free cable from the craft with the end force `craftForce` (the tension there).
    bool integrate(const Vec3& craftForce, Vec3& end, Vec3& endTension, double& lowest, int steps = freeSteps,
        Vec3* points = nullptr) const
    {
        return run(in.craft, craftForce, in.length, steps, end, endTension, lowest, points);
    }

    // A strand rising `length` m from its foot on the ground, where the run lying on the ground pulls
    // it with `footTension` (horizontal, pointing from the run into the strand): its top and the
    // tension there (pointing up the strand), and its points from the foot when asked (steps + 1).
    // With no pull at the foot, the strand leaves it straight, leaning upwind by θ with
    // sin θ = q·cos² θ (q: the drag per metre at the ground's wind over the weight per metre), its
    // tension growing by w·cos θ a metre; its first micrometres are taken so, since the tension's
    // direction is undefined at the foot itself.
    bool strand(const Vec3& foot, const Vec3& footTension, double length, int steps, Vec3& top,
        Vec3& topTension, Vec3* points = nullptr) const
    {
        double lowest = 0;
        if (norm(footTension) > 0)
            return run(foot, footTension, length, steps, top, topTension, lowest, points, true);
        const double speed = speeds.at(0);
        const double q = in.dragFactor * speed * speed / in.weight;
        const double sinLean = q > 0 ? (std::sqrt(1 + 4 * q * q) - 1) / (2 * q) : 0.0;
        const double cosLean = std::sqrt(1 - sinLean * sinLean);
        const double upwind = speed < 0 ? sinLean : -sinLean;
        const Vec3 u {upwind * in.wind.directionX, upwind * in.wind.directionY, cosLean};
        const double start = 1e-6 * length;
        const double pull = start * in.weight * cosLean;
        if (!run(add(foot, u, start), {pull * u[0], pull * u[1], pull * u[2]}, length - start, steps, top,
                topTension, lowest, points, true))
            return false;
        if (points)
            points[0] = foot;
        return true;
    }

    // The cable on the ground with its run pulled straight: strands from the feet `craftFoot` and
    // `mastFoot` (x, y; lengths `craftArc`, `mastArc`) and the run between them under `runTension`.
    // The misses: each strand's top from its end, and the run's length from what the strands leave
    // of the cable, all in metres. With points: craftSteps + groundSteps + mastSteps + 1, from the
    // craft.
    bool grounded(const double* y, Vec3& craftTop, Vec3& mastTop, std::array<double, 7>& miss,
        int craftSteps = arcSteps, int groundSteps = 0, int mastSteps = arcSteps,
        Vec3* points = nullptr) const
    {
        const Vec3 craftFoot {y[0], y[1], 0}, mastFoot {y[3], y[4], 0};
        const double craftArc = y[2], mastArc = y[5], runTension = y[6];
        const Vec3 run = add(craftFoot, mastFoot, -1); // from the mast's foot to the craft's
        const double between = norm(run);
        if (!(craftArc > 0) || !(mastArc > 0) || !(runTension > 0) || !(between > 0))
            return false;
        const double k = runTension / between;
        Vec3 craftEnd, mastEnd;
        if (!strand(craftFoot, {k * run[0], k * run[1], 0}, craftArc, craftSteps, craftEnd, craftTop, points)
            || !strand(mastFoot, {-k * run[0], -k * run[1], 0}, mastArc, mastSteps, mastEnd, mastTop,
                points ? points + craftSteps + groundSteps : nullptr))
            return false;
        if (points) {
            // The craft's strand went in from its foot: it runs from the craft backwards.
            std::reverse(points, points + craftSteps + 1);
            for (int i = 1; i < groundSteps; ++i)
                points[craftSteps + i] = add(craftFoot, run, -double(i) / groundSteps);
        }
        miss = {craftEnd[0] - in.craft[0], craftEnd[1] - in.craft[1], craftEnd[2] - in.craft[2],
            mastEnd[0] - in.mastTop[0], mastEnd[1] - in.mastTop[1], mastEnd[2] - in.mastTop[2],
            in.length - craftArc - mastArc - between};
        return true;
    }
};

// Newton's method with Broyden's updates, for every shape: `evaluate(x, misses, extra)`
// gives the misses (m) of the shape `x` describes, and what else the caller keeps of it, or false
// where `x` describes none. `J` (row-major; zero: not known) is how the misses move with x, taken by
// differences of `step(j)` when unknown or every fourth step, and kept from solve to solve. A step is
// halved until `allowed(next, x)` and its shape exists, and with `descent` until it shrinks the misses
// too; where none does, `J` is taken afresh by differences (Broyden's may have gone stale) and the
// step tried again. Without `descent` a warm start takes the whole step at once, as it has. True when
// every miss is under a millimetre, with x, the misses and the extra of that shape; `J` is cleared
// where it fails.
template <int N, class Extra, class Evaluate, class Step, class Allowed>
bool solveByBroyden(Eigen::Matrix<double, N, 1>& x, double* sensitivity, Evaluate evaluate, Step step,
    Allowed allowed, Eigen::Matrix<double, N, 1>& r, Extra& extra, int& iterations, bool descent = false)
{
    using Vector = Eigen::Matrix<double, N, 1>;
    using Matrix = Eigen::Matrix<double, N, N, Eigen::RowMajor>;
    Eigen::Map<Matrix> J(sensitivity);
    if (!x.allFinite() || !evaluate(x, r, extra)) {
        J.setZero();
        return false;
    }
    const auto differences = [&] {
        for (int j = 0; j < N; ++j) {
            const double h = step(j, x);
            Vector xj = x, rj;
            Extra ignored;
            xj(j) += h;
            if (!evaluate(xj, rj, ignored))
                return false;
            J.col(j) = (rj - r) / h;
        }
        return true;
    };
    bool fresh = false;
    for (iterations = 0; iterations <= newtonLimit; ++iterations) {
        if (r.cwiseAbs().maxCoeff() < closeEnough)
            return true;
        if (iterations == newtonLimit)
            break;
        if (J.isZero(0.0) || (iterations > 0 && iterations % 4 == 0 && !fresh)) {
            if (!differences())
                break;
            fresh = true;
        }
        // The few unknowns of one shot by full pivoting; the many of the pieces, whose cost that
        // would be, by partial pivoting.
        Vector delta, next, nextR;
        bool invertible = false;
        if constexpr (N <= 7) {
            const Eigen::FullPivLU<Matrix> lu(J);
            delta = -lu.solve(r);
            invertible = lu.isInvertible();
        } else {
            const Eigen::PartialPivLU<Matrix> lu(J);
            delta = -lu.solve(r);
            invertible = lu.rcond() > 1e-15;
        }
        Extra nextExtra;
        bool taken = invertible && delta.allFinite();
        if (taken) {
            taken = false;
            const double before = r.norm();
            for (int halving = 0; halving < 8 && !taken; ++halving, delta /= 2) {
                next = x + delta;
                taken = allowed(next, x) && evaluate(next, nextR, nextExtra)
                    && (!descent || nextR.norm() < (1 - 1e-4 / double(1 << halving)) * before);
            }
        }
        if (!taken) {
            if (fresh || !differences())
                break;
            fresh = true;
            continue;
        }
        delta = next - x;
        // Broyden's update: the sensitivity now maps this step onto the misses' move exactly.
        J += ((nextR - r) - J * delta) * delta.transpose() / delta.squaredNorm();
        x = next;
        r = nextR;
        extra = nextExtra;
        fresh = false;
    }
    J.setZero();
    return false;
}

double topOf(const DraggedCableInputs& in)
{
    return std::max(in.craft[2], in.mastTop[2]);
}

bool isFinite(const Vec3& v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// Ends, length and weight finite, and the wind's drag finite at every height along the cable.
bool soundInputs(const DraggedCableInputs& in, const SpeedTable& speeds)
{
    return isFinite(in.craft) && isFinite(in.mastTop) && std::isfinite(in.length) && std::isfinite(in.weight)
        && speeds.finite(in.dragFactor);
}

// The pull on the craft of the still-air catenary between the same ends, the ground left out.
Vec3 catenaryPull(const DraggedCableInputs& in)
{
    const double dx = in.craft[0] - in.mastTop[0], dy = in.craft[1] - in.mastTop[1];
    const double span = std::hypot(dx, dy);
    const CableShape c = solveFreeCable({in.mastTop[2], in.craft[2], span, in.length, in.weight});
    if (c.regime == CableRegime::OutOfDomain || !(span > 0))
        return {0, 0, -c.vertForce};
    return {-c.horizForce * dx / span, -c.horizForce * dy / span, -c.vertForce};
}

} // namespace

bool draggedCableInputsSound(const DraggedCableInputs& in)
{
    return soundInputs(in, SpeedTable(in.wind, topOf(in)));
}

DraggedCable solveDraggedCable(const DraggedCableInputs& in, const Vec3& guess, Sensitivity& sensitivity)
{
    DraggedCable out;
    const Cable cable {in, SpeedTable(in.wind, topOf(in))};
    // The ends must be closer than the cable is long.
    const Vec3 chord = add(in.mastTop, in.craft, -1);
    if (!soundInputs(in, cable.speeds) || !(norm(chord) < in.length) || !(in.length > 0) || !(in.weight > 0))
        return out;
    Eigen::Vector3d F(guess[0], guess[1], guess[2]);
    if (!(F.norm() > 0) || !F.allFinite())
        F = {chord[0], chord[1], chord[2]}; // any pull towards the mast top
    struct MastEnd {
        Vec3 tension {};
        double lowest = 0;
    };
    const auto evaluate = [&](const Eigen::Vector3d& at, Eigen::Vector3d& miss, MastEnd& end) {
        Vec3 r;
        if (!cable.integrate({at(0), at(1), at(2)}, r, end.tension, end.lowest))
            return false;
        miss = {r[0] - in.mastTop[0], r[1] - in.mastTop[1], r[2] - in.mastTop[2]};
        return true;
    };
    const auto step = [](int, const Eigen::Vector3d& at) { return 1e-6 * std::max(at.norm(), 1e-3); };
    // The tension must keep pulling the craft along the cable: a step may not collapse it.
    const auto allowed = [](const Eigen::Vector3d& next, const Eigen::Vector3d& at) {
        return next.norm() >= 0.1 * at.norm();
    };
    Eigen::Vector3d r;
    MastEnd end;
    const bool solved
        = solveByBroyden<3>(F, sensitivity.data(), evaluate, step, allowed, r, end, out.iterations);
    out.integrationSteps = cable.stepsTaken;
    out.miss = r.norm();
    if (!solved)
        return out;
    out.solved = true;
    out.craftForce = {F(0), F(1), F(2)};
    out.mastForce = {-end.tension[0], -end.tension[1], -end.tension[2]};
    out.lowest = end.lowest;
    return out;
}

namespace {

// The tensions at the tops of the two strands.
struct StrandTops {
    Vec3 craft {}, mast {};
};

} // namespace

DraggedCable solveGroundedDraggedCable(
    const DraggedCableInputs& in, const DraggedCableGuess& guess, GroundedSensitivity& sensitivity)
{
    using Vector7 = Eigen::Matrix<double, 7, 1>;
    DraggedCable out;
    if (!(norm(add(in.mastTop, in.craft, -1)) < in.length) || !(in.length > 0) || !(in.weight > 0))
        return out;
    const Cable cable {in, SpeedTable(in.wind, topOf(in))};
    if (!soundInputs(in, cable.speeds))
        return out;
    // The unknowns: the craft strand's foot and length, the mast strand's, and the run's tension.
    Vector7 y;
    y << guess.craftFoot[0], guess.craftFoot[1], guess.craftArc, guess.mastFoot[0], guess.mastFoot[1],
        guess.mastArc, std::max(guess.runTension, 1e-3 * in.weight * in.length);
    const auto evaluate = [&](const Vector7& at, Vector7& m, StrandTops& tops) {
        std::array<double, 7> miss {};
        if (!cable.grounded(at.data(), tops.craft, tops.mast, miss))
            return false;
        m = Vector7(miss.data());
        return true;
    };
    const auto step
        = [&](int j, const Vector7& at) { return 1e-6 * (j == 6 ? std::max(at(6), 1e-3) : in.length); };
    // The run keeps pulling, at no less than a tenth of its tension.
    const auto allowed = [](const Vector7& next, const Vector7& at) { return next(6) >= 0.1 * at(6); };
    Vector7 r;
    StrandTops tops;
    const bool solved
        = solveByBroyden<7>(y, sensitivity.data(), evaluate, step, allowed, r, tops, out.iterations);
    out.integrationSteps = cable.stepsTaken;
    out.miss = r.cwiseAbs().maxCoeff();
    if (!solved)
        return out;
    out.solved = true;
    out.craftForce = {-tops.craft[0], -tops.craft[1], -tops.craft[2]};
    out.mastForce = {-tops.mast[0], -tops.mast[1], -tops.mast[2]};
    out.craftFoot = {y(0), y(1), 0};
    out.craftArc = y(2);
    out.mastFoot = {y(3), y(4), 0};
    out.mastArc = y(5);
    out.runTension = y(6);
    out.groundLength = in.length - y(2) - y(5);
    return out;
}

namespace {

// The foot and length (x, y, length) of the slack strand hanging from `top`, from the guess in `x`
// (none: as still air hangs it), and the tension at the top.
bool solveStrand(const Cable& cable, const Vec3& top, Eigen::Vector3d& x, double* sensitivity,
    Vec3& topTension, int& iterations)
{
    if (!(top[2] > 0))
        return false;
    if (!(x(2) > 0))
        x = {top[0], top[1], top[2]};
    const auto evaluate = [&](const Eigen::Vector3d& at, Eigen::Vector3d& miss, Vec3& tension) {
        Vec3 end;
        if (!(at(2) > 0) || !cable.strand({at(0), at(1), 0}, {0, 0, 0}, at(2), arcSteps, end, tension))
            return false;
        miss = {end[0] - top[0], end[1] - top[1], end[2] - top[2]};
        return true;
    };
    const auto step = [&](int, const Eigen::Vector3d&) { return 1e-6 * std::max(top[2], 1e-3); };
    const auto allowed = [](const Eigen::Vector3d&, const Eigen::Vector3d&) { return true; };
    Eigen::Vector3d r;
    int taken = 0;
    const bool solved = solveByBroyden<3>(x, sensitivity, evaluate, step, allowed, r, topTension, taken);
    iterations += taken;
    return solved;
}

} // namespace

DraggedCable solveSlackDraggedCable(
    const DraggedCableInputs& in, const DraggedCableGuess& guess, StrandSensitivity& sensitivity)
{
    DraggedCable out;
    if (!(in.length > 0) || !(in.weight > 0))
        return out;
    const Cable cable {in, SpeedTable(in.wind, topOf(in))};
    if (!soundInputs(in, cable.speeds))
        return out;
    Eigen::Vector3d craft(guess.craftFoot[0], guess.craftFoot[1], guess.strandsKnown ? guess.craftArc : 0.0);
    Eigen::Vector3d mast(guess.mastFoot[0], guess.mastFoot[1], guess.strandsKnown ? guess.mastArc : 0.0);
    Vec3 craftTension, mastTension;
    const bool solved = solveStrand(cable, in.craft, craft, sensitivity.data(), craftTension, out.iterations)
        && solveStrand(cable, in.mastTop, mast, sensitivity.data() + 9, mastTension, out.iterations);
    out.integrationSteps = cable.stepsTaken;
    if (!solved) {
        sensitivity.fill(0);
        return out;
    }
    out.solved = true;
    out.slack = true;
    out.craftForce = {-craftTension[0], -craftTension[1], -craftTension[2]};
    out.mastForce = {-mastTension[0], -mastTension[1], -mastTension[2]};
    out.craftFoot = {craft(0), craft(1), 0};
    out.mastFoot = {mast(0), mast(1), 0};
    out.craftArc = craft(2);
    out.mastArc = mast(2);
    out.groundLength = in.length - craft(2) - mast(2);
    return out;
}

namespace {

// The solver's work of `d` added to `total`'s, for a shape found after others were tried.
DraggedCable withWorkOf(DraggedCable d, const DraggedCable& total)
{
    d.iterations += total.iterations;
    d.integrationSteps += total.integrationSteps;
    return d;
}

// Where no shape comes from the guesses (a cold start in a strong wind), the wind is brought up from
// calm, each solve starting from the last one's shape (`solve(part, last)`, `last` unsolved at
// first): a share of the wind that finds no shape is halved, one that does is doubled for the next,
// down to `finest` of the wind.
template <class Solve> DraggedCable rampedWind(const DraggedCableInputs& in, Solve solve, double finest)
{
    DraggedCable last, work;
    double reached = 0, share = 0.25;
    while (reached < 1 && share >= finest) {
        const double to = std::min(1.0, reached + share);
        DraggedCableInputs part = in;
        part.wind.base *= to;
        part.wind.extra *= to;
        const DraggedCable d = solve(part, last);
        work = withWorkOf(work, d);
        if (d.solved) {
            last = d;
            reached = to;
            share *= 2;
        } else {
            share /= 2;
        }
    }
    DraggedCable out = reached < 1 ? DraggedCable {} : last;
    out.iterations = work.iterations;
    out.integrationSteps = work.integrationSteps;
    return out;
}

DraggedCable overGroundOnce(const DraggedCableInputs& in, const DraggedCableGuess& guess,
    Sensitivity& freeSensitivity, GroundedSensitivity& groundedSensitivity,
    StrandSensitivity& strandSensitivity)
{
    using Shape = DraggedCableGuess::Shape;
    // Strands whose loose length no longer reaches from foot to foot: the run between them is pulled
    // straight, and the grounded shape starts from them.
    DraggedCable tooShort;
    const auto fromStrands = [&] {
        DraggedCableGuess seed = guess;
        seed.craftFoot = tooShort.craftFoot;
        seed.craftArc = tooShort.craftArc;
        seed.mastFoot = tooShort.mastFoot;
        seed.mastArc = tooShort.mastArc;
        seed.runTension = 0;
        groundedSensitivity.fill(0);
        return solveGroundedDraggedCable(in, seed, groundedSensitivity);
    };
    // A free shape dipping under the ground: the grounded shape with a short run about its lowest
    // point, along the cable there, starts from it (the catenary's dip of depth d spans 2·√(2·a·d)).
    DraggedCable dipping;
    const auto fromDip = [&] {
        constexpr int steps = 64;
        std::array<Vec3, steps + 1> p;
        draggedCablePoints(in, dipping, steps + 1, p.data());
        const auto low = std::min_element(
            p.begin() + 1, p.end() - 1, [](const Vec3& a, const Vec3& b) { return a[2] < b[2]; });
        const Vec3 along = add(*(low + 1), *(low - 1), -1);
        const double horizontal = std::hypot(along[0], along[1]);
        const double H = std::hypot(dipping.craftForce[0], dipping.craftForce[1]);
        const double run = 2 * std::sqrt(2 * H / in.weight * std::max(-(*low)[2], 0.0));
        if (!(horizontal > 0) || !(H > 0))
            return DraggedCable {};
        const double half = 0.5 * run / horizontal, arc = in.length * double(low - p.begin()) / steps;
        DraggedCableGuess seed = guess;
        seed.craftFoot = {(*low)[0] - half * along[0], (*low)[1] - half * along[1], 0};
        seed.mastFoot = {(*low)[0] + half * along[0], (*low)[1] + half * along[1], 0};
        seed.craftArc = arc - run / 2;
        seed.mastArc = in.length - arc - run / 2;
        seed.runTension = H;
        groundedSensitivity.fill(0);
        return solveGroundedDraggedCable(in, seed, groundedSensitivity);
    };
    // Where two shapes meet they agree, and each is taken a little past its edge: the run going slack
    // within the solver's tolerance, the free cable dipping up to `touching` under the ground, since
    // the grounded shape's run loses its direction as it shrinks to nothing.
    const auto solve = [&](Shape shape) {
        DraggedCable d;
        switch (shape) {
        case Shape::Free:
            d = withWorkOf(solveDraggedCable(in, guess.craftForce, freeSensitivity), d);
            // A guess from a cable on the ground may not lead to one the wind lifts clear of it: the
            // still-air catenary through both ends, whatever the ground, is the other start.
            if (!d.solved)
                d = withWorkOf(solveDraggedCable(in, catenaryPull(in), freeSensitivity), d);
            d.craftArc = in.length;
            if (d.solved && !(d.lowest > -touching)) {
                dipping = d;
                d.solved = false;
            }
            break;
        case Shape::Grounded:
            d = withWorkOf(solveGroundedDraggedCable(in, guess, groundedSensitivity), d);
            if (!d.solved && dipping.solved)
                d = withWorkOf(fromDip(), d);
            if (!d.solved && tooShort.solved)
                d = withWorkOf(fromStrands(), d);
            break;
        case Shape::Slack: {
            d = withWorkOf(solveSlackDraggedCable(in, guess, strandSensitivity), d);
            // The loose length must reach from foot to foot.
            const double between = std::hypot(d.craftFoot[0] - d.mastFoot[0], d.craftFoot[1] - d.mastFoot[1]);
            if (d.solved && !(d.groundLength > between - closeEnough)) {
                tooShort = d;
                d.solved = false;
            }
            break;
        }
        }
        return d;
    };
    DraggedCable d = solve(guess.first);
    for (const Shape other : {Shape::Free, Shape::Slack, Shape::Grounded})
        if (!d.solved && other != guess.first)
            d = withWorkOf(solve(other), d);
    // Tried first, the grounded shape had neither of the others to start from.
    if (!d.solved && dipping.solved && guess.first == Shape::Grounded)
        d = withWorkOf(fromDip(), d);
    if (!d.solved && tooShort.solved && guess.first == Shape::Grounded)
        d = withWorkOf(fromStrands(), d);
    return d;
}

} // namespace

namespace {

// A coarse chain of stiff links, the weight and drag of each lumped at its ends, relaxed to rest from
// the still-air cable with no ground under it, the wind brought up in eighths, each by Newton's method
// with no joint moving more than half a link a step: where the shapes that grow from calm air end in
// a fold, the chain snaps through to another, as a continuation in the shooting cannot. Its joints
// and the tension along each link (towards the mast) start the free shape; false where it does not
// come to rest, or rests only with a link pushing (a strut, which no cable is).
constexpr int chainLinks = 64;
using ChainJoints = std::array<Vec3, chainLinks + 1>;

bool relaxedChain(const DraggedCableInputs& in, ChainJoints& x, std::array<Vec3, chainLinks>& tension)
{
    constexpr int links = chainLinks, moving = links - 1, unknowns = 3 * moving;
    constexpr int stages = 8, stageSteps = 25;
    DraggedCableInputs calm = in;
    calm.wind.base = 0;
    calm.wind.extra = 0;
    Sensitivity calmSensitivity {};
    const DraggedCable still = solveDraggedCable(calm, catenaryPull(calm), calmSensitivity);
    if (!still.solved)
        return false;
    draggedCablePoints(calm, still, links + 1, x.data());
    x.front() = in.craft;
    x.back() = in.mastTop;
    const SpeedTable speeds(in.wind, topOf(in));
    const double rest = in.length / links;
    const double strongest = std::max(std::fabs(speeds.at(0)), std::fabs(speeds.at(topOf(in))));
    const double load = (in.weight + in.dragFactor * strongest * strongest) * in.length; // N
    const double stiffness = 1e4 * load;                                                 // N per unit strain
    double share = 0;                                                                    // of the wind
    // The net force on every joint but the ends.
    const auto forces = [&](const ChainJoints& p, Eigen::VectorXd& r) {
        r.setZero();
        for (int i = 0; i < moving; ++i)
            r(3 * i + 2) = -in.weight * rest;
        for (int i = 0; i < links; ++i) {
            const Vec3& a = p[std::size_t(i)];
            const Vec3 d = add(p[std::size_t(i) + 1], a, -1);
            const double l = norm(d);
            const Vec3 u {d[0] / l, d[1] / l, d[2] / l};
            const double t = stiffness * (l - rest) / rest;
            const double speed = share * speeds.at(a[2] + d[2] / 2);
            const Vec3 v {speed * in.wind.directionX, speed * in.wind.directionY, 0};
            const double along = v[0] * u[0] + v[1] * u[1];
            const Vec3 vn {v[0] - along * u[0], v[1] - along * u[1], -along * u[2]};
            const double k = in.dragFactor * norm(vn) * l / 2;
            for (int c = 0; c < 3; ++c) {
                const double pull = t * u[std::size_t(c)], drag = k * vn[std::size_t(c)];
                if (i > 0)
                    r(3 * (i - 1) + c) += pull + drag;
                if (i < moving)
                    r(3 * i + c) += drag - pull;
            }
        }
    };
    Eigen::VectorXd r(unknowns), rp(unknowns);
    std::vector<Eigen::Triplet<double>> entries;
    Eigen::SparseMatrix<double> J(unknowns, unknowns);
    Eigen::SparseLU<Eigen::SparseMatrix<double>> lu;
    for (int stage = 1; stage <= stages; ++stage) {
        share = double(stage) / stages;
        bool atRest = false;
        for (int step = 0; step < stageSteps && !atRest; ++step) {
            forces(x, r);
            if (!r.allFinite())
                return false;
            atRest = r.cwiseAbs().maxCoeff() < 1e-6 * load;
            if (atRest)
                break;
            // A joint moves only its own and its neighbours' balances: every third one at once.
            const double h = 1e-7 * rest;
            entries.clear();
            for (int colour = 0; colour < 3; ++colour)
                for (int c = 0; c < 3; ++c) {
                    ChainJoints p = x;
                    for (int i = colour; i < moving; i += 3)
                        p[std::size_t(i) + 1][std::size_t(c)] += h;
                    forces(p, rp);
                    for (int i = colour; i < moving; i += 3)
                        for (int row = std::max(0, i - 1); row <= std::min(moving - 1, i + 1); ++row)
                            for (int rc = 0; rc < 3; ++rc)
                                entries.emplace_back(
                                    3 * row + rc, 3 * i + c, (rp(3 * row + rc) - r(3 * row + rc)) / h);
                }
            J.setFromTriplets(entries.begin(), entries.end());
            lu.compute(J);
            if (lu.info() != Eigen::Success)
                return false;
            Eigen::VectorXd dx = lu.solve(-r);
            const double longest = dx.cwiseAbs().maxCoeff();
            if (!std::isfinite(longest))
                return false;
            if (longest > rest / 2)
                dx *= rest / 2 / longest;
            for (int i = 0; i < moving; ++i)
                for (int c = 0; c < 3; ++c)
                    x[std::size_t(i) + 1][std::size_t(c)] += dx(3 * i + c);
        }
        if (!atRest)
            return false;
    }
    for (std::size_t i = 0; i < std::size_t(links); ++i) {
        const Vec3 d = add(x[i + 1], x[i], -1);
        const double l = norm(d), t = stiffness * (l - rest) / rest;
        if (!(t > 0))
            return false;
        tension[i] = {t * d[0] / l, t * d[1] / l, t * d[2] / l};
    }
    return true;
}

// The free cable shot in `pieces` at once. In a strong drag a small change of the craft's end force
// grows along the cable many times over, beyond what Newton's method can aim from one end; so each
// piece starts from its own point and tension, and the misses are each piece's end from the next
// one's start (the tension's weighed as the cable's weight over a metre) and the last one's from the
// mast top.
constexpr int pieces = 16;
constexpr int pieceUnknowns = 3 + 6 * (pieces - 1);
using PieceVector = Eigen::Matrix<double, pieceUnknowns, 1>;
using PieceSensitivity = std::array<double, pieceUnknowns * pieceUnknowns>;

// The pieces' starts along the free cable with the end force `craftForce`; false where it cannot be
// followed.
bool piecesAlong(const DraggedCableInputs& in, const Vec3& craftForce, PieceVector& x)
{
    const Cable cable {in, SpeedTable(in.wind, topOf(in))};
    Vec3 r = in.craft, T = craftForce;
    x.head<3>() << T[0], T[1], T[2];
    for (int k = 1; k < pieces; ++k) {
        double lowest = 0;
        if (!cable.run(r, T, in.length / pieces, freeSteps / pieces, r, T, lowest))
            return false;
        x.segment<6>(6 * k - 3) << r[0], r[1], r[2], T[0], T[1], T[2];
    }
    return true;
}

DraggedCable solveInPieces(const DraggedCableInputs& in, PieceVector& x, PieceSensitivity& sensitivity)
{
    DraggedCable out;
    const Cable cable {in, SpeedTable(in.wind, topOf(in))};
    // As for the single shot: the ends closer than the cable is long, and a weight to weigh by.
    if (!soundInputs(in, cable.speeds) || !(norm(add(in.mastTop, in.craft, -1)) < in.length)
        || !(in.weight > 0))
        return out;
    const double piece = in.length / pieces;
    struct Ends {
        Vec3 tension {};
        double lowest = 0;
    };
    // Each piece's last run: a difference moves one piece's start, and the others keep theirs.
    struct PieceRun {
        bool known = false, followed = false;
        Vec3 r {}, T {}, end {}, endTension {};
        double lowest = 0;
    };
    std::array<PieceRun, pieces> runs;
    const auto evaluate = [&](const PieceVector& at, PieceVector& miss, Ends& ends) {
        ends.lowest = std::min(in.craft[2], in.mastTop[2]);
        for (int k = 0; k < pieces; ++k) {
            const Vec3 r = k == 0 ? in.craft : Vec3 {at(6 * k - 3), at(6 * k - 2), at(6 * k - 1)};
            const Vec3 T
                = k == 0 ? Vec3 {at(0), at(1), at(2)} : Vec3 {at(6 * k), at(6 * k + 1), at(6 * k + 2)};
            PieceRun& run = runs[std::size_t(k)];
            if (!run.known || run.r != r || run.T != T) {
                run.known = true;
                run.r = r;
                run.T = T;
                run.followed
                    = cable.run(r, T, piece, freeSteps / pieces, run.end, run.endTension, run.lowest);
            }
            if (!run.followed)
                return false;
            const Vec3& end = run.end;
            const Vec3& endTension = run.endTension;
            const double lowest = run.lowest;
            ends.lowest = std::min(ends.lowest, lowest);
            if (k == pieces - 1) {
                miss.tail<3>() << end[0] - in.mastTop[0], end[1] - in.mastTop[1], end[2] - in.mastTop[2];
                ends.tension = endTension;
            } else {
                for (int c = 0; c < 3; ++c) {
                    miss(6 * k + c) = end[std::size_t(c)] - at(6 * k + 3 + c);
                    miss(6 * k + 3 + c) = (endTension[std::size_t(c)] - at(6 * k + 6 + c)) / in.weight;
                }
            }
        }
        return true;
    };
    const double scale = std::max(x.head<3>().norm(), in.weight);
    const auto step
        = [&](int j, const PieceVector&) { return 1e-6 * ((j < 3 || (j - 3) % 6 >= 3) ? scale : in.length); };
    const auto allowed = [](const PieceVector&, const PieceVector&) { return true; };
    PieceVector r;
    Ends ends;
    const bool solved = solveByBroyden<pieceUnknowns>(
        x, sensitivity.data(), evaluate, step, allowed, r, ends, out.iterations, true);
    out.integrationSteps = cable.stepsTaken;
    out.miss = r.tail<3>().norm();
    if (!solved)
        return out;
    out.solved = true;
    out.craftForce = {x(0), x(1), x(2)};
    out.mastForce = {-ends.tension[0], -ends.tension[1], -ends.tension[2]};
    out.lowest = ends.lowest;
    out.craftArc = in.length;
    return out;
}

// The free cable in pieces, the wind brought up from calm as the single shot's is.
DraggedCable freeInPieces(const DraggedCableInputs& in)
{
    DraggedCableInputs calm = in;
    calm.wind.base = 0;
    calm.wind.extra = 0;
    Sensitivity calmSensitivity {};
    const DraggedCable still = solveDraggedCable(calm, catenaryPull(calm), calmSensitivity);
    PieceVector x;
    if (!still.solved || !piecesAlong(calm, still.craftForce, x))
        return withWorkOf(DraggedCable {}, still);
    PieceSensitivity sensitivity {};
    PieceVector solvedX = x;
    return withWorkOf(rampedWind(
                          in,
                          [&](const DraggedCableInputs& part, const DraggedCable& last) {
                              x = solvedX;
                              if (!last.solved)
                                  sensitivity.fill(0);
                              const DraggedCable d = solveInPieces(part, x, sensitivity);
                              if (d.solved)
                                  solvedX = x;
                              return d;
                          },
                          finestInPieces),
        still);
}

// The free shape from the relaxed chain, past a fold of the shapes that grow from calm air.
DraggedCable freeFromChain(const DraggedCableInputs& in)
{
    ChainJoints joints;
    std::array<Vec3, chainLinks> tension;
    if (!relaxedChain(in, joints, tension))
        return {};
    constexpr int perPiece = chainLinks / pieces;
    PieceVector x;
    x.head<3>() << tension[0][0], tension[0][1], tension[0][2];
    for (int k = 1; k < pieces; ++k) {
        const Vec3& r = joints[std::size_t(k * perPiece)];
        const Vec3& t = tension[std::size_t(k * perPiece)];
        x.segment<6>(6 * k - 3) << r[0], r[1], r[2], t[0], t[1], t[2];
    }
    PieceSensitivity sensitivity {};
    return solveInPieces(in, x, sensitivity);
}

// The free cable in pieces from the single shot's start `guess`, where that shot does not reach the
// mast top: each piece starts where the guess's cable passes.
DraggedCable freeInPiecesFrom(const DraggedCableInputs& in, const Vec3& guess)
{
    PieceVector x;
    PieceSensitivity sensitivity {};
    if (!(norm(guess) > 0) || !isFinite(guess) || !piecesAlong(in, guess, x) || !x.allFinite())
        return {};
    return solveInPieces(in, x, sensitivity);
}

// Where no free shape comes from the guess or the wind brought up: the cable in pieces, then the
// chain's.
DraggedCable freeColdStart(const DraggedCableInputs& in)
{
    DraggedCable d = freeInPieces(in);
    if (!d.solved)
        d = withWorkOf(freeFromChain(in), d);
    return d;
}

} // namespace

DraggedCable solveDraggedCableOverGround(const DraggedCableInputs& in, const DraggedCableGuess& guess,
    Sensitivity& freeSensitivity, GroundedSensitivity& groundedSensitivity,
    StrandSensitivity& strandSensitivity, bool rampOnFailure)
{
    DraggedCable d = overGroundOnce(in, guess, freeSensitivity, groundedSensitivity, strandSensitivity);
    if (d.solved)
        return d;
    // A free guess the single shot cannot aim: the cable in pieces from it, on a tick that does not
    // bring the wind up from calm (which tries the pieces its own way).
    if (!rampOnFailure) {
        if (guess.first == DraggedCableGuess::Shape::Free) {
            d = withWorkOf(freeInPiecesFrom(in, guess.craftForce), d);
            d.solved = d.solved && d.lowest > -touching;
        }
        return d;
    }
    const DraggedCable ramped = withWorkOf(
        rampedWind(
            in,
            [&](const DraggedCableInputs& part, const DraggedCable& last) {
                DraggedCableGuess next = guess;
                if (last.solved)
                    followShape(next, last);
                return overGroundOnce(part, next, freeSensitivity, groundedSensitivity, strandSensitivity);
            },
            finestShot),
        d);
    if (ramped.solved)
        return ramped;
    // Past a fold of the shapes that grow from calm air: the chain's, where it hangs clear of the
    // ground.
    DraggedCable snapped = withWorkOf(freeColdStart(in), ramped);
    snapped.solved = snapped.solved && snapped.lowest > -touching;
    return snapped;
}

DraggedCable solveHangingDraggedCable(
    const DraggedCableInputs& in, const Vec3& guess, Sensitivity& sensitivity, bool rampOnFailure)
{
    DraggedCable d = solveDraggedCable(in, guess, sensitivity);
    // A guess the single shot cannot aim: the cable in pieces from it, on a tick that does not bring
    // the wind up from calm (which tries the pieces its own way).
    if (!d.solved && !rampOnFailure)
        d = withWorkOf(freeInPiecesFrom(in, guess), d);
    if (!d.solved && rampOnFailure)
        d = withWorkOf(rampedWind(
                           in,
                           [&](const DraggedCableInputs& part, const DraggedCable& last) {
                               return solveDraggedCable(
                                   part, last.solved ? last.craftForce : catenaryPull(in), sensitivity);
                           },
                           finestShot),
            d);
    // Past a fold of the shapes that grow from calm air: the chain's.
    if (!d.solved && rampOnFailure)
        d = withWorkOf(freeColdStart(in), d);
    d.craftArc = in.length;
    return d;
}

void draggedCablePoints(const DraggedCableInputs& in, const DraggedCable& shape, int count, Vec3* out)
{
    const Cable cable {in, SpeedTable(in.wind, topOf(in))};
    Vec3 end, endT;
    double lowest = 0;
    const int segments = std::max(count, 2) - 1;
    const double groundLength = shape.groundLength, L = in.length;
    if (!soundInputs(in, cable.speeds)) {
        // No profile to integrate along (the inputs changed since the shape was solved): the chord.
        for (int k = 0; k <= segments; ++k)
            out[k] = add(in.craft, add(in.mastTop, in.craft, -1), double(k) / segments);
        return;
    }
    if (!(groundLength > 0) || segments < 3) {
        const bool shot = cable.integrate(shape.craftForce, end, endT, lowest, segments, out);
        const double miss = norm(add(end, in.mastTop, -1));
        // A shape the single shot cannot aim (one shot in pieces): the half at the mast is drawn
        // from the mast top under its pull, which obeys the same equations run the other way, and
        // each point from the last in steps as short as the bend there needs; kept where the halves
        // meet closer than the shot came to the mast top.
        const int half = segments / 2;
        if ((shot && miss < closeEnough) || half == 0 || !(norm(shape.mastForce) > 0))
            return;
        std::vector<Vec3> halves(std::size_t(segments) + 2);
        const auto follow = [&](Vec3 r, Vec3 T, int from, int to) {
            const int step = to > from ? 1 : -1;
            halves[std::size_t(from)] = r;
            for (int k = from; k != to && cable.run(r, T, in.length / segments, 1, r, T, lowest); k += step)
                halves[std::size_t(k + step)] = r;
        };
        follow(in.craft, shape.craftForce, 0, half);
        const Vec3 craftHalf = halves[std::size_t(half)];
        follow(in.mastTop, shape.mastForce, segments, half);
        const double gap = norm(add(craftHalf, halves[std::size_t(half)], -1));
        if (isFinite(craftHalf) && gap < (shot ? miss : HUGE_VAL))
            std::copy(halves.begin(), halves.begin() + segments + 1, out);
        return;
    }
    // Each part takes its share of the points, at least one segment an arc.
    const double mastArc = shape.mastArc;
    // An arc's steps, held to lowest … highest before the conversion (a record's arcs over a zero
    // length are not numbers).
    const auto stepsFor = [&](double arc, int least, int most) {
        const double n = segments * arc / L;
        return n > least ? (n < most ? int(std::lround(n)) : most) : least;
    };
    const int craftSteps = stepsFor(shape.craftArc, 1, segments - 2);
    const int mastSteps = stepsFor(mastArc, 1, segments - craftSteps - 1);
    const int groundSteps = segments - craftSteps - mastSteps;
    if (!shape.slack) {
        const double y[7] = {shape.craftFoot[0], shape.craftFoot[1], shape.craftArc, shape.mastFoot[0],
            shape.mastFoot[1], shape.mastArc, shape.runTension};
        Vec3 craftTop, mastTop;
        std::array<double, 7> miss {};
        cable.grounded(y, craftTop, mastTop, miss, craftSteps, groundSteps, mastSteps, out);
        return;
    }
    // The craft's strand runs from its foot up: its points go in backwards.
    cable.strand(shape.craftFoot, {0, 0, 0}, shape.craftArc, craftSteps, end, endT, out);
    std::reverse(out, out + craftSteps + 1);
    for (int k = 1; k < groundSteps; ++k) {
        const double f = double(k) / groundSteps;
        out[craftSteps + k] = add(shape.craftFoot, add(shape.mastFoot, shape.craftFoot, -1), f);
    }
    cable.strand(shape.mastFoot, {0, 0, 0}, mastArc, mastSteps, end, endT, out + craftSteps + groundSteps);
}

DraggedCableInputs draggedCableInputs(const SimState& s)
{
    DraggedCableInputs in;
    in.craft = {s.positionX, s.positionY, s.positionZ};
    in.mastTop = {s.mastBaseX, s.mastBaseY, s.mastHeight};
    in.length = s.cableLength;
    in.weight = s.cableWeightPerMetre;
    in.dragFactor = 0.5 * s.airDensity * s.cableDragCoefficient * s.cableDiameter;
    const double heading = s.windHeadingDeg / constants::degPerRad;
    in.wind.base = s.windSpeed;
    in.wind.exponent = s.windShearExponent;
    in.wind.extra = gustAt(s, s.flightClockMs / 1000.0);
    in.wind.directionX = std::cos(heading);
    in.wind.directionY = std::sin(heading);
    return in;
}

DraggedCableGuess stillAirGuess(const DraggedCableInputs& in, const CableShape& still)
{
    using Shape = DraggedCableGuess::Shape;
    DraggedCableGuess g;
    const double dx = in.craft[0] - in.mastTop[0], dy = in.craft[1] - in.mastTop[1];
    const double span = std::hypot(dx, dy);
    const double ux = span > 0 ? dx / span : 1.0, uy = span > 0 ? dy / span : 0.0;
    g.craftForce = {-still.horizForce * ux, -still.horizForce * uy, -still.vertForce};
    g.first = still.regime == CableRegime::Slack
        ? Shape::Slack
        : (still.regime == CableRegime::GroundContact ? Shape::Grounded : Shape::Free);
    if (still.regime == CableRegime::GroundContact) {
        // The arc at the craft holds its vertical pull, w per metre.
        g.craftFoot
            = {in.mastTop[0] + ux * still.touchdownCraft, in.mastTop[1] + uy * still.touchdownCraft, 0};
        g.mastFoot = {in.mastTop[0] + ux * still.touchdownMast, in.mastTop[1] + uy * still.touchdownMast, 0};
        g.craftArc = still.vertForce / in.weight;
        g.mastArc = in.length - g.craftArc - still.groundLength;
        g.runTension = still.horizForce;
    }
    return g;
}

void followShape(DraggedCableGuess& guess, const DraggedCable& last)
{
    using Shape = DraggedCableGuess::Shape;
    const bool grounded = last.runTension > 0;
    guess.first = last.slack ? Shape::Slack : (grounded ? Shape::Grounded : Shape::Free);
    guess.craftForce = last.craftForce;
    if (last.slack || grounded) {
        guess.craftFoot = last.craftFoot;
        guess.craftArc = last.craftArc;
        guess.mastFoot = last.mastFoot;
        guess.mastArc = last.mastArc;
        guess.runTension = last.runTension;
        guess.strandsKnown = last.slack;
    }
}

void keepDraggedCable(SimState& s, const DraggedCable& d)
{
    s.cableWindActive = d.solved;
    s.cableForceX = d.craftForce[0];
    s.cableForceY = d.craftForce[1];
    s.cableForceZ = d.craftForce[2];
    s.cableMastForceX = d.mastForce[0];
    s.cableMastForceY = d.mastForce[1];
    s.cableMastForceZ = d.mastForce[2];
    s.cableWindCraftArc = d.craftArc;
    s.cableWindGroundLength = d.groundLength;
    s.cableWindSlack = d.slack;
    s.cableWindCraftFootX = d.craftFoot[0];
    s.cableWindCraftFootY = d.craftFoot[1];
    s.cableWindMastFootX = d.mastFoot[0];
    s.cableWindMastFootY = d.mastFoot[1];
    s.cableWindMastArc = d.mastArc;
    s.cableWindRunTension = d.runTension;
}

DraggedCable draggedCableOf(const SimState& s)
{
    DraggedCable d;
    d.solved = s.cableWindActive;
    d.craftForce = {s.cableForceX, s.cableForceY, s.cableForceZ};
    d.mastForce = {s.cableMastForceX, s.cableMastForceY, s.cableMastForceZ};
    d.craftArc = s.cableWindCraftArc;
    d.groundLength = s.cableWindGroundLength;
    d.slack = s.cableWindSlack;
    d.craftFoot = {s.cableWindCraftFootX, s.cableWindCraftFootY, 0};
    d.mastFoot = {s.cableWindMastFootX, s.cableWindMastFootY, 0};
    d.mastArc = s.cableWindMastArc;
    d.runTension = s.cableWindRunTension;
    return d;
}

void cableInWindPoints(const SimState& s, int count, std::array<double, 3>* out)
{
    draggedCablePoints(draggedCableInputs(s), draggedCableOf(s), count, out);
}
