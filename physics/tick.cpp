#include "steps.h"

void tick(SimState& s)
{
    stepMotors(s);
    stepMotion(s);
    stepController(s);
    if (s.cableConnected)
        stepCable(s);
}
