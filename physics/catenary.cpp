#include "catenary.h"
#include "exact_memo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The positive root of sinh(u) = r·u for r > 1, to within `tolerance`. Newton's method from a start
// right of the minimum of sinh(u) − r·u (where cosh u = r), where the function is convex and rising:
// from there every step after the first lands between the root and the previous point. The result only
// has to be near the root: the search then settles on the exact element.
double sinhRatioRoot(double r, double tolerance)
{
    double u;
    if (r < 3) {
        u = std::sqrt(6 * (r - 1)); // sinh(u) >= u + u³/6 puts this at or right of the root
    } else {
        // sinh(u) ≈ e^u / 2 = r·u, i.e. u = ln(2u) + ln(r): a few fixed-point steps (each shrinks the
        // error by about 1/u) from a start right of acosh(r) ≈ ln(2r).
        const double lnR = std::log(r);
        u = std::log(2.0) + lnR;
        u += std::log(u);
        for (int i = 0; i < 3; ++i)
            u = std::log(2 * u) + lnR;
    }
    for (int i = 0; i < 60; ++i) {
        double sinhU, coshU;
        if (u > 0.5) {
            const double e = std::exp(u); // one exp for both: accurate enough to steer Newton
            sinhU = 0.5 * (e - 1 / e);
            coshU = 0.5 * (e + 1 / e);
        } else {
            sinhU = std::sinh(u);
            coshU = std::cosh(u);
        }
        const double slope = coshU - r;
        if (!(slope > 0))
            break; // at the minimum itself (or overflowed): the start is as good as it gets
        const double du = (sinhU - r * u) / slope;
        if (!std::isfinite(du))
            break;
        u -= du;
        if (std::fabs(du) <= tolerance)
            break;
    }
    return u;
}

// Relative margin by which r·u must exceed sinh(u) for an element to pass the loop's test beyond any
// rounding of the product or of sinh (a few units in the last place). The margin (r·u − sinh u) / (r·u)
// shrinks as u grows, so an element that has it vouches for every element before it.
constexpr double kSafeMargin = 0x1p-44;

// Elements the search tests one by one at most before it settles by bisection instead.
constexpr std::int64_t kLongestWalk = 4096;

// Elements the warm start backs off from its estimate, and then tests one by one, before it leaves
// the search to the root finder: a tick's move shifts the result by a few elements at most.
constexpr int kWarmBackOffs = 4;
constexpr int kWarmWalk = 8;

// The result from a warm start, or 0 when the start is too far from it. One Newton step for this
// ratio from the last result (whose sinh is known, so the step costs no sinh) lands within a small
// fraction of a step of the root. From the element at or below that estimate, backed off to one that
// passes the loop's test with margin and so vouches for every element before it, the loop itself
// finds the result, which is thus the plain loop's. Where the margin is met a few elements below the
// root, no zone where rounding alone decides the test lies around it, the only place the search below
// could settle elsewhere than the loop.
// The warm search tests the elements about the last result again tick after tick, so their sinh
// values come from a memo. Per thread, so flights on many threads share nothing.
thread_local SinhMemo warmSinh;

double warmSearch(double r, const StepSequence& sequence, CatenaryWarmStart& warm, int& tested)
{
    const double step = sequence.step(), limit = sequence.limit();
    const double u0 = warm.anchor, sinh0 = warm.sinhAnchor;
    const double slope = std::sqrt(1 + sinh0 * sinh0) - r; // cosh − r: positive right of the minimum
    if (!(slope > 0))
        return 0;
    const double estimate = u0 - (sinh0 - r * u0) / slope;
    if (!(std::fabs(estimate - u0) < 64 * step))
        return 0;

    std::size_t run = warm.run;
    std::int64_t k = sequence.indexAtOrBelow(estimate, run);
    double v = sequence.value(k, run);
    for (int tries = 0, back = 1;; ++tries, back *= 2) {
        ++tested;
        if (v < limit && warmSinh(v) < r * v * (1 - kSafeMargin))
            break;
        if (tries == kWarmBackOffs || k == 0)
            return 0;
        k = std::max<std::int64_t>(0, k - back);
        v = sequence.value(k, run);
    }
    for (int n = 0; n < kWarmWalk; ++n) {
        const double u = v + step;
        if (u == v)
            return 0; // where u stalls the search below knows the answer
        const double sinhU = warmSinh(u);
        ++tested;
        if (!(r * u > sinhU && u < limit)) {
            warm.anchor = u;
            warm.sinhAnchor = sinhU;
            warm.run = run;
            return u;
        }
        v = u;
    }
    return 0;
}

