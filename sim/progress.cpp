#include "progress.h"

#include <QString>

#include <cmath>
#include <cstdio>

namespace {

constexpr long long refreshMs = 100;
constexpr long long ticksBetweenLooks = 256; // the wall clock is read once in so many ticks

QString clock(double seconds)
{
    const long long s = std::llround(seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QChar('0'))
        .arg(s % 60, 2, 10, QChar('0'));
}

} // namespace

ProgressLine::ProgressLine(const RunPlan& runPlan, bool show)
    : plan(runPlan)
    , shown(show && (runPlan.countTicks ? runPlan.ticks > 0 : runPlan.seconds > 0))
{
    wall.start();
}

void ProgressLine::update(const Flight& flight)
{
    if (!shown || flight.ticks() % ticksBetweenLooks != 0)
        return;
    const long long now = wall.elapsed();
    if (now - lastDrawnMs < refreshMs)
        return;
    lastDrawnMs = now;
    const double done = plan.countTicks ? double(flight.ticks()) / double(plan.ticks)
                                        : double(flight.elapsedMs()) / 1000 / plan.seconds;
    const double left = done > 0 ? double(now) / 1000 * (1 - done) / done : 0.0;
    const QString text = QStringLiteral("simulated %1 s, %2 %, %3 left")
                             .arg(double(flight.elapsedMs()) / 1000, 0, 'f', 1)
                             .arg(std::floor(std::min(done, 1.0) * 100), 0, 'f', 0)
                             .arg(clock(left));
    std::string line = "\r" + text.toStdString();
    if (line.size() < drawnLength + 1)
        line.append(drawnLength + 1 - line.size(), ' ');
    drawnLength = line.size() - 1;
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

void ProgressLine::erase()
{
    if (drawnLength == 0)
        return;
    std::fputs(("\r" + std::string(drawnLength, ' ') + "\r").c_str(), stderr);
    std::fflush(stderr);
    drawnLength = 0;
}
