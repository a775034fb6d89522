/*
 * Computes the checks from a record alone and keeps no state between calls. The two finiteness
 * checks and the hash walk stateFields() and read each member through its get as a double, while
 * the last three work from matrices or named members. The table's order decides which bad member
 * is named first.
 */
#include "invariants.h"

#include "fields.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace testkit {

bool allFinite(const SimState& s, QString* firstBad)
{
    for (const Field& f : stateFields()) {
        if (f.kind != FieldKind::Double && f.kind != FieldKind::Float)
            continue;
        if (!std::isfinite(f.get(s))) {
            // Written only on failure, so a caller's string keeps its old text when all is finite.
            if (firstBad)
                *firstBad = f.name;
            return false;
        }
    }
    return true;
}

QString firstTurnedNonFinite(const SimState& before, const SimState& after)
{
    for (const Field& f : stateFields()) {
        if (f.kind != FieldKind::Double && f.kind != FieldKind::Float)
            continue;
        if (std::isfinite(f.get(before)) && !std::isfinite(f.get(after)))
            return f.name;
    }
    return {};
}

std::uint64_t stateHash(const SimState& s)
{
    std::uint64_t h = 14695981039346656037ull;
    for (const Field& f : stateFields()) {
        // A float widened to double keeps its bits exactly, so one width serves every kind.
        const double v = f.get(s);
        unsigned char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v);
        for (unsigned char b : bytes) {
            // XOR before multiply is FNV-1a's order; swapping them changes every hash.
            h ^= b;
            h *= 1099511628211ull;
        }
    }
    return h;
}

double gramDrift(const std::array<double, 9>& m, const std::array<double, 9>& m0)
{
    double sum = 0;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            double g = 0, g0 = 0;
            for (int k = 0; k < 3; ++k) {
                // Entry (r, c) is row r dotted with row c: a unit row stretched to 1.1 gives 1.21
                // − 1 = 0.21.
                g += m[3 * r + k] * m[3 * c + k];
                g0 += m0[3 * r + k] * m0[3 * c + k];
            }
            sum += (g - g0) * (g - g0);
        }
    }
    return std::sqrt(sum);
}

double distanceToMastTop(const SimState& s)
{
    const double dx = s.positionX - s.mastBaseX;
    const double dy = s.positionY - s.mastBaseY;
    const double dz = s.positionZ - s.mastHeight;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double groundFloor(const SimState& s)
{
    return std::max({s.fixedMotorRadius, s.tiltMotorRadius, s.bodyRadius / 5});
}

} // namespace testkit
