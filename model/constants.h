#pragma once

// The angle constants, defined once for every layer.
namespace constants {

constexpr double pi = 3.141592653589793;
constexpr double halfPi = pi / 2;               // exact: halving a double only changes its exponent
constexpr double twoPi = 2 * pi;                // exact, as above
constexpr double degPerRad = 57.29577951308232; // the shown-angle factor: degrees per radian

} // namespace constants
