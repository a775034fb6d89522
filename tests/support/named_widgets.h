#pragma once

#include "inputs.h"
#include "panelwidgets.h"
#include "readouts.h"
#include "toolwidgets.h"

#include <QString>
#include <QWidget>

// Tests reach the window's widgets as users name what they set and read: an input or a read-out by
// its member's name ("payloadMass", "liftPoly[0]", "motors[1].energyWh"), through the catalogues
// that alone know the form's object names. A name nothing knows ends the test run, saying so.
namespace testkit {

// The object name of the widget the input `name` is typed into.
inline QString inputObjectName(const QString& name)
{
    const Input* row = findInput(name);
    if (!row)
        qFatal("no input is named %s", qPrintable(name));
    return QString::fromLatin1(row->widget);
}

// The object name of the widget that shows the member `name`.
inline QString readoutObjectName(const QString& name)
{
    const Readout* row = findReadout(name);
    if (!row)
        qFatal("no read-out shows %s", qPrintable(name));
    return QString::fromLatin1(row->widget);
}

// For tables that name inputs, read-outs and the panel's other widgets alike: an input's name, a
// read-out's, or one of the object names panelwidgets.h gives (panelwidget::physicsRate).
inline QString panelObjectName(const QString& name)
{
    if (const Input* row = findInput(name))
        return QString::fromLatin1(row->widget);
    if (const Readout* row = findReadout(name))
        return QString::fromLatin1(row->widget);
    namespace pw = panelwidget;
    const char* const others[] = {pw::startStop, pw::setViewPreset, pw::setPosition, pw::getPosition,
        pw::resetLinearVelocity, pw::resetAngularVelocity, pw::replaceBattery, pw::physicsRate, pw::tickRate,
        pw::flightTime, pw::battery, pw::view};
    for (const char* other : others)
        if (name == QLatin1String(other))
            return name;
    for (const char* box : pw::positionBoxes)
        if (name == QLatin1String(box))
            return name;
    qFatal("nothing on the panel is named %s", qPrintable(name));
}

// The child of `window` of class T with that object name; `asked` is what the test called it.
template <class T> T* childNamed(const QWidget& window, const QString& objectName, const QString& asked)
{
    T* w = window.findChild<T*>(objectName);
    if (!w)
        qFatal("the window has no %s for %s (%s)", T::staticMetaObject.className(), qPrintable(asked),
            qPrintable(objectName));
    return w;
}

// The widget the input `name` is typed into, as inputWidget<QDoubleSpinBox>(w, "payloadMass").
template <class T> T* inputWidget(const QWidget& window, const QString& name)
{
    return childNamed<T>(window, inputObjectName(name), name);
}

// The widget that shows the member `name`, as readoutWidget<QDoubleSpinBox>(w, "accelBodyX").
template <class T> T* readoutWidget(const QWidget& window, const QString& name)
{
    return childNamed<T>(window, readoutObjectName(name), name);
}

// The read-only box that shows the input `name` again, as the dial's course beside it.
template <class T> T* mirrorWidget(const QWidget& window, const QString& name)
{
    const Input* row = findInput(name);
    if (!row || row->coupling != InputCoupling::Mirrored)
        qFatal("no box mirrors the input %s", qPrintable(name));
    return childNamed<T>(window, QString::fromLatin1(row->partner), name);
}

// A tool window's widget that is not an input, by its name in toolwidgets.h, as
// toolWidget<QLineEdit>(window, toolwidget::packMass).
template <class T> T* toolWidget(const QWidget& window, const char* name)
{
    return childNamed<T>(window, QString::fromLatin1(name), QString::fromLatin1(name));
}

// Any of the above: see panelObjectName().
template <class T> T* panelWidget(const QWidget& window, const QString& name)
{
    return childNamed<T>(window, panelObjectName(name), name);
}

} // namespace testkit
