#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QWidget;
struct Input;

// The one loop that wires a form's inputs: every input of the catalogue whose widget `form` holds
// (on the form itself, not on a tool window inside it) is connected by its widget's class, so that
// each new value reaches `entered` in the panel's units: a double spin box's valueChanged(double),
// a spin box's and the dial's valueChanged(int), a line edit's textChanged (read with
// QString::toDouble: a text that is not a number reads 0) and a check box's clicked(bool), so that
// only a click runs a switch's binding. Called after setupUi: the form's start values reach nothing.
// What a window does with an input's new value (MainWindow enters it into its panel of inputs, so
// the tool windows' inputs follow the panel's rule).
using EnterInput = std::function<void(const Input& input, double panelValue)>;
void connectInputs(QWidget& form, EnterInput entered);

// Sets every input widget `form` holds to its row's range and decimals and to the record's start
// value in the row's unit. A tool window calls it after setupUi and before connectInputs, so its
// form need not repeat them; the main form keeps its own.
void shapeInputs(QWidget& form);

// The widget of `input` on `form`, or nullptr when the form does not hold it.
QWidget* inputWidget(const QWidget& form, const Input& input);

// The status bar's warning for a value the panel refuses: the input by its page, group and label,
// what was typed and the range the flight takes.
QString refusedInputMessage(const Input& input, double panelValue);

// The child named `name` (control/toolwidgets.h) of a tool window's form, found once when the window
// is built. A form renamed under its code stops the program there, rather than leaving a null pointer.
template <class T> T* formWidget(const QWidget& form, const char* name)
{
    T* w = form.findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("%s has no %s named %s", qPrintable(form.objectName()), T::staticMetaObject.className(), name);
    return w;
}
