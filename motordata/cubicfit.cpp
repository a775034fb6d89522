/*
 * Fits a cubic to measured points by least squares, then evaluates it at each point to tell how
 * far it misses.
 */
#include "cubicfit.h"

#include "motor_model.h"

#include <Eigen/QR>

#include <cmath>

namespace motordata {

CubicFit fitCubic(const std::vector<double>& x, const std::vector<double>& y)
{
    // The length of x sets the number of rows and the divisor of the mean below, so y must hold
    // exactly as many values.
    const Eigen::Index n = Eigen::Index(x.size());
    Eigen::MatrixXd a(n, 4);
    Eigen::VectorXd b(n);
    for (Eigen::Index i = 0; i < n; ++i) {
        const double xi = x[size_t(i)];
        a(i, 0) = xi * xi * xi;
        a(i, 1) = xi * xi;
        a(i, 2) = xi;
        a(i, 3) = 1;
        b(i) = y[size_t(i)];
    }
    // Householder QR with column pivoting: the powers of duties between 0.5 and 1 are
    // nearly parallel columns, which normal equations would square the conditioning of.
    const Eigen::Vector4d k = a.colPivHouseholderQr().solve(b);

    CubicFit fit;
    fit.coefficients = {k(0), k(1), k(2), k(3)};
    double mean = 0;
    for (double v : y)
        mean += v;
    mean /= double(n);
    double ssRes = 0;
    double ssTot = 0;
    fit.residuals.reserve(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        const double r = y[i] - motorCubic(fit.coefficients, x[i]);
        fit.residuals.push_back(r);
        ssRes += r * r;
        ssTot += (y[i] - mean) * (y[i] - mean);
        // Taking the first point whatever its residual makes largestAtDuty a duty from the data
        // even when the cubic passes through every point.
        if (std::fabs(r) > fit.largestResidual || i == 0) {
            fit.largestResidual = std::fabs(r);
            fit.largestAtDuty = x[i];
        }
    }
    fit.rmsResidual = std::sqrt(ssRes / double(n));
    fit.rSquared = ssTot > 0 ? 1 - ssRes / ssTot : 1;
    return fit;
}

} // namespace motordata
