#include "battery.h"

#include "guards.h"
#include "series_source.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Open-circuit voltage of a 21700 Li-ion cell, NMC cathode on graphite, at 25 °C, as the C/20
// discharge curves published for the 5 Ah class show it; 0 % is 3.0 V at rest.
const double nmcSoc[] = {0, 2.5, 5, 10, 15, 20, 30, 40, 50, 60, 70, 80, 90, 95, 100};
const double nmcVolts[]
    = {3.00, 3.22, 3.33, 3.45, 3.51, 3.55, 3.61, 3.66, 3.72, 3.80, 3.89, 3.98, 4.07, 4.12, 4.18};

// Resting voltage of a LiPo pouch cell against its charge, as the tables published for flight packs
// give it.
const double lipoSoc[] = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100};
const double lipoVolts[] = {3.27, 3.61, 3.69, 3.71, 3.73, 3.75, 3.77, 3.79, 3.80, 3.82, 3.84, 3.85, 3.87,
    3.91, 3.95, 3.98, 4.02, 4.08, 4.11, 4.15, 4.20};

static_assert(std::size(nmcSoc) == std::size(nmcVolts));
static_assert(std::size(lipoSoc) == std::size(lipoVolts));

constexpr double secondsPerHour = 3600;

// The curves and the interpolation, inline here: the tick looks one voltage up every time.
inline CellCurve builtIn(int chemistry)
{
    if (chemistry == 1)
        return {lipoSoc, lipoVolts, int(std::size(lipoSoc))};
    return {nmcSoc, nmcVolts, int(std::size(nmcSoc))};
}

inline CellCurve curveOf(const SimState& s)
{
    if (s.batteryChemistry == userChemistry && s.batteryCurvePoints >= 2)
        return {s.batteryCurveSoc.data(), s.batteryCurveVolts.data(),
            std::min(s.batteryCurvePoints, int(s.batteryCurveSoc.size()))};
    return builtIn(s.batteryChemistry);
}

inline double openVoltageAt(const CellCurve& c, double soc)
{
    if (!(soc > c.soc[0]))
        return c.volts[0]; // NaN too: the empty end
    const int last = c.points - 1;
    if (soc >= c.soc[last])
        return c.volts[last];
    // The segment [i − 1, i] that holds soc: soc[i − 1] < soc ≤ soc[i].
    int lo = 0, hi = last;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (c.soc[mid] < soc)
            lo = mid;
        else
            hi = mid;
    }
    return c.volts[lo] + (soc - c.soc[lo]) * (c.volts[hi] - c.volts[lo]) / (c.soc[hi] - c.soc[lo]);
}

// ∫ one cell's open-circuit volts d(state of charge) from `lo` to `hi` (%), in V·%: exact, since the
// curve is linear between its points and flat beyond them, so each stretch is a trapezoid.
inline double voltPercentBetween(const CellCurve& c, double lo, double hi)
{
    double x = lo;
    double vx = openVoltageAt(c, lo);
    double area = 0;
    for (int i = int(std::upper_bound(c.soc, c.soc + c.points, lo) - c.soc); i < c.points && c.soc[i] < hi;
         ++i) {
        area += (c.soc[i] - x) * (vx + c.volts[i]) / 2;
        x = c.soc[i];
        vx = c.volts[i];
    }
    return area + (hi - x) * (vx + openVoltageAt(c, hi)) / 2;
}

// The electrical power the motors draw this tick, W.
double motorPowerW(const SimState& s)
{
    double power = 0;
    for (const MotorRecord& m : s.motors)
        power += m.powerPerTick;
    return power * s.physicsRate;
}

// Volts of the pack at a state of charge, at open circuit.
double packOpenVoltage(const SimState& s, const CellCurve& curve, double soc)
{
    return s.cellsSeries * cellOpenVoltage(curve, soc);
}

// The state of charge where the pack's open-circuit voltage is `volts`, on a curve that never falls:
// the lowest such point; 0 below the curve, 100 above it.
double socAtOpenVoltage(const SimState& s, const CellCurve& c, double volts)
{
    const double cell = volts / s.cellsSeries;
    if (!(cell > c.volts[0]))
        return 0;
    for (int i = 1; i < c.points; ++i) {
        if (c.volts[i] >= cell) {
            const double span = c.volts[i] - c.volts[i - 1];
            const double t = span > 0 ? (cell - c.volts[i - 1]) / span : 0;
            return c.soc[i - 1] + t * (c.soc[i] - c.soc[i - 1]);
        }
    }
    return 100;
}

} // namespace

CellCurve builtInCurve(int chemistry)
{
    return builtIn(chemistry);
}

CellCurve cellCurve(const SimState& s)
{
    return curveOf(s);
}

