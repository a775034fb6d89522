// The wind field at the craft: mean wind with shear, Dryden turbulence, the discrete gust.
#include "wind.h"

#include "constants.h"
#include "guards.h"
#include "steps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace {

constexpr double metresPerFoot = 0.3048;
constexpr double heightOf20ft = 20 * metresPerFoot;
constexpr double shearFloorM = 0.5;
// m/s: the slowest the frozen field passes the craft. Below it the correlation time would grow
// without bound; σ is proportional to the mean wind, so the field is nearly still there anyway.
constexpr double slowestPassage = 0.1;
const double rootHalf = std::sqrt(0.5);
// Past this many scale lengths per tick the last state's weight e^(−θ) is below 1e-130, nothing a
// double adds to a draw of order one: the new state is a fresh draw from the stationary law. The
// general form would meet inf · 0 there (the wind passing at an infinite speed).
constexpr double decorrelated = 300;

// Σ_{k ≥ n} x^k / k! for x ≥ 0: what is left of e^x after its first n Taylor terms, without the
// cancellation of e^x minus the terms for small x.
double expTail(double x, int n)
{
    if (x < 1) {
        double term = 1;
        for (int k = 1; k <= n; ++k)
            term *= x / k;
        double sum = 0;
        for (int k = n + 1; term > 1e-17 * sum && k < n + 40; ++k) {
            sum += term;
            term *= x / k;
        }
        return sum + term;
    }
    double head = 0, term = 1;
    for (int k = 0; k < n; ++k) {
        head += term;
        term *= x / (k + 1);
    }
    return std::exp(x) - head;
}

} // namespace

namespace dryden {

// z ← a·z + √(1 − a²)·n with a = e^(−θ): the Ornstein–Uhlenbeck process, correlation e^(−Vτ/L).
double advanceLongitudinal(double z, double theta, double n)
{
    if (theta > decorrelated)
        return n;
    return std::exp(-theta) * z + std::sqrt(-std::expm1(-2 * theta)) * n;
}

// The transverse spectrum σ²(L/π)(1 + 3(LΩ)²)/(1 + (LΩ)²)² is white noise through
// (1 + √3·s/b)/(1 + s/b)², b = V/L: a double pole. In states scaled to unit variance the
// stationary covariance is [[1, 1/√2], [1/√2, 1]], the transition e^(−θ)·[[1, √2·θ], [0, 1]], and
// the noise added over a tick Q = P − Φ·P·Φᵀ, written as tails of e^(2θ) so that it keeps its
// digits at the smallest θ.
void advanceTransverse(double z[2], double theta, double n1, double n2)
{
    if (theta > decorrelated) {
        // Q = P: the stationary covariance's Cholesky factor [[1, 0], [1/√2, 1/√2]].
        z[0] = n1;
        z[1] = rootHalf * n1 + rootHalf * n2;
        return;
    }
    const double e = std::exp(-theta);
    const double x = 2 * theta;
    const double e2 = e * e;
    const double q11 = e2 * expTail(x, 3);
    const double q12 = rootHalf * e2 * expTail(x, 2);
    const double q22 = -std::expm1(-x);
    const double l11 = std::sqrt(q11);
    const double l21 = l11 > 0 ? q12 / l11 : 0.0;
    const double l22 = std::sqrt(std::max(0.0, q22 - l21 * l21));
    const double z1 = e * (z[0] + std::sqrt(2.0) * theta * z[1]);
    const double z2 = e * z[1];
    z[0] = z1 + l11 * n1;
    z[1] = z2 + l21 * n1 + l22 * n2;
}

double transverseOutput(const double z[2])
{
    return (1 - std::sqrt(3.0)) / 2 * z[0] + std::sqrt(1.5) * z[1];
}

} // namespace dryden

DrydenScales drydenLowAltitude(double heightM, double wind20ftMS)
{
    const double hFt = std::clamp(heightM / metresPerFoot, 10.0, 1000.0);
    const double base = 0.177 + 0.000823 * hFt;
    DrydenScales d {};
    d.sigmaW = 0.1 * wind20ftMS;
    d.sigmaU = d.sigmaW / std::pow(base, 0.4);
    d.sigmaV = d.sigmaU;
    d.lengthW = hFt * metresPerFoot;
    d.lengthU = hFt / std::pow(base, 1.2) * metresPerFoot;
    d.lengthV = d.lengthU;
    return d;
}

double meanWindAt(const SimState& s, double heightM)
{
    const double z = std::max(heightM, shearFloorM);
    return s.windSpeed * std::pow(z / 10, s.windShearExponent);
}

