#pragma once

#include <QElapsedTimer>
#include <QString>

#include <string>

// The runner's one progress line on standard error, for a flight and a sweep alike: what is done,
// the share of the work and the wall time left at the pace so far ("simulated 12.0 s, 40 %,
// 00:12 left", "sweep: 37 of 240 cases, 15 %, 01:12 left", hours from an hour on). Redrawn at most ten times
// a second, erased at the end; never on standard output.
class ProgressLine {
public:
    explicit ProgressLine(bool shown);
    ~ProgressLine() { erase(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Whether a redraw is due: shown, and a tenth of a second since the last one.
    bool due() const;
    // Draws the line: `done` in words, `share` of the work done, 0 … 1.
    void draw(const QString& done, double share);
    void erase();

private:
    bool shown;
    QElapsedTimer wall;
    long long lastDrawnMs = -1000;
    std::size_t drawnLength = 0;
};
