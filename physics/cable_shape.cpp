#include "cable_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kLn2 = 0.6931471805599453;
constexpr int kMaxIterations = 100; // far above what any input needs; only a bound for termination
constexpr double kConverged = 4 * std::numeric_limits<double>::epsilon(); // relative step that ends Newton

// ψ(u) = sinh(u) / u − 1 and its derivative, accurate for small u too, where sinh(u) − u cancels.
// Below u = 1 the Taylor series Σ u^2n / (2n+1)! to n = 9 is exact to rounding.
void sinhcMinusOne(double u, double& value, double& slope)
{
    if (u < 1) {
        const double w = u * u;
        // Coefficients 1 / (2n+1)!, n = 1 ... 9, Horner from the highest.
        static constexpr double c[] = {1.0 / 6, 1.0 / 120, 1.0 / 5040, 1.0 / 362880, 1.0 / 39916800,
            1.0 / 6227020800.0, 1.0 / 1307674368000.0, 1.0 / 355687428096000.0, 1.0 / 121645100408832000.0};
        double v = 0;
        double d = 0;
        for (int n = 9; n >= 1; --n) {
            v = v * w + c[n - 1];
            d = d * w + 2 * n * c[n - 1];
        }
        value = v * w;
        slope = d * u;
        return;
    }
    // One exp for both (u ≥ 1 keeps e − 1/e free of cancellation; u stays below 20 here).
    const double e = std::exp(u);
    const double sh = 0.5 * (e - 1 / e);
    const double ch = 0.5 * (e + 1 / e);
    value = sh / u - 1;
    slope = (u * ch - sh) / (u * u);
}

// Newton's method on an increasing convex function g: after at most one step from the left of the
// root every iterate lies right of it and the iterates fall towards it, so the first step that does
// not lower u (or crosses the root through rounding) marks the root to rounding.
template <typename Fn> double convexNewton(double u, Fn g)
{
    double value, slope;
    g(u, value, slope);
    double best = u;
    bool right = value >= 0;
    for (int i = 0; i < kMaxIterations && value != 0; ++i) {
        if (!(slope > 0))
            break;
        const double step = value / slope;
        const double next = u - step;
        if (!std::isfinite(next) || !(next > 0))
            break;
        if (right && !(next < u))
            break;
        // A step of a few ulps: with quadratic convergence the error after it is far below one,
        // and the next steps would only crawl through rounding noise.
        if (std::fabs(step) <= kConverged * u)
            return next;
        double nextValue, nextSlope;
        g(next, nextValue, nextSlope);
        if (right && nextValue < 0) {
            // Crossed the root by rounding: the nearer of the two.
            if (-nextValue < value)
                best = next;
            return best;
        }
        u = next;
        value = nextValue;
        slope = nextSlope;
        best = u;
        right = right || value >= 0;
    }
    return best;
}

// Hanging length minus horizontal reach, s − x, of an arc of parameter a rising z from its touchdown
// point: s = √(z² + 2za), x = a·acosh(1 + z/a). For a ≫ z the two nearly cancel, so there the series
// s − x = a·√(2t)·(t/3 − t²/20 + 3t³/224), t = z/a, takes over. `slope` is d(x − s)/da.
void arcDeficit(double z, double a, double& deficit, double& slope)
{
    if (z == 0) {
        deficit = 0;
        slope = 0;
        return;
    }
    const double t = z / a;
    if (t < 1e-4) {
        const double root2t = std::sqrt(2 * t);
        deficit = a * root2t * (t / 3 - t * t / 20 + 3 * t * t * t / 224);
        slope = root2t * (t / 6 - 3 * t * t / 40);
        return;
    }
    const double s = std::sqrt(z * (z + 2 * a));
    // acosh(1 + t) = log1p(t + √(t(t+2))); far beyond any float range of t it is ln 2t.
    const double acoshTerm
        = t < 1e300 ? std::log1p(t + std::sqrt(t) * std::sqrt(t + 2)) : kLn2 + std::log(z) - std::log(a);
    deficit = s - a * acoshTerm;
    slope = acoshTerm - 2 * z / s;
}

