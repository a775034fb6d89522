#pragma once

#include "ui_mainwindow.h"

#include <QWidget>

#include <type_traits>

namespace testkit {

// A widget of the main window's form found by its object name; a missing one ends the test run. For
// what the catalogues name (inputs, read-outs, the panel's buttons) use named_widgets.h instead.
template <class T> T* formChild(const QWidget& window, const char* name)
{
    T* w = window.findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("the window has no widget %s", name);
    return w;
}

} // namespace testkit

// The main window's form widget `name`, of the class the form gives it, as FORM(w, doubleSpinBox_13):
// the window keeps its form to itself, so tests reach it as a user does, through its widgets.
#define FORM(window, name)                                                                                   \
    (testkit::formChild<std::remove_pointer_t<decltype(Ui_MainWindow::name)>>((window), #name))
