#pragma once

#include <QPointF>
#include <QSize>
#include <QString>

#include <vector>

// Power against airspeed: the feasible trims as a line, each marked speed as a labelled point
// ("best endurance 7 m/s"), and the best range's tangent from the origin drawn when it is marked.
struct PolarMark {
    QString label;
    QPointF point; // m/s, W
};
struct PolarPlotData {
    std::vector<QPointF> feasible; // m/s, W, in speed order
    std::vector<PolarMark> marks;
    bool rangeTangent = false; // the first mark is the best range: draw the origin's line through it
};

// Draws the polar into `path` (.png or .svg), `size` pixels large; needs a QApplication (the
// offscreen platform will do); written to a temporary name and renamed into place. Returns an empty
// string or the problem, naming the file.
QString writePolarPlotFile(const QString& path, const PolarPlotData& data, QSize size);
