/*
 * Pairs labels[i] with the points in xy[i], so xy needs an entry for every label, and hands the
 * curves to writeCurvesPlotFile, returning its answer.
 */
#include "sweepplot.h"

#include "CurvesPlotFile.h"

QString drawSweepPlot(const QString& path, const SweepCurves& curves)
{
    std::vector<PlotCurve> lines;
    for (int i = 0; i < curves.labels.size(); ++i) {
        PlotCurve line {curves.labels[i], {}};
        for (const auto& [x, y] : curves.xy[std::size_t(i)])
            line.points.emplace_back(x, y);
        lines.push_back(std::move(line));
    }
    return writeCurvesPlotFile(path, curves.xName, curves.yName, lines, QSize(900, 500));
}
