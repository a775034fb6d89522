/*
 * Sums the motors' electrical draw, solves the tether as a source behind the cable's resistance
 * and stores the resulting figures in the record.
 */
#include "tether_power.h"

#include "guards.h"
#include "series_source.h"

#include <cmath>

TetherPower tetherPower(double supplyVoltage, double resistance, double craftPower, double minCraftVoltage)
{
    TetherPower p;
    const SourceDraw d = drawFromSource(supplyVoltage, resistance, craftPower);
    // Without a usable source the figures stay 0 and `delivers` false, so the step flags a
    // brown-out.
    if (!d.powered)
        return p;
    p.current = d.current;
    p.craftVoltage = d.terminalVoltage;
    p.loss = d.loss;
    p.groundPower = supplyVoltage * p.current;
    // U₀ = 400 V, R = 2 Ω, P = 15 kW: 50 A, 300 V at the craft, 15 kW of 20 kW, so 0.75.
    p.efficiency = p.groundPower != 0 ? p.craftVoltage * p.current / p.groundPower : 0;
    p.delivers = d.reachable && p.craftVoltage >= minCraftVoltage;
    return p;
}

void stepTetherPower(SimState& s)
{
    double power = 0;
    for (const MotorRecord& m : s.motors)
        power += m.powerPerTick;
    // Energy per tick times ticks per second: watts.
    power *= s.physicsRate;
    const TetherPower p = tetherPower(
        s.tetherSupplyVoltage, s.tetherResistancePerMetre * s.cableLength, power, s.tetherMinCraftVoltage);
    using guard::Site;
    guard::storeFinite(s.tetherCurrent, p.current, Site::Cable, s.guardKept);
    guard::storeFinite(s.tetherCraftVoltage, p.craftVoltage, Site::Cable, s.guardKept);
    guard::storeFinite(s.tetherLoss, p.loss, Site::Cable, s.guardKept);
    guard::storeFinite(s.tetherGroundPower, p.groundPower, Site::Cable, s.guardKept);
    guard::storeFinite(s.tetherEfficiency, p.efficiency, Site::Cable, s.guardKept);
    s.tetherBrownout = !p.delivers;
}
