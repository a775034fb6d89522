#include "paneldecimals.h"

#include <QString>

#include <cstring>

namespace {

// The double spin boxes whose decimals are not the form's usual 4.
struct Decimals {
    const char* widget;
    int decimals;
};
// clang-format off
const Decimals exceptions[] = {
    {"doubleSpinBox_29", 2}, {"doubleSpinBox_30", 2}, {"doubleSpinBox_31", 2}, // duties
    {"doubleSpinBox_32", 2}, {"doubleSpinBox_33", 2}, {"doubleSpinBox_34", 2},
    {"doubleSpinBox_55", 2}, {"doubleSpinBox_56", 2}, {"doubleSpinBox_57", 2}, // PWM rules
    {"doubleSpinBox_61", 2},
    {"doubleSpinBox_63", 2}, {"doubleSpinBox_64", 2}, {"doubleSpinBox_65", 2}, // drag coefficients
    {"doubleSpinBox_67", 5}, {"doubleSpinBox_77", 5}, {"doubleSpinBox_79", 5}, // cable and mast
    {"doubleSpinBox_96", 5}, {"doubleSpinBox_97", 5}, {"doubleSpinBox_98", 5},
    {"doubleSpinBox_131", 5}, {"doubleSpinBox_132", 5},
    {"doubleSpinBoxSupplyVoltage", 1}, {"doubleSpinBoxResistance", 5}, // the tether window
    {"doubleSpinBoxMinVoltage", 1},
};
// clang-format on
constexpr int usualDecimals = 4;

bool startsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

} // namespace

int startDecimals(const Parameter& row)
{
    if (startsWith(row.widget, "lineEdit"))
        return -1;
    if (!startsWith(row.widget, "doubleSpinBox"))
        return 0;
    for (const Decimals& d : exceptions)
        if (std::strcmp(d.widget, row.widget) == 0)
            return d.decimals;
    return usualDecimals;
}

bool decimalsFollowDutyStep(const Parameter& row)
{
    const QLatin1String name(row.name);
    return name.endsWith(QLatin1String(".dutyTarget")) || name == QLatin1String("escDutyMin")
        || name == QLatin1String("escDutyMax");
}

double roundedToDecimals(double value, int decimals)
{
    // What the box does with a value it is given: it keeps the number its own text shows.
    return QString::number(value, 'f', decimals).toDouble();
}
