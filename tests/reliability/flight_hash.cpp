// Prints the state hash after the scripted flight; built at several optimisation levels so a
// test can compare them.
#include "invariants.h"
#include "scripted_flight.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 10000;
    const SimState s = testkit::scriptedFlight(ticks);
    std::printf("%016llx\n", static_cast<unsigned long long>(testkit::stateHash(s)));
    return 0;
}
