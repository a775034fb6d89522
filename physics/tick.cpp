#include "steps.h"

void tick(SimState& s)
{
    solveInertnost(s);
    solveQuadroPosition(s);
    ypravlenieDvizheniem(s);
    if (s.cableConnected)
        postroenieKabelya(s);
}
