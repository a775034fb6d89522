#include "InputWiring.h"

#include "inputs.h"

#include <QCheckBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

QWidget* inputWidget(const QWidget& form, const Input& input)
{
    QWidget* w = form.findChild<QWidget*>(QLatin1String(input.widget));
    // A tool window is a child of the window that opened it, with inputs of its own.
    return w && w->window() == form.window() ? w : nullptr;
}

void connectInputs(QWidget& form, std::function<void(const Input&, double)> entered)
{
    for (const Input& input : inputCatalogue()) {
        QWidget* w = inputWidget(form, input);
        if (!w)
            continue;
        const Input* row = &input;
        const auto enter = [entered, row](double v) { entered(*row, v); };
        switch (input.kind) {
        case InputWidget::Box:
            QObject::connect(static_cast<QDoubleSpinBox*>(w),
                QOverload<double>::of(&QDoubleSpinBox::valueChanged), &form, enter);
            break;
        case InputWidget::Whole:
            QObject::connect(
                static_cast<QSpinBox*>(w), QOverload<int>::of(&QSpinBox::valueChanged), &form, enter);
            break;
        case InputWidget::Dial:
            QObject::connect(static_cast<QDial*>(w), &QDial::valueChanged, &form, enter);
            break;
        case InputWidget::Text:
            QObject::connect(static_cast<QLineEdit*>(w), &QLineEdit::textChanged, &form,
                [enter](const QString& text) { enter(text.toDouble()); });
            break;
        case InputWidget::Switch:
            QObject::connect(static_cast<QCheckBox*>(w), &QCheckBox::clicked, &form, enter);
            break;
        }
    }
}
