#pragma once

#include <QRectF>
#include <QSize>
#include <QString>

#include "safefile.h"

#include <functional>

class QPainter;
class QwtPlot;

// True for the suffixes an image file may have: "png" and "svg", in any case.
bool isImageFileName(const QString& path);

// Paints `size` pixels with `paint` on white into `path`, a PNG or an SVG image chosen by the file's
// suffix (`title` names the SVG). The image is encoded in memory and then written whole, as
// fileio::writeDocument writes: under a temporary name that is renamed into place, so a full disk
// never leaves half an image, or straight into a FIFO or a device. Returns an empty string or the
// problem, naming the file.
QString writeImageFile(
    const QString& path, QSize size, const QString& title, const std::function<void(QPainter&)>& paint);

// The same for a caller that words its own message: `reason` gets the cause when the file could
// not be written.
enum class ImageProblem { None, NotEncoded, NotWritten };
ImageProblem saveImageFile(const QString& path, QSize size, const QString& title,
    const std::function<void(QPainter&)>& paint, fileio::Problem& reason);

// A plot for a file: white behind its canvas and around it, as the image is drawn on white.
void paintPlotWhite(QwtPlot& plot);

// Renders `plot` into `target` with its background and without the canvas frame, as plot files
// show it.
void renderPlot(QPainter& painter, QwtPlot& plot, const QRectF& target);
