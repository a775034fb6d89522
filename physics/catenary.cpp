#include "catenary.h"

#include <algorithm>
#include <cmath>
#include <limits>

StepSequence::StepSequence(double step, double limit)
    : step_(step)
    , limit_(limit)
{
    if (!(step > 0)) {
        capValue_ = step;
        return;
    }
    std::int64_t k = 0;
    double v = step;
    for (;;) {
        if (!(v < limit)) {
            break;
        }
        const double next = v + step;
        if (next == v) {
            stalls_ = true;
            break;
        }
        int exponent = 0;
        std::frexp(v, &exponent);
        const double top = std::ldexp(1.0, exponent); // v lies in [top / 2, top)
        if (!(next < top) || !(next < limit)) {
            runs_.push_back({k, 1, v, next, 0});
            k += 1;
            v = next;
            continue;
        }
        // From the second element on, every sum inside this exponent range rounds by the same amount
        // (a tie, if any, has made the element even), so the elements form one arithmetic run.
        const double after = next + step;
        const double increment = after - next;
        if (increment == 0) {
            runs_.push_back({k, 1, v, next, 0});
            k += 1;
            v = next;
            stalls_ = true;
            break;
        }
        if (!(after < top)) {
            runs_.push_back({k, 2, v, next, 0});
            k += 2;
            v = after;
            continue;
        }
        // Count the run's elements next + j·increment below min(top, limit); the products are exact.
        const double bound = std::min(top, limit);
        auto inRun = [&](std::int64_t j) { return next + double(j) * increment < bound; };
        std::int64_t count = std::int64_t(std::ceil((bound - next) / increment));
        while (count > 1 && !inRun(count - 1))
            --count;
        while (inRun(count))
            ++count;
        runs_.push_back({k, 1 + count, v, next, increment});
        k += 1 + count;
        v = next + double(count - 1) * increment + step;
    }
    capIndex_ = k;
    capValue_ = v;
}

std::size_t StepSequence::runHolding(std::int64_t k, std::size_t hint) const
{
    const auto holds = [&](std::size_t i) {
        return i < runs_.size() && runs_[i].firstIndex <= k && k < runs_[i].firstIndex + runs_[i].count;
    };
    if (holds(hint))
        return hint;
    if (holds(hint + 1))
        return hint + 1;
    if (hint > 0 && holds(hint - 1))
        return hint - 1;
    return std::size_t(std::upper_bound(runs_.begin(), runs_.end(), k,
                           [](std::int64_t index, const Run& r) { return index < r.firstIndex; })
        - runs_.begin() - 1);
}

std::size_t StepSequence::runAtOrBelow(double t, std::size_t hint) const
{
    const auto holds = [&](std::size_t i) {
        return i < runs_.size() && runs_[i].first <= t && (i + 1 == runs_.size() || t < runs_[i + 1].first);
    };
    if (holds(hint))
        return hint;
    if (holds(hint + 1))
        return hint + 1;
    if (hint > 0 && holds(hint - 1))
        return hint - 1;
    return std::size_t(
        std::upper_bound(runs_.begin(), runs_.end(), t, [](double x, const Run& r) { return x < r.first; })
        - runs_.begin() - 1);
}

double StepSequence::value(std::int64_t k) const
{
    std::size_t run = 0;
    return value(k, run);
}

double StepSequence::value(std::int64_t k, std::size_t& hint) const
{
    if (k >= capIndex_)
        return capValue_;
    if (k <= 0)
        return runs_.empty() ? capValue_ : runs_.front().first;
    hint = runHolding(k, hint);
    const Run* run = &runs_[hint];
    const std::int64_t offset = k - run->firstIndex;
    return offset == 0 ? run->first : run->second + double(offset - 1) * run->increment;
}

std::int64_t StepSequence::indexAtOrBelow(double t) const
{
    std::size_t run = 0;
    return indexAtOrBelow(t, run);
}

std::int64_t StepSequence::indexAtOrBelow(double t, std::size_t& hint) const
{
    if (!(t < capValue_))
        return capIndex_;
    if (runs_.empty() || !(t >= runs_.front().first))
        return 0;
    hint = runAtOrBelow(t, hint);
    const Run* run = &runs_[hint];
    if (run->count == 1 || t < run->second)
        return run->firstIndex;
    if (run->increment == 0)
        return run->firstIndex + 1;
    const std::int64_t last = run->count - 2;
    std::int64_t j = std::min(last, std::int64_t(std::floor((t - run->second) / run->increment)));
    while (j > 0 && run->second + double(j) * run->increment > t)
        --j;
    while (j < last && run->second + double(j + 1) * run->increment <= t)
        ++j;
    return run->firstIndex + 1 + j;
}

namespace {

// The sequence of the last (step, limit) seen on this thread; rebuilt only when the user changes either.
const StepSequence& sequenceFor(double step, double limit)
{
    thread_local StepSequence cached(step, limit);
    if (cached.step() != step || cached.limit() != limit)
        cached = StepSequence(step, limit);
    return cached;
}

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
double warmSearch(double r, const StepSequence& sequence, CatenaryWarmStart& warm)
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
        if (v < limit && std::sinh(v) < r * v * (1 - kSafeMargin))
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
        const double sinhU = std::sinh(u);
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

} // namespace

double solveCatenaryShape(double r, double step, double limit)
{
    thread_local CatenaryWarmStart warm;
    return solveCatenaryShape(r, step, limit, warm);
}

double solveCatenaryShape(double r, double step, double limit, CatenaryWarmStart& warm)
{
    if (!(step > 0))
        return step;
    const StepSequence& sequence = sequenceFor(step, limit);
    if (warm.step == step && warm.limit == limit && warm.anchor > 0
        && r < std::numeric_limits<double>::infinity()) {
        const double u = warmSearch(r, sequence, warm);
        if (u > 0)
            return u;
    }
    warm = CatenaryWarmStart {}; // a result found afresh is remembered below, where it is known
    double u = step;
    if (!(r * u > std::sinh(u) && u < limit))
        return u;

    double target = sequence.capValue();
    if (r < std::numeric_limits<double>::infinity())
        target = std::min(target, sinhRatioRoot(r, std::max(1e-3 * step, 1e-15 * target)));

    auto passes = [&](std::int64_t k) {
        const double v = sequence.value(k);
        return r * v > std::sinh(v) && v < limit;
    };

    // Back off from the root to an element that passes the test with margin to spare.
    const std::int64_t nearRoot = sequence.indexAtOrBelow(target);
    std::int64_t start = nearRoot;
    std::int64_t back = 1;
    while (start > 0 && nearRoot - start <= kLongestWalk) {
        const double v = sequence.value(start);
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
