#pragma once

#include "SimState.h"

// The air's motion at the craft: a mean wind that grows with height by a power law, Dryden
// turbulence for low altitude carried past the craft by the mean wind (frozen turbulence), and a
// discrete 1 − cos gust along the mean wind. World axes, m/s, the direction the air moves.

// Intensities (m/s) and scale lengths (m) of the low-altitude Dryden model at a height, from the
// mean wind at 20 ft. The height is taken in feet and held to 10 … 1000 ft, the model's range.
struct DrydenScales {
    double sigmaU, sigmaV, sigmaW;    // m/s, along the mean wind, across it, vertical
    double lengthU, lengthV, lengthW; // m
};
DrydenScales drydenLowAltitude(double heightM, double wind20ftMS);

// m/s, the mean wind at a height: windSpeed · (z / 10)^windShearExponent, z held at 0.5 m or more.
double meanWindAt(const SimState& s, double heightM);

// m/s, the discrete gust at a time of flight: the 1 − cos ramp of MIL-F-8785C up to the amplitude
// over the first half of the duration, and its mirror image back down.
double gustAt(const SimState& s, double timeS);

// One tick of the field at the craft's position: advances the turbulence by the tick, stores the
// air's velocity (windX, windY, windZ), the mean wind at the craft and the craft's airspeed.
// Same seed, same record: the same field, bit for bit.
void stepWind(SimState& s);

// The Dryden filters' discrete form, exact at any tick length: the sampled process has the
// continuous one's covariance at the sample times, so the spectra hold at every physics rate.
// States have unit variance and are scaled by σ on output, so a change of σ with height or wind
// needs no restart.
namespace dryden {
// One tick of the longitudinal (first-order) process; `n` a standard normal draw. θ = V·Δt / L.
double advanceLongitudinal(double z, double theta, double n);
// One tick of a transverse (second-order) process, state {z1, z2}; n1, n2 independent draws.
void advanceTransverse(double z[2], double theta, double n1, double n2);
// The transverse process's output from its state; unit variance.
double transverseOutput(const double z[2]);
} // namespace dryden
