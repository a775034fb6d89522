/*
 * Rewrites one line of standard error in place with a carriage return. Callers ask due() before
 * draw(), which does not check the interval itself but does record the time due() measures from.
 */
#include "progress.h"

#include "report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr long long refreshMs = 100;

} // namespace

ProgressLine::ProgressLine(bool show)
    : shown(show)
{
    wall.start();
}

bool ProgressLine::due() const
{
    return shown && wall.elapsed() - lastDrawnMs >= refreshMs;
}

void ProgressLine::draw(const QString& done, double share)
{
    if (!shown)
        return;
    const long long now = wall.elapsed();
    lastDrawnMs = now;
    share = std::clamp(share, 0.0, 1.0);
    QString text = QStringLiteral("%1, %2 %").arg(done).arg(std::floor(share * 100), 0, 'f', 0);
    // No estimate at share 0, which would divide by zero; 12 s at share 0.25 leaves 12 * 0.75 /
    // 0.25 = 36 s.
    if (share > 0)
        text += QStringLiteral(", %1 left").arg(durationText(double(now) / 1000 * (1 - share) / share));
    std::string line = "\r" + text.toStdString();
    // Spaces cover what a longer earlier text left behind: after 20 bytes, a text of 17 gets 3
    // spaces.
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
