#pragma once

#include <cmath>

// A source of voltage E behind a resistance R, feeding a load that draws the power P at its
// terminals: P = (E − I·R)·I, so R·I² − E·I + P = 0, whose smaller root is the operating point.
// Past 4·R·P = E² no current delivers P. The tether (supply and cable) and the battery pack (open
// circuit voltage and internal resistance) are both such a source.
struct SourceDraw {
    double current = 0;         // A (negative: power fed back)
    double terminalVoltage = 0; // V, E − I·R
    double loss = 0;            // W, I²·R
    bool reachable = false;     // some current delivers P (4·R·P ≤ E²)
    bool powered = false;       // finite inputs, E > 0 and R ≥ 0; otherwise all of the above are 0
};

// `sourceVoltage` E in V, `resistance` R in Ω (0 or more), `power` P in W. When P cannot be
// delivered, the figures are those of the most the source can deliver (I = E / 2R, U = E / 2). A
// source of no voltage, or inputs that are not finite, give no current (and reach nothing). Inline:
// the battery pack solves it every tick.
inline SourceDraw drawFromSource(double sourceVoltage, double resistance, double power)
{
    SourceDraw d;
    const double e = sourceVoltage;
    const double r = resistance;
    if (!std::isfinite(e) || !std::isfinite(r) || !std::isfinite(power) || !(e > 0) || r < 0)
        return d;
    d.powered = true;
    const double discriminant = e * e - 4 * r * power;
    d.reachable = discriminant >= 0;
    // I = 2P / (E + √(E² − 4RP)): the smaller root without the cancellation of E − √(…) when RP ≪ E².
    d.current = d.reachable ? 2 * power / (e + std::sqrt(discriminant)) : e / (2 * r);
    d.terminalVoltage = e - d.current * r;
    d.loss = d.current * d.current * r;
    return d;
}
