#include "battery.h"
#include "steps.h"
#include "tether_power.h"
#include "wind.h"

void tick(SimState& s)
{
    stepMotors(s);
    if (s.windEnabled)
        stepWind(s);
    stepMotion(s);
    stepController(s);
    if (s.cableConnected) {
        stepCable(s);
        if (s.tetherElectric)
            stepTetherPower(s);
    }
    if (s.batteryPack)
        stepBattery(s);
}
