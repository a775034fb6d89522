#pragma once

#include <cmath>
#include <cstdint>

// The catenary shape search as the tether step first described it: one sinh per step. Kept here as
// the reference the fast search must match bit for bit. `steps` counts the values tried.
inline double steppingSearch(double r, double step, double limit, std::int64_t* steps = nullptr)
{
    double u = step;
    std::int64_t n = 1;
    while (r * u > std::sinh(u) && u < limit) {
        u += step;
        ++n;
    }
    if (steps)
        *steps = n;
    return u;
}
