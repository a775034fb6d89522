/*
 * Gathers the plotted values during the flight and draws them at its end. Starting it resolves and
 * checks the columns against a trial flight, each tick then offers a row, and the last step hands
 * the kept rows to the plotting code. The plan pointer doubles as the switch: while it is null,
 * adding and writing do nothing.
 */
#include "plotfile.h"

#include "PlotFile.h"
#include "SampleRing.h"
#include "fields.h"
#include "flight.h"
#include "safefile.h"

#include <algorithm>

QString FlightPlot::start(const RunPlan& runPlan, const Flight& trial, const std::vector<Column>& csvColumns)
{
    if (runPlan.plotPath.isEmpty())
        return {};
    // Only the address is kept, so the plan must outlive this object and stay unchanged.
    plan = &runPlan;
    columns.clear();
    if (runPlan.plotColumns.isEmpty()) {
        for (const Column& c : csvColumns)
            if (c.source != Column::Tick && c.source != Column::Time)
                columns.push_back(c);
    } else {
        // The column resolver reads the plan's CSV list, so a copy carries the plot's names there
        // instead.
        RunPlan chosen = runPlan;
        chosen.columns = runPlan.plotColumns;
        const QString problem = resolveColumns(chosen, trial, columns);
        if (!problem.isEmpty())
            return QString(problem).replace(QLatin1String("--columns"), QLatin1String("--plot-columns"));
    }
    if (columns.empty())
        return QStringLiteral("--plot %1: no columns to plot").arg(fileio::excerpt(runPlan.plotPath));
    if (columns.size() > std::size_t(maxColumns))
        return QStringLiteral("--plot %1: at most %2 columns in one picture, not %3")
            .arg(runPlan.plotPath)
            .arg(maxColumns)
            .arg(columns.size());
    // Before the first row, as for the report: a file that cannot be written is bad input.
    const QString problem = fileio::checkOutput(runPlan.plotPath, runPlan.inputFiles);
    if (!problem.isEmpty())
        return QStringLiteral("--plot %1: cannot write: %2").arg(fileio::excerpt(runPlan.plotPath), problem);
    return {};
}

void FlightPlot::take(const Flight& flight, const SimState& s)
{
    // The count starts at 0, so the first row offered is kept; a stride of 4 keeps rows 0, 4, 8
    // and so on.
    if (offered++ % stride != 0)
        return;
    // When full, the even rows move down into the first half, in ascending order so that none is
    // overwritten before it is copied. The first time, 262144 rows become 131072 and the stride
    // goes from 1 to 2, which keeps the spacing even.
    if (times.size() == maxRows) {
        const std::size_t n = columns.size();
        for (std::size_t i = 0; i < maxRows / 2; ++i) {
            times[i] = times[2 * i];
            std::copy_n(&values[2 * i * n], n, &values[i * n]);
        }
        times.resize(maxRows / 2);
        values.resize(maxRows / 2 * n);
        stride *= 2;
        if ((offered - 1) % stride != 0)
            return;
    }
    times.push_back(double(flight.elapsedMs()) / 1000);
    for (const Column& c : columns)
        values.push_back(columnValue(c, flight, s, plan->units));
}

QString FlightPlot::write() const
{
    if (!plan)
        return {};
    // A ring just large enough for the whole flight; a tick that adds no simulated time (the
    // clock counts whole milliseconds) gives way to the next.
    SampleRing ring(int(columns.size()), times.size());
    for (std::size_t i = 0; i < times.size(); ++i)
        ring.append(times[i], &values[i * columns.size()]);
    QStringList titles;
    for (const Column& c : columns) {
        // A pure number needs no unit in its title.
        const QString unit = plan->units == Units::SI ? columnUnit(c, Units::SI) : QString();
        titles << (unit.isEmpty() || unit == QLatin1String("1")
                ? c.header
                : QStringLiteral("%1, %2").arg(c.header, unit));
    }
    const QString problem = writePlotFile(plan->plotPath, ring, titles, QStringLiteral("time, s"),
        QSize(width, heightPerColumn * int(columns.size())));
    return problem.isEmpty() ? QString() : QStringLiteral("--plot: %1").arg(problem);
}