double searchShape(
    double r, double step, double limit, const StepSequence& sequence, CatenaryWarmStart& warm, int& tested);

} // namespace

double solveCatenaryShape(double r, double step, double limit, CatenarySearch& search)
{
    if (step > 0 && (search.sequence.step() != step || search.sequence.limit() != limit))
        search.sequence = StepSequence(step, limit);
    return searchShape(r, step, limit, search.sequence, search.warm, search.tested);
}

double solveCatenaryShape(double r, double step, double limit, CatenaryWarmStart& warm)
{
    int tested = 0;
    return searchShape(r, step, limit, step > 0 ? StepSequence(step, limit) : StepSequence(), warm, tested);
}

double solveCatenaryShape(double r, double step, double limit)
{
    CatenaryWarmStart cold;
    return solveCatenaryShape(r, step, limit, cold);
}

namespace {

double searchShape(
    double r, double step, double limit, const StepSequence& sequence, CatenaryWarmStart& warm, int& tested)
{
    tested = 0;
    if (!(step > 0))
        return step;
    if (warm.step == step && warm.limit == limit && warm.anchor > 0
        && r < std::numeric_limits<double>::infinity()) {
        const double u = warmSearch(r, sequence, warm, tested);
        if (u > 0)
            return u;
    }
    warm = CatenaryWarmStart {}; // a result found afresh is remembered below, where it is known
    double u = step;
    ++tested;
    if (!(r * u > std::sinh(u) && u < limit))
        return u;

    double target = sequence.capValue();
    if (r < std::numeric_limits<double>::infinity())
        target = std::min(target, sinhRatioRoot(r, std::max(1e-3 * step, 1e-15 * target)));

    auto passes = [&](std::int64_t k) {
        const double v = sequence.value(k);
        ++tested;
        return r * v > std::sinh(v) && v < limit;
    };

    // Back off from the root to an element that passes the test with margin to spare.
    const std::int64_t nearRoot = sequence.indexAtOrBelow(target);
    std::int64_t start = nearRoot;
    std::int64_t back = 1;
    while (start > 0 && nearRoot - start <= kLongestWalk) {
        const double v = sequence.value(start);
        ++tested;
        if (v < limit && std::sinh(v) < r * v * (1 - kSafeMargin))
            break;
        start = std::max<std::int64_t>(0, start - back);
        back *= 2;
    }

    if (nearRoot - start > kLongestWalk) {
        // More elements lie within rounding of the root than a tick can test one by one (only with
        // steps far below the form's smallest): settle by bisection on an element where the test
        // turns, which the loop reaches unless rounding makes it turn earlier inside that zone.
        std::int64_t lo = passes(start) ? start : 0;
        std::int64_t hi = nearRoot;
        while (hi < sequence.capIndex() && passes(hi))
            hi = std::min(sequence.capIndex(), hi + (hi - lo));
        while (hi - lo > 1) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            (passes(mid) ? lo : hi) = mid;
        }
        return sequence.value(hi);
    }

    // From there on, the loop itself, which only has a few elements left to test. The element found
    // above is known to pass (with margin, or it is the first element, tested on entry).
    u = sequence.value(start) + step;
    if (u == sequence.value(start))
        return u; // adding the step no longer moves u: the search would never end
    for (;;) {
        const double sinhU = std::sinh(u);
        ++tested;
        if (!(r * u > sinhU && u < limit)) {
            warm = {step, limit, u, sinhU, 0};
            return u;
        }
        const double next = u + step;
        if (next == u)
            return u;
        u = next;
    }
}

} // namespace
