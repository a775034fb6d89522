/*
 * Turns repeated addition of a fixed step into a short table of arithmetic runs, and answers
 * look-ups by index or by value from it. The constructor walks the exponent ranges once, filling
 * runs_ and then the cap. Both look-ups first settle input outside the table, then find the run
 * through the caller's hint or a binary search, and compute the element from the run's formula.
 * The hint belongs to the caller, so a const sequence keeps no search state.
 */
#include "catenarysearch.h"

#include <algorithm>
#include <cassert>
#include <cmath>

StepSequence::StepSequence(double step, double limit)
    : step_(step)
    , limit_(limit)
{
    // The negated test also catches a NaN step. No run is stored and capIndex_ stays 0, so value()
    // gives the step itself for every k.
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
        // The next sum leaves this range or meets the limit, so v stands alone in its run. With
        // step 0.1 and limit 1, v = 0.1 has top = 0.125 and next = 0.2, giving the run {0, 1, 0.1,
        // 0.2, 0}.
        if (!(next < top) || !(next < limit)) {
            append({k, 1, v, next, 0});
            k += 1;
            v = next;
            continue;
        }
        // From the second element on, every sum inside this exponent range rounds by the same amount
        // (a tie, if any, has made the element even), so the elements form one arithmetic run.
        const double after = next + step;
        const double increment = after - next;
        if (increment == 0) {
            append({k, 1, v, next, 0});
            k += 1;
            v = next;
            stalls_ = true;
            break;
        }
        if (!(after < top)) {
            append({k, 2, v, next, 0});
            k += 2;
            v = after;
            continue;
        }
        // Count the run's elements next + j·increment below min(top, limit); the products are exact.
        const double bound = std::min(top, limit);
        auto inRun = [&](std::int64_t j) { return next + double(j) * increment < bound; };
        // The division can round, so this is an estimate that the two loops settle with the exact
        // test. The check above has shown that next itself is in the run.
        std::int64_t count = std::int64_t(std::ceil((bound - next) / increment));
        while (count > 1 && !inRun(count - 1))
            --count;
        while (inRun(count))
            ++count;
        append({k, 1 + count, v, next, increment});
        k += 1 + count;
        // Leaving the run takes a literal addition of step, not of increment, because this sum may
        // round differently in the next range.
        v = next + double(count - 1) * increment + step;
    }
    capIndex_ = k;
    capValue_ = v;
}

void StepSequence::append(const Run& run)
{
    assert(runCount_ < maxRuns);
    runs_[runCount_++] = run;
}

std::size_t StepSequence::runHolding(std::int64_t k, std::size_t hint) const
{
    const auto holds = [&](std::size_t i) {
        return i < runCount_ && runs_[i].firstIndex <= k && k < runs_[i].firstIndex + runs_[i].count;
    };
    if (holds(hint))
        return hint;
    if (holds(hint + 1))
        return hint + 1;
    if (hint > 0 && holds(hint - 1))
        return hint - 1;
    return std::size_t(std::upper_bound(runs_.begin(), runs_.begin() + runCount_, k,
                           [](std::int64_t index, const Run& r) { return index < r.firstIndex; })
        - runs_.begin() - 1);
}

std::size_t StepSequence::runAtOrBelow(double t, std::size_t hint) const
{
    const auto holds = [&](std::size_t i) {
        return i < runCount_ && runs_[i].first <= t && (i + 1 == runCount_ || t < runs_[i + 1].first);
    };
    if (holds(hint))
        return hint;
    if (holds(hint + 1))
        return hint + 1;
    if (hint > 0 && holds(hint - 1))
        return hint - 1;
    return std::size_t(std::upper_bound(runs_.begin(), runs_.begin() + runCount_, t,
                           [](double x, const Run& r) { return x < r.first; })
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
        return runCount_ == 0 ? capValue_ : runs_[0].first;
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
    // Written negated so that a NaN t, like one at or past the cap, gives capIndex_.
    if (!(t < capValue_))
        return capIndex_;
    if (runCount_ == 0 || !(t >= runs_[0].first))
        return 0;
    hint = runAtOrBelow(t, hint);
    const Run* run = &runs_[hint];
    if (run->count == 1 || t < run->second)
        return run->firstIndex;
    if (run->increment == 0)
        return run->firstIndex + 1;
    const std::int64_t last = run->count - 2;
    // The quotient may round across a whole number, so the loops below move j until it is the last
    // element not above t.
    std::int64_t j = std::min(last, std::int64_t(std::floor((t - run->second) / run->increment)));
    while (j > 0 && run->second + double(j) * run->increment > t)
        --j;
    while (j < last && run->second + double(j + 1) * run->increment <= t)
        ++j;
    return run->firstIndex + 1 + j;
}
