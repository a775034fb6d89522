/*
 * Sets up a form's input widgets from the input catalogue and connects them all to one callback.
 * Both loops go through the whole catalogue and skip the rows whose widget is not in the form's
 * own window, so one catalogue serves several windows. The callback gets the catalogue row along
 * with the value, which tells it what was changed.
 */
#include "InputWiring.h"

#include "fields.h"
#include "inputs.h"
#include "parameterset.h"

#include <QCheckBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

// Null means that the row has no widget in this form's window, which the loops below treat as
// normal.
QWidget* inputWidget(const QWidget& form, const Input& input)
{
    // An empty name would find any unnamed child.
    if (!*input.widget)
        return nullptr;
    QWidget* w = form.findChild<QWidget*>(QLatin1String(input.widget));
    // A tool window is a child of the window that opened it, with inputs of its own.
    return w && w->window() == form.window() ? w : nullptr;
}

namespace {

// The widget as the class the catalogue names; a form that disagrees fails the connection, which
// Qt reports, rather than calling into the wrong class.
template <class T> T* as(QWidget* w, [[maybe_unused]] const Input& input) // named only by the assertion
{
    T* typed = qobject_cast<T*>(w);
    Q_ASSERT_X(typed, "connectInputs", input.widget);
    return typed;
}

} // namespace

void connectInputs(QWidget& form, EnterInput entered)
{
    for (const Input& input : inputCatalogue()) {
        QWidget* w = inputWidget(form, input);
        if (!w)
            continue;
        // The connection outlives this loop, so the lambda keeps the row's address; the
        // catalogue's rows must stay in place as long as the form is connected.
        const Input* row = &input;
        const auto enter = [entered, row](double v) { entered(*row, v); };
        switch (input.kind) {
        case InputWidget::Box:
            QObject::connect(as<QDoubleSpinBox>(w, input),
                QOverload<double>::of(&QDoubleSpinBox::valueChanged), &form, enter);
            break;
        case InputWidget::Whole:
            QObject::connect(
                as<QSpinBox>(w, input), QOverload<int>::of(&QSpinBox::valueChanged), &form, enter);
            break;
        case InputWidget::Dial:
            QObject::connect(as<QDial>(w, input), &QDial::valueChanged, &form, enter);
            break;
        case InputWidget::Text:
            // Text that does not parse as a number, an empty field included, is entered as 0.
            QObject::connect(as<QLineEdit>(w, input), &QLineEdit::textChanged, &form,
                [enter](const QString& text) { enter(text.toDouble()); });
            break;
        case InputWidget::Switch:
            // clicked comes only from the user, unlike valueChanged, so setChecked in code enters
            // nothing. The bool arrives as 1 or 0.
            QObject::connect(as<QCheckBox>(w, input), &QCheckBox::clicked, &form, enter);
            break;
        }
    }
}

void shapeInputs(QWidget& form)
{
    // A default-constructed state supplies the start values, so they are stated once, in SimState.
    const SimState start;
    for (const Input& input : inputCatalogue()) {
        QWidget* w = inputWidget(form, input);
        if (!w)
            continue;
        const Field* field = findField(QLatin1String(input.name));
        Q_ASSERT_X(field, "shapeInputs", input.name);
        // The state holds SI units and the panel its own: 0.25 with a panelPerSi of 1000 is shown
        // as 250.
        const double value = field->get(start) * input.panelPerSi;
        switch (input.kind) {
        case InputWidget::Box: {
            auto* box = as<QDoubleSpinBox>(w, input);
            // Decimals come first because the box rounds its range and value to them; the range
            // precedes the value, which would otherwise be clamped to the old limits.
            box->setDecimals(input.decimals);
            box->setRange(input.minimum, input.maximum);
            box->setValue(value);
            break;
        }
        case InputWidget::Whole: {
            auto* box = as<QSpinBox>(w, input);
            box->setRange(int(input.minimum), int(input.maximum));
            box->setValue(int(value));
            break;
        }
        case InputWidget::Switch:
            as<QCheckBox>(w, input)->setChecked(value != 0);
            break;
        // These keep the range and text the form gives them.
        case InputWidget::Dial:
        case InputWidget::Text:
            break;
        }
    }
}

QString refusedInputMessage(const Input& input, double panelValue)
{
    // Empty parts are left out, so a row without a group reads «page» / «label» with no empty
    // quotes between.
    QStringList where;
    for (const char* part : {input.page, input.group, input.label})
        if (*part)
            where << QStringLiteral("«%1»").arg(QString::fromUtf8(part));
    // The limits shown are those of acceptedRange, which need not be the widget's own minimum and
    // maximum.
    const AcceptedRange range = acceptedRange(input);
    const auto number = [](double v) { return valueText(v, InputKind::Number); };
    return QStringLiteral(
        "%1: %2 вне допустимого диапазона %3 … %4 — значение не принято, полёт идёт с прежним")
        .arg(where.join(QStringLiteral(" / ")), number(panelValue), number(range.lowest),
            number(range.highest));
}
