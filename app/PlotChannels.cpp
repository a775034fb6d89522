/*
 * Turns snapshots of the simulation state into the numbers the plots draw. A fixed table gives
 * each quantity a title and a function that reads it from a snapshot, and the position in that
 * table is the channel number used everywhere else. PlotHistory::record runs the whole table over
 * one snapshot, asks PlotClock for the time and appends both to the ring. The clock keeps state
 * between calls, so snapshots must arrive in flight order.
 */
#include "PlotChannels.h"

#include "constants.h"

#include <cmath>

namespace {

// The velocity members are distances per tick, so ticks per second times the member gives m/s:
// 0.02 m a tick at 100 ticks per second is 2 m/s.
double rate(const SimState& s)
{
    return double(s.physicsRate);
}

// One plain function per motor, because PlotChannel::value is a bare function pointer and cannot
// carry a captured motor index.
template <int Motor> double duty(const SimState& s)
{
    return s.motors[Motor].duty;
}

} // namespace

// Built on the first call and constant afterwards. A set-point's last field must repeat the title
// of its channel exactly, since setPointOf matches the text.
const std::vector<PlotChannel>& plotChannels()
{
    // clang-format off
    static const std::vector<PlotChannel> channels {
        {"H, м",            [](const SimState& s) { return s.positionZ; }, true},
        {"ϑX, м/с",         [](const SimState& s) { return rate(s) * s.bodyVelocityX; }, false},
        {"ϑY, м/с",         [](const SimState& s) { return rate(s) * s.bodyVelocityY; }, false},
        {"ϑZ, м/с",         [](const SimState& s) { return rate(s) * s.bodyVelocityZ; }, false},
        {"Курс ∠k, °",      [](const SimState& s) { return s.headingDeg; }, false},
        {"Тангаж ∠α, °",    [](const SimState& s) { return s.pitchDeg; }, false},
        {"Крен ∠β, °",      [](const SimState& s) { return s.rollDeg; }, false},
        {"Мощность, Вт",    [](const SimState& s) { return s.powerAverage; }, true},
        {"A, Втч",          [](const SimState& s) { return s.energyTotalWh; }, false},
        {"Тa, Н",           [](const SimState& s) { return s.cableTension; }, false},
        {"ШИМ tk1",         duty<TK1>, false},
        {"ШИМ tk2",         duty<TK2>, false},
        {"ШИМ тс11",        duty<TS11>, false},
        {"ШИМ тс12",        duty<TS12>, false},
        {"ШИМ тс21",        duty<TS21>, false},
        {"ШИМ тс22",        duty<TS22>, false},
        {"Наклон tk, °",    [](const SimState& s) { return s.tiltAngle * constants::degPerRad; }, false},
        // The battery pack (0 while it is off)
        {"Uакб, В",         [](const SimState& s) { return s.batteryPack ? s.batteryVoltage : 0.0; }, false},
        {"Iакб, А",         [](const SimState& s) { return s.batteryPack ? s.batteryCurrent : 0.0; }, false},
        {"Заряд АКБ, %",    [](const SimState& s) { return s.batteryPack ? s.batteryStateOfCharge : 0.0; }, false},
        // The wind at the craft, its airspeed and its distance from the hold point (0 while off)
        {"Ветер, м/с",      [](const SimState& s) { return s.windEnabled ? std::sqrt(s.windX * s.windX + s.windY * s.windY + s.windZ * s.windZ) : 0.0; }, false},
        {"Возд. скорость, м/с", [](const SimState& s) { return s.windEnabled ? s.airspeed : 0.0; }, false},
        {"Отклонение от точки, м", [](const SimState& s) { return s.positionHold ? s.holdError : 0.0; }, false},
        // The controller's targets, as "H, м:", "ϑ, м/с:" and the dial set them.
        {"Заданная H, м",    [](const SimState& s) { return s.targetHeight; }, false, "H, м"},
        {"Заданная ϑX, м/с", [](const SimState& s) { return rate(s) * s.targetSpeed; }, false, "ϑX, м/с"},
        {"Заданный курс, °", [](const SimState& s) { return s.targetCourseDeg; }, false, "Курс ∠k, °"},
    };
    // clang-format on
    return channels;
}

// Searches for the entry whose drawnOver equals this channel's title: 0 (H) gives 23, 1 (ϑX) gives
// 24, 4 (heading) gives 25.
int setPointOf(int channel)
{
    const std::vector<PlotChannel>& channels = plotChannels();
    for (std::size_t c = 0; c < channels.size(); ++c)
        if (channels[c].drawnOver
            && qstrcmp(channels[c].drawnOver, channels[std::size_t(channel)].title) == 0)
            return int(c);
    return -1;
}

double PlotClock::at(const SimState& s)
{
    const double t = s.flightClockMs / 1000.0;
    // The flight time only falls when it was set back. If it stood at 300 s and now reads 0.5 s,
    // base grows by 300 and the result is 300.5.
    if (t < last)
        base += last;
    last = t;
    return base + t;
}

// Room for 30000 samples: ten minutes at 50 a second.
PlotHistory::PlotHistory()
    : samples(int(plotChannels().size()), 10 * 60 * 50)
    , row(plotChannels().size())
{ }

void PlotHistory::record(const SimState& s)
{
    const std::vector<PlotChannel>& channels = plotChannels();
    for (std::size_t c = 0; c < channels.size(); ++c)
        row[c] = channels[c].value(s);
    // A refresh that finds the same tick as the one before adds nothing.
    samples.append(clock.at(s), row.data());
}
