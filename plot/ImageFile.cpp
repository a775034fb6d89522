/*
 * Encodes an image into memory and hands the finished bytes to fileio::writeDocument(), so a
 * failed encoding never touches the target file. saveImageFile() does the work and reports an
 * ImageProblem, which writeImageFile() turns into a message. The plot helpers prepare and render a
 * QwtPlot for the paint callbacks.
 */
#include "ImageFile.h"

#include "safefile.h"

#include <qwt_plot.h>
#include <qwt_plot_renderer.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QSvgGenerator>

bool isImageFileName(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("png") || suffix == QLatin1String("svg");
}

QString writeImageFile(
    const QString& path, QSize size, const QString& title, const std::function<void(QPainter&)>& paint)
{
    fileio::Problem reason;
    switch (saveImageFile(path, size, title, paint, reason)) {
    case ImageProblem::None:
        return {};
    case ImageProblem::NotEncoded:
        return QStringLiteral("cannot write %1: the image could not be encoded").arg(fileio::excerpt(path));
    case ImageProblem::NotWritten:
        // Leaves the switch for the message below, which carries the reason.
        break;
    }
    return QStringLiteral("cannot write %1: %2").arg(fileio::excerpt(path), reason);
}

ImageProblem saveImageFile(const QString& path, QSize size, const QString& title,
    const std::function<void(QPainter&)>& paint, fileio::Problem& reason)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Any suffix other than svg is encoded as PNG, so callers check the name beforehand.
    if (QFileInfo(path).suffix().toLower() == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(title);
        // Destroyed before the generator at the end of this branch, which completes the SVG in the
        // buffer.
        QPainter painter(&svg);
        paint(painter);
    } else {
        QImage image(size, QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels.
        image.fill(Qt::white);
        {
            // The painter must finish before the image is saved.
            QPainter painter(&image);
            paint(painter);
        }
        if (!image.save(&buffer, "PNG"))
            return ImageProblem::NotEncoded;
    }

    reason = fileio::writeDocument(path, bytes);
    // An empty reason means success.
    return reason.isEmpty() ? ImageProblem::None : ImageProblem::NotWritten;
}

void renderPlot(QPainter& painter, QwtPlot& plot, const QRectF& target)
{
    QwtPlotRenderer renderer;
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardBackground, false);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardCanvasFrame, true);
    renderer.render(&plot, &painter, target);
}

void paintPlotWhite(QwtPlot& plot)
{
    QPalette palette = plot.palette();
    // Window is the role Qt fills a widget's background with, here the area around the canvas.
    palette.setColor(QPalette::Window, Qt::white);
    plot.setPalette(palette);
    plot.setAutoFillBackground(true);
    plot.setCanvasBackground(Qt::white);
}
