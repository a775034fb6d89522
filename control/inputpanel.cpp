#include "inputpanel.h"

#include "fields.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double escResponseMsAtStart = 50; // ms, "Приемистость ESC, мс:" as the form starts

// The duty boxes first, then the ESC limits, as the window sets their decimals.
std::vector<const Input*> followingTheDutyStep()
{
    std::vector<const Input*> rows;
    for (const Input& row : inputCatalogue())
        if (row.coupling == InputCoupling::Duty)
            rows.push_back(&row);
    for (const Input& row : inputCatalogue())
        if (row.decimalsFollowDutyStep() && row.coupling != InputCoupling::Duty)
            rows.push_back(&row);
    return rows;
}

// The inputs whose box shows a member of the record, in panel units: the members a binding may
// write besides its own.
struct ShownMember {
    const Input* box;
    const Field* member;
};
const std::vector<ShownMember>& shownMembers()
{
    static const std::vector<ShownMember> rows = [] {
        std::vector<ShownMember> found;
        for (const Input& input : inputCatalogue())
            if (const Field* field = findField(QLatin1String(input.name)))
                found.push_back({&input, field});
        return found;
    }();
    return rows;
}

} // namespace

InputPanel::InputPanel()
    : boxes(startBoxes())
{ }

// The form starts with every bound widget at the record's start value, in the panel's units. The
// same for every panel, so made once: every flight and sweep case starts from a copy.
const std::vector<InputPanel::Box>& InputPanel::startBoxes()
{
    static const std::vector<Box> atStart = [] {
        const SimState start;
        std::vector<Box> made;
        made.reserve(inputCatalogue().size());
        for (const Input& input : inputCatalogue()) {
            const QLatin1String name(input.name);
            double v = 0;
            if (name == QLatin1String("escResponseMs"))
                v = escResponseMsAtStart;
            else if (name == QLatin1String("rodThickness"))
                v = std::round(start.rodThickness * 1000); // mm
            else
                v = siValue(*findField(name), start) * input.panelPerSi;
            made.push_back({v, input.decimals, input.minimum, input.maximum, input.minimum, input.maximum});
        }
        return made;
    }();
    return atStart;
}

std::pair<double, double> InputPanel::range(const Input& input) const
{
    const Box& box = boxes[index(input)];
    return {box.minimum, box.maximum};
}

std::pair<double, double> InputPanel::accepted(const Input& input) const
{
    const auto [lowest, highest] = range(input);
    const AcceptedRange taken = acceptedRange(input);
    return {std::max(lowest, taken.lowest), std::min(highest, taken.highest)};
}

double InputPanel::asTheWidgetHoldsIt(const Input& input, double panelValue) const
{
    if (input.kind != InputWidget::Box)
        return panelValue;
    const Box& box = boxes[index(input)];
    return std::clamp(roundedToDecimals(panelValue, box.decimals), box.minimum, box.maximum);
}

bool InputPanel::refuses(const Input& input, double panelValue) const
{
    if (!std::isfinite(panelValue))
        return true;
    switch (inputKind(input)) {
    case InputKind::Switch: // a check box is on or off
        return panelValue != 0 && panelValue != 1;
    case InputKind::Integer:
        if (panelValue != std::trunc(panelValue))
            return true;
        break;
    case InputKind::Number:
        break;
    }
    return !acceptedRange(input).contains(asTheWidgetHoldsIt(input, panelValue));
}

bool InputPanel::set(const Input& input, double panelValue, SimState& s, std::vector<BoxMove>* moves)
{
    if (refuses(input, panelValue))
        return false;
    return take(input, asTheWidgetHoldsIt(input, panelValue), s, moves);
}

bool InputPanel::take(const Input& input, double v, SimState& s, std::vector<BoxMove>* moves)
{
    // The ESC response is then not recomputed from limits moved since, the craft not moved to the
    // mast again.
    if (v == value(input))
        return false;
    const std::vector<ShownMember>& shown = shownMembers();
    std::vector<double> before;
    before.reserve(shown.size());
    for (const ShownMember& row : shown)
        before.push_back(row.member->get(s));
    input.apply(s, v);
    hold(input, v);
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i].box != &input && shown[i].member->get(s) != before[i])
            follow(*shown[i].box, siValue(*shown[i].member, s) * shown[i].box->panelPerSi, moves);
    switch (input.coupling) {
    case InputCoupling::EscMinimum:
    case InputCoupling::EscMaximum: {
        const BoxMove::What what
            = input.coupling == InputCoupling::EscMinimum ? BoxMove::Minimum : BoxMove::Maximum;
        for (const Input& row : inputCatalogue())
            if (row.coupling == InputCoupling::Duty)
                move(row, what, v, s, moves);
        break;
    }
    case InputCoupling::DutyStep:
        for (const Input* row : followingTheDutyStep())
            move(*row, BoxMove::Decimals, dutyDecimals(v), s, moves);
        break;
    default:
        break;
    }
    return true;
}

// As QDoubleSpinBox::setMinimum, setMaximum and setDecimals: a limit is rounded to the decimals
// and the other limit pushed along if they would cross; new decimals round both given limits anew.
// The value is then bounded to the new range, and new decimals round it as well; each change is
// reported, so the box's binding runs with it.
void InputPanel::move(
    const Input& row, BoxMove::What what, double to, SimState& s, std::vector<BoxMove>* moves)
{
    if (moves)
        moves->push_back({&row, what, to});
    Box& box = boxes[index(row)];
    switch (what) {
    case BoxMove::Minimum:
        box.givenMinimum = to;
        box.minimum = roundedToDecimals(to, box.decimals);
        box.maximum = std::max(box.maximum, box.minimum);
        break;
    case BoxMove::Maximum:
        box.givenMaximum = to;
        box.maximum = roundedToDecimals(to, box.decimals);
        box.minimum = std::min(box.minimum, box.maximum);
        break;
    case BoxMove::Decimals:
        box.decimals = int(to);
        box.minimum = roundedToDecimals(box.givenMinimum, box.decimals);
        box.maximum = std::max(box.minimum, roundedToDecimals(box.givenMaximum, box.decimals));
        break;
    case BoxMove::Value: // follow() makes this one: the value alone, no binding
        return;
    }
    take(row, std::clamp(box.value, box.minimum, box.maximum), s, moves);
    if (what == BoxMove::Decimals) {
        const Box& now = boxes[index(row)];
        take(row, std::clamp(roundedToDecimals(now.value, now.decimals), now.minimum, now.maximum), s, moves);
    }
}

// The box takes the value quietly, rounded and bounded as it shows it.
void InputPanel::follow(const Input& row, double panelValue, std::vector<BoxMove>* moves)
{
    const double shownValue = asTheWidgetHoldsIt(row, panelValue);
    hold(row, shownValue);
    if (moves)
        moves->push_back({&row, BoxMove::Value, shownValue});
}
