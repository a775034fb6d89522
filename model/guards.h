#pragma once

#include <array>
#include <cmath>
#include <cstdint>

// Domain guards shared by the tick steps, the bindings and the commands. A NaN or an infinity that
// reaches the record would never leave it again (every later tick feeds on it), so the steps keep it
// out at the source. A guard that keeps a last value counts it, so a flight that needed one says so.
namespace guard {

// The kinds of site where a guard can keep a last finite value.
enum class Site : int {
    Motors,  // motor outputs from the regressions
    Motion,  // forces, attitude, velocities, position, energy and power sums
    Cable,   // the tether's shape and forces
    Binding, // a panel input's conversion
    Command, // rate change, position and view commands
    Battery, // the battery pack's electrics
    Count
};
constexpr int siteCount = int(Site::Count);

// Short names for reports: "motors", "motion", "cable", "binding", "command", "battery".
const char* siteName(Site site);

// How many times each kind of site kept its last value. The record holds the flight's (guardKept), so
// two flights never count into each other; nothing in the tick reads it, so counting can never change
// a trajectory.
struct KeptValues {
    std::array<std::uint64_t, siteCount> bySite {};

    std::uint64_t total() const
    {
        std::uint64_t sum = 0;
        for (std::uint64_t n : bySite)
            sum += n;
        return sum;
    }
    std::uint64_t at(Site site) const { return bySite[std::size_t(site)]; }
};

// Records in `counts` that a guard at `site` kept a last value.
inline void countKept(Site site, KeptValues& counts)
{
    ++counts.bySite[std::size_t(site)];
}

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

// Stores value only when it is finite; otherwise the field keeps its last sound value and the site
// counts one kept value in `counts`.
inline void storeFinite(double& field, double value, Site site, KeptValues& counts)
{
    if (std::isfinite(value))
        field = value;
    else
        countKept(site, counts);
}

inline void storeFinite(float& field, float value, Site site, KeptValues& counts)
{
    if (std::isfinite(value))
        field = value;
    else
        countKept(site, counts);
}

} // namespace guard
