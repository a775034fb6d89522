// Writes the example thrust-stand file: the default motor curves sampled at the duties a
// stand sweep would take, with Gaussian measurement noise of stated size and a fixed seed,
// rounded as a stand logs them. The noise comes from mt19937_64 through Box–Muller, both
// fully defined, so every standard library writes the same file.
#include "SimState.h"

#include <cmath>
#include <cstdio>
#include <random>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr unsigned seed = 16;
constexpr double busVolts = 48;

// Noise standard deviations, in the columns' units.
constexpr double sigmaThrustG = 15;
constexpr double sigmaTorqueNm = 0.005;
constexpr double sigmaRpm = 20;
constexpr double sigmaVolts = 0.05;
constexpr double sigmaAmps = 0.05;

double cubic(const std::array<double, 4>& k, double x)
{
    return k[0] * (x * x * x) + k[1] * (x * x) + k[2] * x + k[3];
}

class Noise {
public:
    double operator()(double sigma)
    {
        const double u1 = uniform();
        const double u2 = uniform();
        return sigma * std::sqrt(-2 * std::log(u1)) * std::cos(2 * pi * u2);
    }

private:
    double uniform() { return double((engine() >> 11) + 1) * 0x1p-53; } // in (0, 1]
    std::mt19937_64 engine {seed};
};

} // namespace

int main()
{
    const SimState defaults;
    Noise noise;
    std::printf("# Thrust stand sweep made from the simulator's default motor curves with Gaussian noise\n"
                "# (seed %u): thrust %g g, torque %g N*m, speed %g rpm, voltage %g V around %g V,\n"
                "# current %g A (standard deviations). Written by tools/make_stand_example.\n",
        seed, sigmaThrustG, sigmaTorqueNm, sigmaRpm, sigmaVolts, busVolts, sigmaAmps);
    std::printf("duty,thrust_g,torque_Nm,rpm,voltage_V,current_A\n");
    for (int step = 55; step <= 97; ++step) {
        const double duty = step / 100.0;
        const double thrustG = cubic(defaults.liftPoly, duty) * 1000 + noise(sigmaThrustG);
        const double torque = cubic(defaults.torquePoly, duty) + noise(sigmaTorqueNm);
        const double rpm = cubic(defaults.propSpeedPoly, duty) * 60 / (2 * pi) + noise(sigmaRpm);
        const double watts = cubic(defaults.powerPoly, duty);
        const double volts = busVolts + noise(sigmaVolts);
        const double amps = watts / busVolts + noise(sigmaAmps);
        std::printf("%.2f,%.1f,%.4f,%.0f,%.2f,%.3f\n", duty, thrustG, torque, rpm, volts, amps);
    }
    return 0;
}
