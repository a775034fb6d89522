#include "tether_power.h"

#include "guards.h"

#include <cmath>

TetherPower tetherPower(double supplyVoltage, double resistance, double craftPower, double minCraftVoltage)
{
    TetherPower p;
    const double u0 = supplyVoltage;
    const double r = resistance;
    if (!std::isfinite(u0) || !std::isfinite(r) || !std::isfinite(craftPower) || !(u0 > 0) || r < 0)
        return p;
    const double discriminant = u0 * u0 - 4 * r * craftPower;
    const bool reachable = discriminant >= 0;
    // I = 2P / (U₀ + √(U₀² − 4RP)): the smaller root without the cancellation of U₀ − √(…) when RP ≪ U₀².
    p.current = reachable ? 2 * craftPower / (u0 + std::sqrt(discriminant)) : u0 / (2 * r);
    p.craftVoltage = u0 - p.current * r;
    p.loss = p.current * p.current * r;
    p.groundPower = u0 * p.current;
    p.efficiency = p.groundPower != 0 ? p.craftVoltage * p.current / p.groundPower : 0;
    p.delivers = reachable && p.craftVoltage >= minCraftVoltage;
    return p;
}

void stepTetherPower(SimState& s)
{
    double power = 0;
    for (const MotorRecord& m : s.motors)
        power += m.powerPerTick;
    power *= s.physicsRate;
    const TetherPower p = tetherPower(
        s.tetherSupplyVoltage, s.tetherResistancePerMetre * s.cableLength, power, s.tetherMinCraftVoltage);
    using guard::Site;
    guard::storeFinite(s.tetherCurrent, p.current, Site::Cable);
    guard::storeFinite(s.tetherCraftVoltage, p.craftVoltage, Site::Cable);
    guard::storeFinite(s.tetherLoss, p.loss, Site::Cable);
    guard::storeFinite(s.tetherGroundPower, p.groundPower, Site::Cable);
    guard::storeFinite(s.tetherEfficiency, p.efficiency, Site::Cable);
    s.tetherBrownout = !p.delivers;
}
