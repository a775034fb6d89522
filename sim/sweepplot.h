#pragma once

#include "sweep.h"

#include <QString>

// A sweep's --plot with the window's plotting code, 900 × 500 pixels.
QString drawSweepPlot(const QString& path, const SweepCurves& curves);