double gustAt(const SimState& s, double timeS)
{
    const double t = timeS - s.windGustStart;
    const double duration = s.windGustDuration;
    if (!(duration > 0) || t < 0 || t > duration)
        return 0;
    return s.windGustAmplitude / 2 * (1 - std::cos(constants::twoPi * t / duration));
}

namespace {

// The turbulence's noise: the standard library's minimal-standard generator, whose whole state is
// one number that the record keeps, and normal draws from it.
class Noise {
public:
    explicit Noise(double state)
        : engine(std::uint_fast32_t(state))
    { }
    // A stream of its own for every finite seed, from the seed's bits.
    static Noise fromSeed(double seed)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &seed, sizeof bits);
        std::seed_seq sequence {std::uint32_t(bits), std::uint32_t(bits >> 32)};
        Noise n(1);
        n.engine.seed(sequence);
        return n;
    }
    double normal() { return gaussian(engine); }
    // The state to continue from; the generator's last output is its state.
    double state() { return double(engine()); }

private:
    std::minstd_rand engine;
    std::normal_distribution<double> gaussian;
};

// A new stream, and states drawn from the stationary distribution, so the field starts steady.
Noise reseed(SimState& s)
{
    Noise noise = Noise::fromSeed(s.windTurbulenceSeed);
    s.windFilter[0] = noise.normal();
    for (int k : {1, 3}) {
        const double n1 = noise.normal(), n2 = noise.normal();
        s.windFilter[std::size_t(k)] = n1;
        s.windFilter[std::size_t(k) + 1] = rootHalf * n1 + rootHalf * n2;
    }
    s.windSeedInUse = s.windTurbulenceSeed;
    return noise;
}

} // namespace

void stepWind(SimState& s)
{
    using guard::Site;
    using guard::storeFinite;
    const int hz = s.physicsRate;
    const double heading = s.windHeadingDeg / constants::degPerRad;
    const double ex = std::cos(heading), ey = std::sin(heading);
    // A shear whose power overflows at this height keeps the last mean wind, and says so.
    storeFinite(s.windMeanAtCraft, meanWindAt(s, s.positionZ), Site::Motion, s.guardKept);
    const double mean = s.windMeanAtCraft;
    double along = mean + gustAt(s, s.flightClockMs / 1000.0);
    double across = 0, up = 0;

    if (s.windTurbulence) {
        Noise noise = s.windNoiseState > 0 && s.windSeedInUse == s.windTurbulenceSeed
            ? Noise(s.windNoiseState)
            : reseed(s);
        const DrydenScales d = drydenLowAltitude(s.positionZ, meanWindAt(s, heightOf20ft));
        // The field passes the craft at the mean wind relative to the craft's own ground velocity.
        const double passX = mean * ex + s.velocityX * hz;
        const double passY = mean * ey + s.velocityY * hz;
        const double passage = std::max(std::hypot(passX, passY), slowestPassage);
        const double dt = 1.0 / hz;
        std::array<double, 5> z = s.windFilter;
        z[0] = dryden::advanceLongitudinal(z[0], passage * dt / d.lengthU, noise.normal());
        const double nv1 = noise.normal(), nv2 = noise.normal();
        dryden::advanceTransverse(&z[1], passage * dt / d.lengthV, nv1, nv2);
        const double nw1 = noise.normal(), nw2 = noise.normal();
        dryden::advanceTransverse(&z[3], passage * dt / d.lengthW, nw1, nw2);
        for (std::size_t k = 0; k < z.size(); ++k)
            storeFinite(s.windFilter[k], z[k], Site::Motion, s.guardKept);
        along += d.sigmaU * s.windFilter[0];
        across = d.sigmaV * dryden::transverseOutput(&s.windFilter[1]);
        up = d.sigmaW * dryden::transverseOutput(&s.windFilter[3]);
        s.windNoiseState = noise.state();
    }

    storeFinite(s.windX, along * ex - across * ey, Site::Motion, s.guardKept);
    storeFinite(s.windY, along * ey + across * ex, Site::Motion, s.guardKept);
    storeFinite(s.windZ, up, Site::Motion, s.guardKept);
    // The stored velocity is opposite to the motion, per tick.
    const double ax = -s.velocityX * hz - s.windX;
    const double ay = -s.velocityY * hz - s.windY;
    const double az = -s.velocityZ * hz - s.windZ;
    storeFinite(s.airspeed, std::sqrt(ax * ax + ay * ay + az * az), Site::Motion, s.guardKept);
}
