#include "telemetry.h"

#include "battery.h"
#include "guards.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int msPerDay = 24 * 60 * 60 * 1000;
}

int updateBattery(SimState& s, int barValue)
{
    // The pack counts its own charge; the specified tank is the energy used over its capacity.
    double charge = s.batteryStateOfCharge;
    if (!s.batteryPack) {
        const double capacity = capacityWh(s);
        if (capacity == 0 || !std::isfinite(capacity)) {
            guard::countKept(guard::Site::Motion, s.guardKept); // no charge to show: the bar keeps its value
            return -1;
        }
        charge = 100 - s.energyTotalWh * 100 / capacity;
    }
    // Truncation toward zero: a charge just below 0 still counts as 0 %. Decided in
    // double, so NaN and values far outside int never reach the conversion.
    if (!(charge > -1))
        return -1;
    const int percent = int(std::min(charge, 1e9));

    if (percent < barValue && percent < 100) {
        const double elapsedMs = s.flightTime.msecsSinceStartOfDay();
        const double estimateMs = elapsedMs * 100 / (100 - percent);
        // A day or more is no time of day: the invalid time shows as an empty text.
        s.flightTimeEstimate
            = estimateMs < msPerDay ? QTime::fromMSecsSinceStartOfDay(int(estimateMs)) : QTime();
    }
    return std::min(percent, 100);
}

QString batteryFormat(const SimState& s)
{
    // A few metres back from the start are "0.000 км", not "-0.000 км".
    QString km = QString::number(s.travelX / 1000, 'f', 3);
    if (km.toDouble() == 0)
        km = QString::number(0.0, 'f', 3);
    const double capacity = s.batteryPack ? packEnergyWh(s) : capacityWh(s);
    return QStringLiteral("АКБ: %p% (") + QString::number(capacity, 'f', 0) + QStringLiteral("Втч) | ")
        + s.flightTimeEstimate.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(" время | ") + km
        + QStringLiteral(" км");
}
