#pragma once

#include <QString>

#include <cstddef>
#include <vector>

// The values of a range FROM:TO:STEP, as the sweep's --vary and the envelope's grid take it:
// FROM + i·STEP for i = 0, 1, … while it does not pass TO, a billionth of a step beyond counting
// as reaching it (0:1.2:0.1 ends at 1.2 although 1.2 / 0.1 is 11.999999999999998). Each value is
// rounded to the decimals written in FROM and STEP, so 0:1:0.1 gives 0.3 and never
// 0.30000000000000004. A negative STEP counts downwards. An empty string, or the problem: not
// three finite numbers, a STEP of 0 or one leading away from TO, more than `mostValues` values.
// A problem leaves `values` unchanged.
QString rangeValues(const QString& text, std::size_t mostValues, std::vector<double>& values);
