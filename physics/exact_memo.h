#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

// A function's values at arguments that recur. The tilt angle takes a few stepper positions in turn,
// a rate held by its regulator comes back to the same few values, and the catenary's search meets
// the same elements of its step sequence tick after tick: a memo of exact arguments (compared bit
// for bit, one slot per hash of the bits) answers them without the library's call. The values are
// the function's own, so a memo changes no result. Every slot starts as the argument +0, so F's
// value at +0 must be Value {} exactly.
template <class Value, int SlotBits, class F> class ExactMemo {
public:
    Value operator()(double x)
    {
        std::uint64_t key;
        std::memcpy(&key, &x, sizeof key);
        const std::size_t i = std::size_t((key * 0x9E3779B97F4A7C15u) >> (64 - SlotBits));
        if (keys[i] != key) {
            keys[i] = key;
            values[i] = F {}(x);
        }
        return values[i];
    }

private:
    std::array<std::uint64_t, std::size_t(1) << SlotBits> keys {};
    std::array<Value, std::size_t(1) << SlotBits> values {};
};

struct SinCos {
    double sin = 0; // sin(+0)
    double cos = 1; // cos(+0)
};
struct SinCosOf {
    SinCos operator()(double angle) const { return {std::sin(angle), std::cos(angle)}; }
};
struct SinhOf {
    double operator()(double x) const { return std::sinh(x); }
};
using SinCosMemo = ExactMemo<SinCos, 4, SinCosOf>;
using SinhMemo = ExactMemo<double, 4, SinhOf>;
