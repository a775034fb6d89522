#pragma once

#include <cmath>

// Domain guards shared by the tick steps. A NaN or an infinity that reaches the record would never
// leave it again (every later tick feeds on it), so the steps keep it out at the source.
namespace guard {

// A term over a divisor that is exactly zero (zero mass, inertia or torque arm) contributes nothing.
inline double quotient(double numerator, double divisor)
{
    return divisor != 0 ? numerator / divisor : 0.0;
}

// asin and acos arguments are pulled into -1 ... 1; a NaN argument (0 / 0) counts as 0.
inline double unitRange(double x)
{
    if (!(x == x))
        return 0.0;
    return x < -1 ? -1.0 : (x > 1 ? 1.0 : x);
}

// num / den pulled into -1 ... 1 for asin; a zero divisor gives the sign of the numerator (0 for 0 / 0).
inline double unitRatio(double numerator, double divisor)
{
    if (divisor == 0)
        return numerator > 0 ? 1.0 : (numerator < 0 ? -1.0 : 0.0);
    return unitRange(numerator / divisor);
}

// Stores value only when it is finite; otherwise the field keeps its last sound value.
inline void storeFinite(double& field, double value)
{
    if (std::isfinite(value))
        field = value;
}

inline void storeFinite(float& field, float value)
{
    if (std::isfinite(value))
        field = value;
}

} // namespace guard
