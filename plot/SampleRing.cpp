/*
 * Keeps timestamps and channel values in fixed arrays addressed through one moving start slot, so
 * logical index 0 is the oldest sample wherever it lies. Because append() lets only rising times
 * in, firstAtOrAfter() can search by halves, and columnEnvelope() uses that search to cut out a
 * time window before thinning it.
 */
#include "SampleRing.h"

#include <algorithm>
#include <cmath>

// Both sizes are raised to at least 1. The values are sized from the two members declared before
// them, so the declaration order matters.
SampleRing::SampleRing(int channels, std::size_t capacity)
    : channelCount(std::max(channels, 1))
    , times(std::max<std::size_t>(capacity, 1))
    , values(times.size() * std::size_t(channelCount))
{ }

bool SampleRing::append(double time, const double* sample)
{
    // The count is tested first because newestTime() needs a sample.
    if (!std::isfinite(time) || (count > 0 && time <= newestTime()))
        return false;
    std::size_t at;
    if (count < capacity()) {
        at = slot(count);
        ++count;
    } else {
        // When full with capacity 4 and first 3, the sample goes into slot 3 and first wraps to 0.
        at = first;
        first = slot(1);
    }
    times[at] = time;
    for (int c = 0; c < channelCount; ++c)
        values[std::size_t(c) * capacity() + at] = sample[c];
    return true;
}

void SampleRing::clear()
{
    first = count = 0;
}

std::size_t SampleRing::firstAtOrAfter(double t) const
{
    // Samples before lo are earlier than t; those from hi on are not.
    std::size_t lo = 0, hi = count;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (time(mid) < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

QVector<QPointF> columnEnvelope(const SampleRing& ring, int channel, double from, double to, int columns)
{
    QVector<QPointF> out;
    if (ring.empty() || !(to > from) || columns < 1)
        return out;
    std::size_t begin = ring.firstAtOrAfter(from);
    std::size_t end = ring.firstAtOrAfter(to);
    if (begin > 0)
        --begin;
    if (end < ring.size())
        ++end;
    if (begin >= end)
        return out;

    const std::size_t n = end - begin;
    // Few samples: every one of them.
    if (n <= std::size_t(columns) * 4) {
        out.reserve(int(n));
        for (std::size_t i = begin; i < end; ++i)
            out.append(QPointF(ring.time(i), ring.value(channel, i)));
        return out;
    }

    out.reserve(columns * 4 + 4);
    const double perColumn = (to - from) / columns;
    std::size_t i = begin;
    while (i < end) {
        const double t0 = ring.time(i);
        // floor() puts the neighbour left of the range in column -1 rather than 0.
        const double column = std::floor((t0 - from) / perColumn);
        const double columnEnd = from + (column + 1) * perColumn;
        std::size_t lowest = i, highest = i, last = i;
        for (std::size_t j = i + 1; j < end && ring.time(j) < columnEnd; ++j) {
            const double v = ring.value(channel, j);
            if (v < ring.value(channel, lowest))
                lowest = j;
            if (v > ring.value(channel, highest))
                highest = j;
            last = j;
        }
        // The picks never descend, so equal ones are adjacent and comparing with the previous
        // suffices. A flat column yields two points, a lone sample one.
        std::size_t picks[4] = {i, std::min(lowest, highest), std::max(lowest, highest), last};
        std::size_t previous = end;
        for (std::size_t p : picks) {
            if (p != previous)
                out.append(QPointF(ring.time(p), ring.value(channel, p)));
            previous = p;
        }
        i = last + 1;
    }
    return out;
}
