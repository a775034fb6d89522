#include "inputpanel.h"

#include "fields.h"

namespace {

constexpr double escResponseMsAtStart = 50; // ms, "Приемистость ESC, мс:" as the form starts

} // namespace

InputPanel::InputPanel()
{
    // The form starts with every bound widget at the record's start value, in the panel's units.
    const SimState start;
    for (const Input& input : inputCatalogue()) {
        const QLatin1String name(input.name);
        if (name == QLatin1String("escResponseMs"))
            values.push_back(escResponseMsAtStart);
        else if (name == QLatin1String("rodThickness"))
            values.push_back(std::round(start.rodThickness * 1000)); // mm
        else
            values.push_back(siValue(*findField(name), start));
    }
}

std::pair<double, double> InputPanel::range(const Input& input, const SimState& s) const
{
    if (input.coupling == InputCoupling::Duty)
        return {s.escDutyMin, s.escDutyMax};
    return {input.minimum, input.maximum};
}

int InputPanel::decimals(const Input& input, const SimState& s) const
{
    return dutyStepEdited && input.decimalsFollowDutyStep() ? dutyDecimals(s.dutyStep) : input.decimals;
}

bool InputPanel::set(const Input& input, double panelValue, SimState& s)
{
    if (!std::isfinite(panelValue))
        return false;
    const int shown = decimals(input, s);
    const double v = shown > 0 ? roundedToDecimals(panelValue, shown) : panelValue;
    // The ESC response is then not recomputed from limits moved since, the craft not moved to the
    // mast again.
    if (v == value(input))
        return false;
    input.apply(s, v);
    hold(input, v);
    if (input.coupling == InputCoupling::DutyStep)
        dutyStepEdited = true;
    return true;
}
