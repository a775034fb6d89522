#pragma once

#include "SimState.h"

// The battery pack: cellsSeries × cellsParallel cells, an open-circuit voltage that follows the state
// of charge along a curve, a series resistance and, optionally, one RC pair for the transient sag.
// The motors' electrical power P is drawn at the terminals: P = (U_oc − U_rc − I·R)·I.

// One open-circuit curve: state of charge in % (strictly rising) and one cell's volts (not falling).
struct CellCurve {
    const double* soc;
    const double* volts;
    int points;
};

// Built-in curves, by batteryChemistry: 0 Li-ion NMC (21700 class), 1 LiPo.
CellCurve builtInCurve(int chemistry);
constexpr int builtInChemistries = 2;
constexpr int userChemistry = 2; // batteryChemistry of the user's table

// The curve the pack follows: the chemistry's, or the user's table (the NMC curve while that table
// has fewer than two points).
CellCurve cellCurve(const SimState& s);

// One cell's open-circuit voltage at a state of charge in %, linear between the curve's points and
// held at its ends beyond them.
double cellOpenVoltage(const CellCurve& curve, double socPercent);

// The pack's figures from its inputs.
struct PackRatings {
    double capacityAh = 0;      // P × cellCapacityAh
    double resistanceOhm = 0;   // S × cellResistanceOhm / P
    double rcResistanceOhm = 0; // S × cellR1Ohm / P
    double rcTimeS = 0;         // cellR1Ohm × cellC1Farad, the same for the pack
    double massKg = 0;          // S × P × cellMassKg × (1 + packMassOverhead)
    double cutoffVoltage = 0;   // S × cellCutoffVoltage
    double maxCurrentA = 0;     // cellMaxCRate × capacityAh
};
PackRatings packRatings(const SimState& s);

// kg, what the mass sums for the battery: the pack's mass while batteryPack is on, else batteryMass.
double batteryMassInUse(const SimState& s);

// Wh, the pack's energy from 100 % to 0 % at open circuit: S × P × cellCapacityAh × the curve's mean.
double packEnergyWh(const SimState& s);

// Seconds for the charge to fall from `fromSoc` to `toSoc` (%) at a constant power W drawn at the
// terminals, the RC pair settled (its resistance in series). Stops where the pack can no longer
// deliver the power. 0 when there is nothing to go or no power drawn.
double secondsAtPower(const SimState& s, double fromSoc, double toSoc, double powerW);

// The state of charge (%) at which the terminal voltage at a constant power W meets the cut-off, the
// RC pair settled; 0 when it never does on the curve, 100 when it does at once.
double cutoffStateOfCharge(const SimState& s, double powerW);

// The pack's electrics of one tick, after the motors, the motion and the tether: while the pack feeds
// (the cable is not connected, or the tether's electrics cannot deliver) it supplies the motors'
// power; otherwise it rests. The cells give at most the charge they hold: the state of charge stops
// at 0, and their energy (U_oc·dQ along the curve) at packEnergyWh(). Where the terminal voltage falls
// below the cut-off (a brown-out's included) or the charge is spent, the pack cuts off: from the next
// tick on it gives nothing, and off the cable the motors stop (physics/motors.cpp).
void stepBattery(SimState& s);

// The battery change with the pack on: a full pack, the RC pair at rest, the counters at zero, the
// cut-off undone.
void refillBattery(SimState& s);