double cellOpenVoltage(const CellCurve& c, double soc)
{
    return openVoltageAt(c, soc);
}

PackRatings packRatings(const SimState& s)
{
    using guard::quotient;
    PackRatings p;
    const double series = s.cellsSeries;
    const double parallel = s.cellsParallel;
    p.capacityAh = parallel * s.cellCapacityAh;
    p.resistanceOhm = quotient(series * s.cellResistanceOhm, parallel);
    p.rcResistanceOhm = quotient(series * s.cellR1Ohm, parallel);
    p.rcTimeS = s.cellR1Ohm * s.cellC1Farad;
    p.massKg = series * parallel * s.cellMassKg * (1 + s.packMassOverhead);
    p.cutoffVoltage = series * s.cellCutoffVoltage;
    p.maxCurrentA = s.cellMaxCRate * p.capacityAh;
    return p;
}

double batteryMassInUse(const SimState& s)
{
    return s.batteryPack ? s.cellsSeries * s.cellsParallel * s.cellMassKg * (1 + s.packMassOverhead)
                         : s.batteryMass;
}

double packEnergyWh(const SimState& s)
{
    // The curve's mean over 0 … 100 %, each end held flat beyond the table.
    // The product in the order the tick takes it, so the cells' ledger meets this figure exactly.
    return s.cellsSeries * (s.cellsParallel * s.cellCapacityAh) * voltPercentBetween(cellCurve(s), 0, 100)
        / 100;
}

double secondsAtPower(const SimState& s, double fromSoc, double toSoc, double powerW)
{
    if (!(fromSoc > toSoc) || !(powerW > 0))
        return 0;
    const PackRatings pack = packRatings(s);
    const CellCurve c = cellCurve(s);
    const double r = pack.resistanceOhm + pack.rcResistanceOhm;
    // dt = dQ / I(U_oc(Q)): Simpson's rule over steps of at most 1 % of the charge, so every step lies
    // within one segment of the curve or straddles one corner.
    // At most 10 000 of them, converted only then: a charge pushed far past 100 % (power fed back)
    // lies on the curve's flat end, where longer steps lose nothing.
    const int steps = std::max(2, int(std::min(std::ceil(fromSoc - toSoc), 10000.0)));
    const double h = (fromSoc - toSoc) / steps;
    const auto secondsPerPercent = [&](double soc) {
        const SourceDraw d = drawFromSource(packOpenVoltage(s, c, soc), r, powerW);
        return d.reachable && d.current > 0 ? pack.capacityAh * secondsPerHour / 100 / d.current : -1.0;
    };
    double total = 0;
    for (int k = 0; k < steps; ++k) {
        const double a = fromSoc - k * h;
        const double fa = secondsPerPercent(a);
        const double fm = secondsPerPercent(a - h / 2);
        const double fb = secondsPerPercent(a - h);
        if (fa < 0 || fm < 0 || fb < 0)
            break; // the pack cannot deliver the power from here on
        total += h / 6 * (fa + 4 * fm + fb);
    }
    return std::isfinite(total) ? total : 0;
}

double cutoffStateOfCharge(const SimState& s, double powerW)
{
    const PackRatings pack = packRatings(s);
    const double r = pack.resistanceOhm + pack.rcResistanceOhm;
    const double cutoff = pack.cutoffVoltage;
    if (!(cutoff > 0))
        return 0;
    // U = U_oc − I·R with U·I = P: the terminal voltage is the cut-off where U_oc = U_cut + R·P / U_cut.
    // Below the brown-out's U_oc = 2·√(R·P) the pack delivers nothing, whatever the cut-off.
    const double p = std::max(0.0, powerW);
    const double open = std::max(cutoff + r * p / cutoff, 2 * std::sqrt(r * p));
    return std::isfinite(open) ? socAtOpenVoltage(s, cellCurve(s), open) : 100;
}

