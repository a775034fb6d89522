#pragma once

#include <QVector>
#include <QWidget>

#include <QPointF>

class QwtPlot;
class QwtPlotCurve;
class QwtPlotTextLabel;

// Measured points against a fitted curve and the curve in use, with the residuals of the fit in a
// small plot below, on the same horizontal axis. Knows nothing of what is fitted: it draws the
// points and lines it is given.
class FitPlot : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString unit READ unit WRITE setUnit)

public:
    explicit FitPlot(QWidget* parent = nullptr);

    QString title() const { return titleText; }
    void setTitle(const QString& text);
    QString unit() const { return unitText; } // of the values and the residuals, "кг"; names the residuals
    void setUnit(const QString& text);
    void setAxisName(const QString& text); // the horizontal axis, below the residuals

    // Measured points and their residuals (measured − fitted); empty vectors clear them.
    void setMeasured(const QVector<QPointF>& points, const QVector<QPointF>& residuals);
    void setFitted(const QVector<QPointF>& line);  // empty: no fit
    void setCurrent(const QVector<QPointF>& line); // the curve in use now

    QwtPlot* valuePlot() const { return values; }
    QwtPlot* residualPlot() const { return residualsPlot; }
    QwtPlotCurve* measuredCurve() const { return measured; }
    QwtPlotCurve* fittedCurve() const { return fitted; }
    QwtPlotCurve* currentCurve() const { return current; }
    QwtPlotCurve* residualCurve() const { return residuals; }

private:
    void replotBoth();

    QString titleText, unitText;
    QwtPlot* values;
    QwtPlot* residualsPlot;
    QwtPlotCurve *measured, *fitted, *current, *residuals;
    QwtPlotTextLabel* residualName;
};
