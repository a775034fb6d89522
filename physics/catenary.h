#pragma once

#include <cstdint>
#include <vector>

// The accumulated search sequence u0 = step, u(k+1) = u(k) + step, each sum rounded to double, up to its
// cap: the first value at or past the limit, or the value where adding the step no longer changes u.
// Inside one binary exponent range every sum rounds by the same amount (after the first one there), so
// the whole sequence is a short table of arithmetic runs and any element is found without stepping.
class StepSequence {
public:
    StepSequence(double step, double limit);

    double step() const { return step_; }
    double limit() const { return limit_; }

    // Element k, bit for bit the value that k literal additions reach; k is clamped to 0 ... capIndex().
    double value(std::int64_t k) const;
    // The index of the last element not above t (0 when t is below the first element).
    std::int64_t indexAtOrBelow(double t) const;

    std::int64_t capIndex() const { return capIndex_; }
    double capValue() const { return capValue_; }
    // True when the sequence stops growing before the limit (the step is below the rounding of u).
    bool stalls() const { return stalls_; }

private:
    // Elements firstIndex ... firstIndex + count - 1: first, then second + j·increment.
    struct Run {
        std::int64_t firstIndex;
        std::int64_t count;
        double first;
        double second;
        double increment;
    };

    double step_;
    double limit_;
    std::vector<Run> runs_;
    std::int64_t capIndex_ = 0;
    double capValue_ = 0;
    bool stalls_ = false;
};

// The shape parameter of the hanging cable: the first element u of the search sequence of (step, limit)
// with sinh(u) >= r·u, or the sequence's cap when no earlier element meets it. This is the value the
// plain loop "u = step; while (r·u > sinh(u) && u < limit) u += step;" ends with (where that loop would
// never end because u stops growing, the value where it stalls), found with a handful of sinh calls.
// A step that is not positive returns the step itself.
double solveCatenaryShape(double r, double step, double limit);
