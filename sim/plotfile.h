#pragma once

#include "output.h"
#include "plan.h"

#include <QStringList>

#include <vector>

class Flight;

// --plot: the flown columns at every tick, drawn against simulated time with the window's
// plotting code once the flight is over, one plot per column, 1200 pixels wide and 200 high each.
class FlightPlot {
public:
    static constexpr int width = 1200, heightPerColumn = 200; // px
    static constexpr int maxColumns = 32;
    // Rows kept at most: beyond, every other row is dropped and from then on only every other
    // tick is taken, so a day-long flight stays in a few tens of megabytes, still hundreds of
    // rows to each of the plot's pixel columns.
    static constexpr std::size_t maxRows = std::size_t(1) << 18;

    // Resolves the columns (--plot-columns, or the CSV's without tick and time) and checks that
    // the file can be written. Returns an empty string or the problem. Does nothing without --plot.
    QString start(const RunPlan& plan, const Flight& trial, const std::vector<Column>& csvColumns);

    // The flight's values now, one per column; `s` its record. Costs a tick nothing without --plot.
    void add(const Flight& flight, const SimState& s)
    {
        if (plan)
            take(flight, s);
    }

    // Draws the file. Returns an empty string or the problem, naming the file.
    QString write() const;

private:
    void take(const Flight& flight, const SimState& s);

    const RunPlan* plan = nullptr;
    std::vector<Column> columns;
    std::vector<double> times;  // s
    std::vector<double> values; // row after row, one value per column
    long long stride = 1;       // ticks between kept rows
    long long offered = 0;      // rows offered to add()
};
