// The tether: catenary shape and forces between the mast top and the craft.
#include "catenary.h"
#include "constants.h"
#include "guards.h"
#include "steps.h"

#include <cmath>

namespace {

struct CableSolution {
    double param;        // m, a
    double weight;       // N/m, w
    double horizForce;   // N, H
    double vertexOffset; // m, δ
    double sag;          // m, f
    double tension;      // N, T
    double vertForce;    // N, V
};

bool isFinite(const CableSolution& c)
{
    return std::isfinite(c.param) && std::isfinite(c.weight) && std::isfinite(c.horizForce)
        && std::isfinite(c.vertexOffset) && std::isfinite(c.sag) && std::isfinite(c.tension)
        && std::isfinite(c.vertForce);
}

} // namespace

void stepCable(SimState& s)
{
    const double h = s.positionZ - s.mastHeight;
    const double dx = s.positionX - s.mastBaseX;
    const double dy = s.positionY - s.mastBaseY;
    const double l = std::sqrt(dy * dy + dx * dx);
    s.cableHeightDiff = h;
    s.cableSpan = l;

    const double L = s.cableLength;
    // The catenary exists only for |h| < L (beyond that the craft is out of the cable's reach and atanh
    // has no value) and l > 0 (straight above or below the mast foot it degenerates to a = 0). In those
    // ticks the shape and forces keep their last values.
    if (std::fabs(h) < L && l > 0) {
        const double r = std::sqrt(L * L - h * h) / l;
        // r exactly 1 is a cable pulled straight: take the first step, which is what the search gives
        // for every r just above or below 1, instead of u = 0 and a = l / 0.
        const double u
            = r == 1 ? s.sinhSearchStep : solveCatenaryShape(r, s.sinhSearchStep, s.sinhSearchLimit);
        const int hz = s.physicsRate;
        CableSolution c;
        c.param = u > 0 ? l / (2 * u) : 0.0;
        // a = 0 (a step that is not positive, or l so small that a underflows) has no shape either.
        if (c.param > 0) {
            c.weight = s.cableLinearDensity * s.gravity * (hz * hz);
            c.horizForce = c.weight * c.param;
            c.vertexOffset = (std::atanh(h / L) * 2 * c.param + l) * 0.5;
            c.sag = (std::cosh(c.vertexOffset / c.param) - 1) * c.param;
            c.tension = (c.sag + c.param) * c.weight;
            c.vertForce = c.tension - c.horizForce;
            if (isFinite(c)) {
                s.catenaryParam = c.param;
                s.cableWeightPerMetre = c.weight;
                s.cableHorizForce = c.horizForce;
                s.cableVertexOffset = c.vertexOffset;
                s.cableSag = c.sag;
                s.cableTension = c.tension;
                s.cableVertForce = c.vertForce;
            } else {
                guard::countKept(guard::Site::Cable);
            }
        }
    }

    // Pull direction from the mast foot (the origin) to the craft; undefined straight above it, where
    // the last direction stands.
    if (s.positionX != 0 || s.positionY != 0) {
        // atan(x / y) with y = 0 is ±π/2, taken without the division by zero.
        const double phi = s.positionY != 0 ? std::atan(s.positionX / s.positionY)
                                            : (s.positionX > 0 ? constants::halfPi : -constants::halfPi);
        double dirX = std::sin(phi);
        double dirY = std::cos(phi);
        if (s.positionY < 0) {
            dirX = -dirX;
            dirY = -dirY;
        }
        s.cableAzimuth = phi;
        s.cableDirX = dirX;
        s.cableDirY = dirY;
    }

    // The cable feeds the motors: nothing is drawn from the battery.
    for (MotorRecord& m : s.motors)
        m.energyWh = 0;
}
