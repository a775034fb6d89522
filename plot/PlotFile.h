#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class SampleRing;

// Draws every channel of `ring` against time as a column of plots, one per channel, titled by
// `titles`, the time axis by `timeTitle`, into `path`: a PNG or an SVG image chosen by the file's
// suffix, `size` pixels large.
// Needs a QApplication (the offscreen platform will do). The file is written to a temporary
// name and renamed into place. Returns an empty string or the problem, naming the file.
QString writePlotFile(const QString& path, const SampleRing& ring, const QStringList& titles,
    const QString& timeTitle, QSize size);
