// Placeholder steps until the flight physics lands.
#include "steps.h"

void solveInertnost(SimState&) {}
void solveQuadroPosition(SimState&) {}
void ypravlenieDvizheniem(SimState&) {}
void postroenieKabelya(SimState&) {}
