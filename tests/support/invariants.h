#pragma once

#include "SimState.h"

#include <QString>

#include <array>
#include <cstdint>

// Checks and fingerprints of the whole record, shared by the reliability tests, the stress
// program and the fuzz target. They go through the member table, so a member added to the
// record is covered without touching them.
namespace testkit {

// True when every double and float member is finite; otherwise names the first one that is not.
bool allFinite(const SimState& s, QString* firstBad = nullptr);

// The first double or float member that is finite in `before` and not in `after`, or an empty
// string. A test that sets a member to NaN on purpose checks what the tick does with the others.
QString firstTurnedNonFinite(const SimState& before, const SimState& after);

// FNV-1a over the bit pattern of every member, in declaration order: equal hashes mean
// bit-identical records (up to the odds of a 64-bit collision).
std::uint64_t stateHash(const SimState& s);

// Frobenius norm of M·Mᵀ − M₀·M₀ᵀ for row-major 3 × 3 matrices. Turning M by rotations on the
// right leaves M·Mᵀ unchanged, so this measures what rounding has added to the attitude.
double gramDrift(const std::array<double, 9>& m, const std::array<double, 9>& m0);

// Distance from the craft to the top of the mast, m.
double distanceToMastTop(const SimState& s);

// Lowest height the ground lets the craft's centre reach, m.
double groundFloor(const SimState& s);

} // namespace testkit