// The parameter a at which the two arcs rising z1 and z2 from the ground have hanging lengths
// √(z² + 2za) that add up to L (for L > z1 + z2). Squaring s1 + s2 = L twice leaves
// d²p² − B·p + C = 0 in p = 2a, with d = z1 − z2, A = L² − z1² + z2², B = 2Ad + 4L²z2 and
// C = (L − z1 − z2)(L + z1 − z2)(L − z1 + z2)(L + z1 + z2); its smaller root, then two Newton steps
// on s1 + s2 − L (concave and rising) to clean up the rounding.
double liftOffParam(double z1, double z2, double L)
{
    const double d = z1 - z2;
    const double A = L * L - z1 * z1 + z2 * z2;
    const double B = 2 * A * d + 4 * L * L * z2;
    const double C = (L - z1 - z2) * (L + z1 - z2) * (L - z1 + z2) * (L + z1 + z2);
    const double root = std::sqrt(std::max(0.0, B * B - 4 * d * d * C));
    double a = std::max(0.0, C / (B + root)); // p / 2 = C / (B + √(B² − 4d²C))
    for (int i = 0; i < 2; ++i) {
        const double s1 = std::sqrt(z1 * (z1 + 2 * a));
        const double s2 = std::sqrt(z2 * (z2 + 2 * a));
        const double slope = (s1 > 0 ? z1 / s1 : 0) + (s2 > 0 ? z2 / s2 : 0);
        if (!(slope > 0))
            break;
        a = std::max(0.0, a - (s1 + s2 - L) / slope);
    }
    return a;
}

bool soundInputs(const CableEnds& e)
{
    return std::isfinite(e.mastTop) && std::isfinite(e.craft) && std::isfinite(e.span) && e.span >= 0
        && std::isfinite(e.length) && e.length > 0 && std::isfinite(e.weight) && e.weight > 0;
}

// a·cosh(x) and a·sinh(x) for a > 0 without overflow where a is tiny and x large.
double scaledCosh(double a, double x)
{
    const double ax = std::fabs(x);
    return ax < 700 ? a * std::cosh(x) : std::exp(ax - kLn2 + std::log(a));
}
double scaledSinh(double a, double x)
{
    const double ax = std::fabs(x);
    return ax < 700 ? a * std::sinh(x) : std::copysign(std::exp(ax - kLn2 + std::log(a)), x);
}

// Two vertical strands from the ends down to a lowest point between them: the free cable straight above
// the mast foot, which the catenary reaches as the span shrinks to 0.
CableShape verticalStrands(const CableEnds& e, double h)
{
    CableShape c;
    c.regime = CableRegime::Free;
    const double craftStrand = (e.length + h) / 2;
    c.vertForce = e.weight * craftStrand;
    c.tension = c.vertForce;
    c.mastTension = e.weight * (e.length - h) / 2;
    c.sag = craftStrand;
    return c;
}

} // namespace

double catenaryRoot(double chord, double span)
{
    if (!(span > 0) || !(chord > span) || !std::isfinite(chord))
        return 0;
    const double rho = (chord - span) / span;
    const double logRatio = std::log(chord) - std::log(span);
    if (rho < 1e8) {
        // ψ(u) ≥ u²/6 puts √(6ρ) right of the root; for larger ρ start left of it, near ln(2r·ln 2r).
        double u;
        if (rho < 1) {
            u = std::sqrt(6 * rho);
        } else {
            // sinh(u) ≈ e^u / 2: u = ln(2u) + ln r, a few fixed-point steps from the left of the root.
            u = kLn2 + logRatio;
            u += std::log(u);
            for (int i = 0; i < 3; ++i)
                u = std::log(2 * u) + logRatio;
        }
        return convexNewton(u, [rho](double x, double& value, double& slope) {
            sinhcMinusOne(x, value, slope);
            value -= rho;
        });
    }
    // Beyond u ≈ 20, sinh(u) / u = r is u − ln 2u = ln r to rounding (e^−2u is below one ulp).
    double u = kLn2 + logRatio;
    u += std::log(u);
    return convexNewton(u, [logRatio](double x, double& value, double& slope) {
        value = x - std::log(2 * x) - logRatio;
        slope = 1 - 1 / x;
    });
}

