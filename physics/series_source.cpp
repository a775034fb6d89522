#include "series_source.h"

#include <cmath>

SourceDraw drawFromSource(double sourceVoltage, double resistance, double power)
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
