#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The accumulated search sequence u0 = step, u(k+1) = u(k) + step, each sum rounded to double, up to its
// cap: the first value at or past the limit, or the value where adding the step no longer changes u.
// Inside one binary exponent range every sum rounds by the same amount (after the first one there), so
// the whole sequence is a short table of arithmetic runs and any element is found without stepping.
class StepSequence {
public:
    StepSequence(double step, double limit);
    StepSequence() = default; // the empty sequence of step 0, built afresh for the first real one

    double step() const { return step_; }
    double limit() const { return limit_; }

    // Element k, bit for bit the value that k literal additions reach; k is clamped to 0 ... capIndex().
    double value(std::int64_t k) const;
    // The index of the last element not above t (0 when t is below the first element).
    std::int64_t indexAtOrBelow(double t) const;

    // The same, looking first in run `run` and its neighbours, and leaving there the run that held the
    // answer: a search that comes back near where it was finds it without a binary search.
    double value(std::int64_t k, std::size_t& run) const;
    std::int64_t indexAtOrBelow(double t, std::size_t& run) const;

    std::int64_t capIndex() const { return capIndex_; }
    double capValue() const { return capValue_; }
    // True when the sequence stops growing before the limit (the step is below the rounding of u).
    bool stalls() const { return stalls_; }

private:
    std::size_t runHolding(std::int64_t k, std::size_t hint) const; // for 0 <= k < capIndex()
    std::size_t runAtOrBelow(double t, std::size_t hint) const;     // for first <= t < capValue()

    // Elements firstIndex ... firstIndex + count - 1: first, then second + j·increment.
    struct Run {
        std::int64_t firstIndex;
        std::int64_t count;
        double first;
        double second;
        double increment;
    };
    void append(const Run& run);

    double step_ = 0;
    double limit_ = 0;
    // One run per binary exponent range from the step's up to where the sequence stalls (53 ranges
    // above it) or meets the limit, so the table never fills: a fixed one keeps the record cheap to copy.
    static constexpr std::size_t maxRuns = 64;
    std::array<Run, maxRuns> runs_ {};
    std::size_t runCount_ = 0;
    std::int64_t capIndex_ = 0;
    double capValue_ = 0;
    bool stalls_ = false;
};

// Where the last search ended, so that the next one (a tick later, for a ratio that has barely moved)
// starts there: one Newton step for the new ratio from the last result, and the step sequence's
// look-ups from the run that held it. Only ever a starting point: the result is the search's own, bit
// for bit, whatever this holds.
struct CatenaryWarmStart {
    double step = 0; // the search step and limit of the last result; another pair starts afresh
    double limit = 0;
    double anchor = 0;     // the last result u, an element of the sequence; 0 for none
    double sinhAnchor = 0; // sinh(anchor), as the search's test computed it
    std::size_t run = 0;   // the run of the step sequence that held it
};

// The catenary search's state in a flight: the step sequence of the record's (step, limit), rebuilt
// only when either changes, and where the last search ended.
struct CatenarySearch {
    StepSequence sequence;
    CatenaryWarmStart warm;
    int tested = 0; // elements of the sequence the last search tested (a sinh each)
};