void stepBattery(SimState& s)
{
    using guard::Site;
    using guard::storeFinite;
    // Only what the tick needs of packRatings(), with as few divisions as it takes: this runs every
    // tick.
    const double capacityAh = s.cellsParallel * s.cellCapacityAh;
    const double perAh = capacityAh > 0 ? 1 / capacityAh : 0.0; // a pack of no charge is empty
    const double resistance = guard::quotient(s.cellsSeries * s.cellResistanceOhm, s.cellsParallel);
    const double hours = 1 / (secondsPerHour * s.physicsRate); // one tick

    // The pack backs up the tether: it feeds the motors only while the tether cannot, and not at all
    // once it has cut off.
    s.batteryFeeding = (!s.cableConnected || (s.tetherElectric && s.tetherBrownout)) && !s.batteryCutOff;
    const double power = s.batteryFeeding ? motorPowerW(s) : 0.0;

    const CellCurve curve = curveOf(s);
    const double drawnBefore = s.batteryChargeDrawnAh;
    const double socBefore = perAh > 0 ? 100 - 100 * drawnBefore * perAh : 0.0;
    const double open = s.cellsSeries * openVoltageAt(curve, socBefore);
    const SourceDraw d = drawFromSource(open - s.batteryRcVoltage, resistance, power);
    // The cells give what charge they have left and no more: a tick that would draw past it draws
    // the rest, and the pack is spent.
    double current = d.current;
    const double leftAh = capacityAh - drawnBefore;
    const bool spent = current > 0 && !(current * hours < leftAh);
    if (spent)
        current = std::max(0.0, leftAh) / hours;
    // Nor do they take back more than they gave: a motor curve that feeds power back (a negative
    // power) charges a full pack no further.
    s.batteryChargeRefused = !spent && current < 0 && drawnBefore + current * hours < 0;
    if (s.batteryChargeRefused)
        current = -std::max(0.0, drawnBefore) / hours;
    s.batteryBrownout = power > 0 && !d.reachable;
    storeFinite(s.batteryOpenVoltage, open, Site::Battery, s.guardKept);
    storeFinite(s.batteryCurrent, current, Site::Battery, s.guardKept);
    storeFinite(s.batteryVoltage, d.powered ? d.terminalVoltage : 0.0, Site::Battery, s.guardKept);
    // Everything between the open-circuit voltage and the terminals: I²·R and the RC pair.
    storeFinite(s.batteryLoss, (open - s.batteryVoltage) * s.batteryCurrent, Site::Battery, s.guardKept);
    storeFinite(s.batteryCRate, s.batteryCurrent * perAh, Site::Battery, s.guardKept);

    const double drawnAfter
        = spent ? std::max(drawnBefore, capacityAh) : std::max(0.0, drawnBefore + s.batteryCurrent * hours);
    // At most 100 % drawn, so never below 0 (the product may round past it).
    const double socAfter = perAh > 0 ? std::max(0.0, 100 - 100 * drawnAfter * perAh) : 0.0;
    // U_oc·dQ over this tick's charge, exactly along the curve: the cells never give more than the
    // pack's energy from 100 % to 0 %.
    const double cellsWh = socAfter <= socBefore
        ? s.cellsSeries * capacityAh * voltPercentBetween(curve, socAfter, socBefore) / 100
        : -s.cellsSeries * capacityAh * voltPercentBetween(curve, socBefore, socAfter) / 100;
    const double deliveredWh = s.batteryVoltage * s.batteryCurrent * hours;
    storeFinite(s.batteryCellEnergyWh, s.batteryCellEnergyWh + cellsWh, Site::Battery, s.guardKept);
    storeFinite(s.batteryLossWh, s.batteryLossWh + (cellsWh - deliveredWh), Site::Battery, s.guardKept);
    storeFinite(s.batteryChargeDrawnAh, drawnAfter, Site::Battery, s.guardKept);
    storeFinite(s.batteryStateOfCharge, socAfter, Site::Battery, s.guardKept);
    // The cut-off latches, as a pack's protection does: the voltage that recovers at rest does not
    // bring it back.
    s.batteryCutOff = s.batteryCutOff || spent || s.batteryVoltage < s.cellsSeries * s.cellCutoffVoltage;

    // The RC pair over the tick at this tick's current, exactly: it relaxes toward I·R1 with τ = R1·C1
    // (at once without a capacitance).
    if (s.cellR1Ohm > 0) {
        const PackRatings pack = packRatings(s);
        const double keep = pack.rcTimeS > 0 ? std::exp(-1.0 / (s.physicsRate * pack.rcTimeS)) : 0.0;
        storeFinite(s.batteryRcVoltage,
            s.batteryRcVoltage * keep + s.batteryCurrent * pack.rcResistanceOhm * (1 - keep), Site::Battery,
            s.guardKept);
    } else {
        s.batteryRcVoltage = 0;
    }
}

void refillBattery(SimState& s)
{
    s.batteryChargeDrawnAh = 0;
    s.batteryStateOfCharge = 100;
    s.batteryRcVoltage = 0;
    s.batteryCellEnergyWh = 0;
    s.batteryLossWh = 0;
    s.batteryCurrent = 0;
    s.batteryLoss = 0;
    s.batteryCRate = 0;
    s.batteryBrownout = false;
    s.batteryCutOff = false;
    s.batteryChargeRefused = false;
    guard::storeFinite(
        s.batteryOpenVoltage, packOpenVoltage(s, cellCurve(s), 100), guard::Site::Battery, s.guardKept);
    s.batteryVoltage = s.batteryOpenVoltage;
}