CableShape solveFreeCable(const CableEnds& e)
{
    CableShape c;
    if (!soundInputs(e))
        return c;
    const double h = e.craft - e.mastTop;
    const double L = e.length;
    if (!(std::fabs(h) < L))
        return c;
    if (e.span == 0)
        return verticalStrands(e, h);
    const double chord = std::sqrt((L - std::fabs(h)) * (L + std::fabs(h)));
    const double u = catenaryRoot(chord, e.span);
    if (!(u > 0))
        return c; // taut or beyond the cable's reach
    const double a = e.span / (2 * u);
    if (!(a > 0))
        return verticalStrands(e, h); // a span so small that a underflows: the strands to rounding
    // x = δ / a, the craft's end in units of a from the lowest point.
    const double x = std::atanh(h / L) + u;
    c.regime = CableRegime::Free;
    c.param = a;
    c.vertexOffset = a * std::atanh(h / L) + e.span / 2;
    const double halfSinh = std::sinh(x / 2);
    c.sag = std::fabs(x) < 700 ? 2 * a * halfSinh * halfSinh : scaledCosh(a, x) - a;
    c.horizForce = e.weight * a;
    c.vertForce = e.weight * scaledSinh(a, x);
    c.tension = e.weight * (a + c.sag);
    c.mastTension = e.weight * (a + c.sag - h);
    if (!std::isfinite(c.vertForce) || !std::isfinite(c.tension) || !std::isfinite(c.mastTension)
        || !std::isfinite(c.vertexOffset))
        return CableShape {};
    return c;
}

