#include "PanelSets.h"

#include "BatteryWindow.h"
#include "FileReasons.h"
#include "batterycurve.h"
#include "fields.h"
#include "inputs.h"
#include "panelwidgets.h"
#include "safefile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

#include <cmath>

namespace {

// nullptr for an input whose window does not exist (yet): it is then no input of this panel.
QWidget* widgetOf(const QWidget& window, const Input& p)
{
    return window.findChild<QWidget*>(QLatin1String(p.widget));
}

QComboBox* rateBox(const QWidget& window)
{
    return window.findChild<QComboBox*>(QLatin1String(panelwidget::physicsRate));
}

double widgetValue(const QWidget& window, const Input& p)
{
    QWidget* w = widgetOf(window, p);
    if (auto* box = qobject_cast<QDoubleSpinBox*>(w))
        return box->value();
    if (auto* box = qobject_cast<QSpinBox*>(w))
        return box->value();
    if (auto* dial = qobject_cast<QDial*>(w))
        return dial->value();
    if (auto* check = qobject_cast<QCheckBox*>(w))
        return check->isChecked();
    // A coefficient: what its binding stored, which is 0 for a text that is not a number.
    return qobject_cast<QLineEdit*>(w)->text().toDouble();
}

double panelValue(const QWidget& window, const Input& p, const SimState& record)
{
    // A value the flight refused (a text that is not finite, a negative cable length) was never
    // entered: the set holds the record's.
    const double v = widgetValue(window, p);
    const Field* member = findField(QLatin1String(p.name)); // none for the ESC response, never refused
    if (!member || (std::isfinite(v) && acceptedRange(p).contains(v)))
        return v;
    return siValue(*member, record) * p.panelPerSi;
}

QString number(double v)
{
    return valueText(v, InputKind::Number);
}

QString valueRefusal(const QString& text, ValueProblem problem)
{
    switch (problem) {
    case ValueProblem::NotANumber:
        return QStringLiteral("«%1» — не число").arg(fileio::excerpt(text));
    case ValueProblem::NotWhole:
        return QStringLiteral("«%1» — не целое число").arg(fileio::excerpt(text));
    case ValueProblem::NotASwitch:
        return QStringLiteral("«%1» — не true, false, 1 или 0").arg(fileio::excerpt(text));
    case ValueProblem::None:
        break;
    }
    return {};
}

} // namespace

std::vector<SetLine> panelParameterSet(const QWidget& window, const SimState& record)
{
    std::vector<SetLine> set {{physicsRateName, rateBox(window)->currentText(), 0}};
    // Ahead of the rows, so that the chemistry row after it keeps the choice made.
    const auto* battery = window.findChild<BatteryWindow*>();
    if (battery && !battery->curveFile().isEmpty())
        set.push_back({batteryCurveName, battery->curveFile(), 0});
    for (const Input* p : setOrder()) {
        if (widgetOf(window, *p))
            set.push_back(
                {QLatin1String(p->name), valueText(panelValue(window, *p, record), inputKind(*p)), 0});
    }
    return set;
}

bool checkParameterSet(
    const QWidget& window, InputPanel panel, const std::vector<SetLine>& set, SetRefusal& refusal)
{
    // The lines are entered into the copy of the panel as they will be into the widgets, so that
    // each meets the range an earlier line of the set leaves (the ESC limits and the duty step move
    // the duty boxes'); its bindings write a record nobody reads.
    SimState scratch;
    for (const SetLine& line : set) {
        refusal.line = line.line;
        if (line.name == physicsRateName) {
            if (rateBox(window)->findText(line.value) < 0) {
                refusal.reason = QStringLiteral("«%1» — такой частоты нет в списке «Physics HZ:»")
                                     .arg(fileio::excerpt(line.value));
                return false;
            }
            continue;
        }
        // The curve file, found from the set's folder, is read whole now: a set that names a bad one
        // is not loaded.
        if (line.name == batteryCurveName) {
            CellTable table;
            const CurveProblem problem = readBatteryCurve(line.value, table);
            if (!problem.isEmpty()) {
                refusal.reason
                    = QStringLiteral("кривая напряжения не прочитана: %1").arg(russianReason(problem));
                return false;
            }
            continue;
        }
        const Input* p = findInput(line.name);
        if (!p || !widgetOf(window, *p)) {
            refusal.reason = QStringLiteral("«%1» — нет такого поля панели").arg(fileio::excerpt(line.name));
            return false;
        }
        double v = 0;
        const ValueProblem problem = parseValue(line.value, inputKind(*p), v);
        if (problem != ValueProblem::None) {
            refusal.reason = valueRefusal(line.value, problem);
            return false;
        }
        const auto [lo, hi] = panel.accepted(*p);
        if (v < lo || v > hi) {
            refusal.reason
                = QStringLiteral("%1 = %2 вне диапазона %3 … %4")
                      .arg(fileio::excerpt(line.name), fileio::excerpt(line.value), number(lo), number(hi));
            return false;
        }
        panel.set(*p, v, scratch);
    }
    refusal = {};
    return true;
}

void enterParameterSet(QWidget& window, const std::vector<SetLine>& set)
{
    for (const SetLine& line : set) {
        if (line.name == physicsRateName) {
            rateBox(window)->setCurrentText(line.value);
            continue;
        }
        if (line.name == batteryCurveName) {
            window.findChild<BatteryWindow*>()->loadCurve(line.value);
            continue;
        }
        const Input& p = *findInput(line.name);
        double v = 0;
        parseValue(line.value, inputKind(p), v);
        QWidget* w = widgetOf(window, p);
        if (auto* box = qobject_cast<QDoubleSpinBox*>(w))
            box->setValue(v);
        else if (auto* box = qobject_cast<QSpinBox*>(w))
            box->setValue(int(v));
        else if (auto* dial = qobject_cast<QDial*>(w))
            dial->setValue(int(v));
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setText(line.value);
        else if (auto* check = qobject_cast<QCheckBox*>(w); check && check->isChecked() != (v != 0))
            check->click();
    }
}
