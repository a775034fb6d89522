#pragma once

#include "sweep.h"

// A sweep's --plot with the window's plotting code, 900 × 500 pixels.
QString drawSweepPlot(const SweepCurves& curves);
