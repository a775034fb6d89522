#pragma once

#include <QPointF>
#include <QSize>
#include <QString>

#include <vector>

// One line of points through a study, named in the legend ("batteryMass=9").
struct PlotCurve {
    QString label;
    std::vector<QPointF> points; // in the order drawn
};

// Draws `curves` of a value against a varied input, with markers and a legend, into `path`: a
// PNG or an SVG image chosen by the file's suffix, `size` pixels large. Needs a QApplication (the
// offscreen platform will do). The file is written to a temporary name and renamed into place.
// Returns an empty string or the problem, naming the file.
QString writeCurvesPlotFile(const QString& path, const QString& xTitle, const QString& yTitle,
    const std::vector<PlotCurve>& curves, QSize size);
