#pragma once

#include <QPointF>
#include <QVector>

#include <cstddef>
#include <vector>

// The last `capacity` samples of several channels on one time axis, oldest first. Appending
// overwrites the oldest sample once the ring is full; nothing is allocated after construction.
// Times must rise: a sample at or before the newest one is refused (see append).
class SampleRing {
public:
    SampleRing(int channels, std::size_t capacity);

    // Adds one sample: `values` holds one value per channel. A time that does not rise above the
    // newest sample's is refused and false returned, so the time axis stays strictly increasing.
    bool append(double time, const double* values);
    void clear();

    int channels() const { return channelCount; }
    std::size_t capacity() const { return times.size(); }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }

    // Sample i, 0 being the oldest.
    double time(std::size_t i) const { return times[slot(i)]; }
    double value(int channel, std::size_t i) const
    {
        return values[std::size_t(channel) * capacity() + slot(i)];
    }
    double newestTime() const { return time(count - 1); }

    // Index of the first sample at or after `t` (size() when none is).
    std::size_t firstAtOrAfter(double t) const;

private:
    std::size_t slot(std::size_t i) const
    {
        const std::size_t s = first + i;
        return s < capacity() ? s : s - capacity();
    }

    int channelCount;
    std::vector<double> times;  // s
    std::vector<double> values; // channel-major: channel c occupies [c · capacity, (c + 1) · capacity)
    std::size_t first = 0;      // slot of the oldest sample
    std::size_t count = 0;
};

// The samples of one channel between `from` and `to` reduced for a plot `columns` pixels wide:
// within each pixel column the first, the lowest, the highest and the last sample, in time order,
// so the drawn line keeps every peak however many samples share a column. A sample on each side
// of the range is kept, so the line runs to the plot's edges.
QVector<QPointF> columnEnvelope(const SampleRing& ring, int channel, double from, double to, int columns);
