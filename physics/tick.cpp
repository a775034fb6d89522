/*
 * Advances the record by one tick, each step working in place on what the earlier ones left, so
 * their order matters.
 */
#include "battery.h"
#include "rotor_air.h"
#include "steps.h"
#include "tether_power.h"
#include "wind.h"

void tick(SimState& s)
{
    // The solvers' counters are this tick's own.
    s.catenarySearchSteps = 0;
    s.cableWindIterations = 0;
    s.cableWindIntegrationSteps = 0;
    s.cableWindShapeMisses = 0;
    stepMotors(s);
    if (s.windEnabled)
        stepWind(s);
    if (s.rotorAirflow)
        stepRotorAir(s);
    stepMotion(s);
    // Station hold reads the previous tick's cable pull, as stepCable runs later.
    stepController(s);
    if (s.cableConnected) {
        stepCable(s);
        if (s.tetherElectric)
            stepTetherPower(s);
    }
    if (s.batteryPack)
        stepBattery(s);
}
