#pragma once

#include <array>
#include <vector>

namespace motordata {

// Coefficients of k3·x³ + k2·x² + k1·x + k0, stored k3 first as the motor model keeps them.
using Cubic = std::array<double, 4>;

struct CubicFit {
    Cubic coefficients {};
    std::vector<double> residuals; // measured − fitted at each point, in the quantity's unit
    double rmsResidual = 0;        // root of the mean squared residual
    double largestResidual = 0;    // largest |residual|
    double largestAtDuty = 0;      // the duty where it is
    double rSquared = 1;           // 1 − SSres/SStot; 1 when every value is the same
};

// Least squares over the points (x[i], y[i]) by a QR solve of the Vandermonde system.
// Needs at least four distinct x for a unique cubic; the caller checks that.
CubicFit fitCubic(const std::vector<double>& x, const std::vector<double>& y);

} // namespace motordata