CableShape solveCableOnGround(const CableEnds& e)
{
    if (!soundInputs(e))
        return CableShape {};
    const double z1 = e.mastTop;
    const double z2 = e.craft;
    if (z1 < 0 || z2 < 0)
        return solveFreeCable(e);
    const double h = z2 - z1;
    const double L = e.length;
    if (!(std::hypot(e.span, h) < L))
        return CableShape {};

    // With a → 0 both arcs become vertical strands: a cable that is at least as long as the way down,
    // along the ground and up again lies slack.
    const double slack = L - z1 - z2 - e.span;
    if (slack >= 0) {
        CableShape c;
        c.regime = CableRegime::Slack;
        c.vertForce = e.weight * z2;
        c.tension = c.vertForce;
        c.mastTension = e.weight * z1;
        c.sag = z2;
        c.groundLength = slack + e.span;
        c.touchdownMast = 0;
        c.touchdownCraft = e.span;
        return c;
    }

    // A cable no longer than the way down to the ground from both ends cannot touch it.
    if (!(L > z1 + z2))
        return solveFreeCable(e);

    // F(a) = L − span − Σ (s − x) rises (and is concave) in a from F(0) = slack < 0. Past liftOff,
    // where the two hanging lengths alone make up L, no cable is left on the ground: a root beyond
    // it belongs to the free catenary.
    auto F = [&](double a, double& value, double& slope) {
        double d1, g1, d2, g2;
        arcDeficit(z1, a, d1, g1);
        arcDeficit(z2, a, d2, g2);
        value = (L - e.span) - d1 - d2;
        slope = g1 + g2;
    };
    double hi = liftOffParam(z1, z2, L);
    double fHi, slopeHi;
    F(hi, fHi, slopeHi);
    if (fHi < 0)
        return solveFreeCable(e);

    // Safeguarded Newton in the bracket (lo, hi] with F(lo) < 0 ≤ F(hi). The secant of a concave F
    // lands right of the root, Newton from there left of it, and from the left it climbs
    // monotonically, quadratically near the root.
    double lo = 0;
    double fLo = slack;
    double a = hi - fHi * (hi - lo) / (fHi - fLo);
    double root = -1;
    // F sums lengths of the order of L: below a few ulps of those it is rounding noise.
    const double noise = kConverged * (L + e.span + z1 + z2);
    for (int i = 0; i < kMaxIterations && root < 0; ++i) {
        if (!(a > lo && a < hi))
            a = lo > 0 ? std::sqrt(lo * hi) : hi / 64;
        double value, slope;
        F(a, value, slope);
        if (value < 0) {
            lo = a;
            fLo = value;
        } else {
            hi = a;
            fHi = value;
        }
        const double step = value / slope;
        if (std::fabs(value) <= noise)
            root = std::min(std::max(a - step, lo), hi); // one more Newton step ends at the root to rounding
        else if (value < 0 && std::fabs(step) <= kConverged * a)
            root = std::min(a - step, hi); // a step of a few ulps from the left: converged
        else if (value < 0 && !(a - step > a))
            root = a; // Newton from the left no longer moves: the root to rounding
        else if (!(hi - lo > kConverged * hi))
            root = -fLo < fHi ? lo : hi;
        else
            a -= step;
    }
    if (root < 0)
        root = lo > 0 && -fLo < fHi ? lo : hi;
    a = root;

    const double s1 = std::sqrt(z1 * (z1 + 2 * a));
    const double s2 = std::sqrt(z2 * (z2 + 2 * a));
    const double ground = L - s1 - s2;
    if (ground < 0)
        return solveFreeCable(e);
    double d, g;
    arcDeficit(z1, a, d, g);
    const double x1 = s1 - d;
    arcDeficit(z2, a, d, g);
    const double x2 = s2 - d;

    CableShape c;
    c.regime = CableRegime::GroundContact;
    c.param = a;
    c.horizForce = e.weight * a;
    c.vertForce = e.weight * s2;
    c.tension = e.weight * (a + z2);
    c.mastTension = e.weight * (a + z1);
    c.vertexOffset = x2;
    c.sag = z2;
    c.groundLength = ground;
    c.touchdownMast = x1;
    c.touchdownCraft = e.span - x2;
    return c;
}

double cableHeightAt(const CableShape& c, const CableEnds& e, double x)
{
    if (!std::isfinite(e.mastTop) || !std::isfinite(e.craft) || !std::isfinite(e.span) || !std::isfinite(x))
        return 0;
    const double top = std::max(e.mastTop, e.craft);
    auto arc = [&](double fromLowest) {
        const double half = std::sinh(fromLowest / (2 * c.param));
        return 2 * c.param * half * half;
    };
    double z;
    switch (c.regime) {
    case CableRegime::Free: {
        const double lowest = e.craft - c.sag;
        if (!(c.param > 0))
            return lowest;
        z = lowest + arc(x - (e.span - c.vertexOffset));
        return std::isfinite(z) ? std::min(std::max(z, lowest), top) : top;
    }
    case CableRegime::GroundContact:
        if (x <= c.touchdownMast)
            z = arc(c.touchdownMast - x);
        else if (x >= c.touchdownCraft)
            z = arc(x - c.touchdownCraft);
        else
            return 0;
        return std::isfinite(z) ? std::min(z, top) : top;
    case CableRegime::Slack:
        return 0;
    case CableRegime::OutOfDomain:
        break;
    }
    return e.span > 0 ? e.mastTop + (e.craft - e.mastTop) * std::clamp(x / e.span, 0.0, 1.0) : e.craft;
}
