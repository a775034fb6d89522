// The control panel form, built onto a plain QMainWindow: every widget's
// kind, range, decimals, step, initial value, flags, cell and label, the
// layouts that hold them, and the set-up order that keeps slots quiet while
// the form is built. The expected values are written out by hand.

#include "ui_mainwindow.h"

#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

namespace {

// Held as doubles because real() and whole() share the same fields; widgets() casts the limits of
// a QSpinBox back to int. Both magnitudes fit there, as 1000000000 is below the int limit of
// 2147483647. A larger constant would overflow in that cast.
constexpr double big = 1000000;        // the usual ± range of a box
constexpr double huge = 1000000000;    // energy read-outs, counts
// Equals the maximum width Qt gives a new widget, so a row that leaves maxWidth alone asserts that
// the form set no limit.
const int unbounded = QWIDGETSIZE_MAX; // no maximum width set

// One widget as the form must build it.
struct Expect {
    // Compared with the class name of the object itself, so a subclass does not pass for its base:
    // a QDoubleSpinBox subclass would fail a "QDoubleSpinBox" row.
    QString kind; // class name
    double minimum = 0, maximum = 0, step = 0;
    int decimals = -1; // -1: not a QDoubleSpinBox
    // Holds a double, a QString or a bool, depending on the helper that made the row. widgets()
    // converts it in the branch for the widget's class, so whole() may store 1650.0 and have it
    // read back as the int 1650.
    QVariant initial;  // value, text or tick state
    // Compared for line edits and for anything derived from QAbstractSpinBox, the QTimeEdit
    // included. Setting it on a row for a check box or push button checks nothing.
    bool readOnly = false;
    QAbstractSpinBox::ButtonSymbols buttons = QAbstractSpinBox::UpDownArrows;
    bool adaptive = false;
    bool enabled = true;
    bool clearButton = false;
    // Compared for each row whatever its class, so an unmentioned limit on the real widget fails
    // the test rather than slipping through.
    int maxWidth = unbounded, minWidth = 0;
    int horizontalPolicy = -1; // -1: not checked

    // Where it sits: a grid cell, or a 1-based place in a row (rowSpan = 0 marks a row).
    QString layout;
    // For a place in a row, `column` carries the 1-based position and `row` is not read. A grid
    // item spans at least one row, which is why rowSpan 0 is free to act as the marker.
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    Qt::Alignment alignment;
    // When it is empty, no neighbour is looked up, so a widget without a label, such as spinBox_4,
    // passes. For check boxes and push buttons it is compared with their own text instead, and
    // there an empty string does assert an empty caption.
    QString label; // the label before it, or a button's own text
    int labelMaxWidth = unbounded;

    // The setters assign and then yield *this through the comma operator, which lets them chain.
    // The reference they return may point into a temporary that dies at the end of the full
    // expression, so a chained result has to be copied into an Expect, not bound to a reference
    // that outlives the statement.
    Expect& ro() { return readOnly = true, *this; }
    Expect& noButtons() { return buttons = QAbstractSpinBox::NoButtons, *this; }
    Expect& plusMinus() { return buttons = QAbstractSpinBox::PlusMinus, *this; }
    Expect& adapt() { return adaptive = true, *this; }
    Expect& disabled() { return enabled = false, *this; }
    Expect& clear() { return clearButton = true, *this; }
    Expect& atMost(int w) { return maxWidth = w, *this; }
    Expect& atLeast(int w) { return minWidth = w, *this; }
    Expect& policy(QSizePolicy::Policy p) { return horizontalPolicy = p, *this; }
    // Coordinates are zero-based, as in QGridLayout, and are those of the cell the item starts in.
    // For example cell(k, 3, 3, 2, 1) covers rows 3 and 4 of column 3.
    Expect& cell(const char* in, int r, int c, int rs = 1, int cs = 1)
    {
        layout = in, row = r, column = c, rowSpan = rs, columnSpan = cs;
        return *this;
    }
    // Counts labels too: with a label first in the row, the widget behind it is at place 2. The
    // alignment is compared even when left out, so the default asserts that the item has none.
    Expect& place(const char* in, int p, Qt::Alignment a = {})
    {
        layout = in, column = p, rowSpan = 0, alignment = a;
        return *this;
    }
    // The label is expected directly to the left in a grid, or one item earlier in a row. Its
    // maximum width is compared as well, so leaving out the second argument asserts an unlimited
    // label.
    Expect& labelled(const QString& text, int labelAtMost = unbounded)
    {
        label = text, labelMaxWidth = labelAtMost;
        return *this;
    }
};

// Sets no flags: the row starts out editable, enabled, with up and down arrows and a fixed step,
// and the chained setters change what differs.
Expect real(double lo, double hi, int dec, double step, double value)
{
    Expect e;
    e.kind = "QDoubleSpinBox", e.minimum = lo, e.maximum = hi, e.decimals = dec, e.step = step;
    e.initial = value;
    return e;
}
// The step is fixed at 1, and `decimals` stays at -1 because the QSpinBox branch of widgets() does
// not read it.
Expect whole(double lo, double hi, double value)
{
    Expect e;
    e.kind = "QSpinBox", e.minimum = lo, e.maximum = hi, e.step = 1, e.initial = value;
    return e;
}
// The range is symmetric around an initial value of 0. The default limit suits most boxes; the
// energy page passes `huge` instead.
Expect readout(int dec, double step, double range = big)
{
    return real(-range, range, dec, step, 0).ro().noButtons();
}
Expect text(const char* kind, const QString& initial)
{
    Expect e;
    e.kind = kind, e.initial = initial;
    return e;
}
// The caption goes into `label`, which for buttons means their own text rather than a QLabel
// beside them.
Expect tick(const QString& caption, bool ticked)
{
    Expect e;
    e.kind = "QCheckBox", e.initial = ticked, e.label = caption;
    return e;
}
Expect button(const QString& caption)
{
    Expect e;
    e.kind = "QPushButton", e.label = caption;
    return e;
}
// For classes that have no branch of their own in widgets(), such as the combo box, dial, progress
// bar and time edit. Their class, enabled state, widths and position are checked there, while
// their ranges and contents are left to the separate tests further down.
Expect other(const char* kind)
{
    Expect e;
    e.kind = kind;
    return e;
}

// The item of `layout` that is the widget or layout called `name`.
int indexOfNamed(const QLayout* layout, const QString& name)
{
    // Looks at the direct items of the layout and does not descend. A widget and a nested layout
    // are both QObjects, so one name comparison serves both; a spacer is neither, gives a null
    // object and is passed over.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        const QObject* object = item->widget() ? static_cast<QObject*>(item->widget()) : item->layout();
        if (object && object->objectName() == name)
            return i;
    }
    // Callers must test for a negative result before passing the index to getItemPosition().
    return -1;
}

} // namespace

// Lets QtTest store an Expect in a data column and QFETCH take it out again. It has to stand at
// global scope after the complete type, hence its place just outside the unnamed namespace.
Q_DECLARE_METATYPE(Expect)

// A window whose slots match some of the form's object names; it notes each call.
class SlotRecorder : public QMainWindow {
    Q_OBJECT

public:
    // Gets one entry per slot call, in call order, so comparing the whole list shows missing
    // calls, repeated calls and a wrong order alike.
    QStringList calls;

public slots:
    // The slot names follow the on_<object name>_<signal> pattern that
    // QMetaObject::connectSlotsByName() looks for, so no connect() is written here. Renaming a
    // slot, or changing its parameter type away from the signal's, silently drops the connection,
    // and setUpOrder() then misses an entry.
    void on_comboBox_currentIndexChanged(int) { calls << "comboBox"; }
    void on_tabWidget_currentChanged(int) { calls << "tabWidget"; }
    void on_doubleSpinBox_13_valueChanged(double) { calls << "doubleSpinBox_13"; }
    void on_lineEdit_7_textChanged(const QString&) { calls << "lineEdit_7"; }
    void on_dial_valueChanged(int) { calls << "dial"; }
};

// QtTest runs initTestCase() first, then the private slots in order of declaration, feeding each
// test from the slot of the same name with _data added. One form is built and shared by all of
// them, so tests must only read it. Those that need to change values, setUpOrder() and dial(),
// work on objects of their own.
class FormTest : public QObject {
    Q_OBJECT

    QMainWindow window;
    // Holds plain pointers to widgets owned by `window`; they are usable once initTestCase() has
    // run setupUi().
    Ui_MainWindow ui;

    // Searches the whole tree below the window, layouts included, and matches type as well as
    // name: asking for a QGridLayout by the name of a QHBoxLayout gives null. It warns with the
    // name that was missing, and each caller must still check the pointer, since a helper that
    // returns a value cannot use QVERIFY.
    template <class T> T* named(const QString& name)
    {
        T* found = window.findChild<T*>(name);
        if (!found)
            qWarning("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
        return found;
    }

private slots:
    void initTestCase() { ui.setupUi(&window); }

    // The trailing underscore keeps the test's name apart from the member `window`.
    void window_()
    {
        QCOMPARE(window.objectName(), QString("MainWindow"));
        QCOMPARE(window.windowTitle(), QString("Vintorel [1.0.6]"));
        // The window is not shown before this point, so the size read is the one set while
        // building, not one adjusted by the window system.
        QCOMPARE(window.size(), QSize(1333, 896));
        QCOMPARE(window.windowModality(), Qt::ApplicationModal);
        QCOMPARE(window.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(window.sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(window.centralWidget()->objectName(), QString("centralWidget"));
        // QCOMPARE wants both sides to have the same type, hence the cast of the grid pointer to
        // its base class.
        QCOMPARE(window.centralWidget()->layout(), static_cast<QLayout*>(ui.gridLayout_6));
        // Searches for children instead of calling menuBar() or statusBar(), because QMainWindow
        // creates those on first access and the check would then find what it had just made.
        QVERIFY(window.findChildren<QMenuBar*>().isEmpty());
        QVERIFY(window.findChildren<QToolBar*>().isEmpty());
        QVERIFY(window.findChildren<QStatusBar*>().isEmpty());
        QVERIFY(window.windowIcon().isNull());
        // Visits every descendant, including the internal widgets Qt creates inside spin boxes and
        // scroll areas, so a tool tip or style sheet set anywhere below the window is caught.
        for (const QWidget* w : window.findChildren<QWidget*>()) {
            QVERIFY2(w->toolTip().isEmpty() && w->styleSheet().isEmpty(), qPrintable(w->objectName()));
            // A spin box contains a QLineEdit that Qt equips with a validator of its own. Those
            // editors are recognised by their parent and skipped; without that the check would
            // fail on every spin box, though the form set nothing.
            const auto* edit = qobject_cast<const QLineEdit*>(w);
            if (edit && !qobject_cast<const QAbstractSpinBox*>(w->parentWidget()))
                QVERIFY2(!edit->validator(), qPrintable(w->objectName()));
        }
    }

    // Nothing may reach a slot while the form is built; afterwards the slots are connected.
    void setUpOrder()
    {
        // A separate window and form are used because the values are changed below, and the shared
        // form must keep its initial state for the other tests.
        SlotRecorder recorder;
        Ui_MainWindow form;
        form.setupUi(&recorder);
        // Building the form does emit signals: moving the combo box to index 7 and adding the
        // first tab both change a current index. An empty list shows that these happened before
        // the name-based connections were made.
        QCOMPARE(recorder.calls, QStringList());
        // Besides checking the start state, these three lines secure what follows: a setter emits
        // a change signal only if the value really changes, so the combo box must not be at 0
        // already, nor the tab widget at 4.
        QCOMPARE(form.comboBox->currentIndex(), 7);
        QCOMPARE(form.comboBox->currentText(), QString("50"));
        QCOMPARE(form.tabWidget->currentIndex(), 0);

        // Each new value differs from the initial one: index 7 to 0, page 0 to 4, 9.8164 to 1, a
        // long coefficient to "1", and 0 to 5. When changing an initial value in the form, keep it
        // different from the one used here.
        form.comboBox->setCurrentIndex(0);
        form.tabWidget->setCurrentIndex(4);
        form.doubleSpinBox_13->setValue(1);
        form.lineEdit_7->setText("1");
        form.dial->setValue(5);
        // An exact match means each signal reached its slot once. If a connection were made twice,
        // its name would appear twice in a row.
        QCOMPARE(
            recorder.calls, QStringList({"comboBox", "tabWidget", "doubleSpinBox_13", "lineEdit_7", "dial"}));
    }

    void widgets_data()
    {
        QTest::addColumn<Expect>("expect");
        // The row's tag doubles as the object name that widgets() searches for, so it has to be
        // spelled exactly as in the form.
        auto row = [](const char* name, const Expect& e) { QTest::newRow(name) << e; };

        // Status row.
        row("comboBox", other("QComboBox").cell("gridLayout", 0, 1).labelled("Physics HZ:"));
        row("lineEdit_19", text("QLineEdit", "0").ro().cell("gridLayout", 0, 3).labelled("Время кадра:"));
        row("doubleSpinBox_54",
            readout(4, 0.0001).atMost(75).cell("gridLayout", 0, 5).labelled("Мощность, Вт:"));

        // Kinematics: inputs (+), read-outs, and the ω boxes that accept typing.
        const char* k = "layout_Grid2";
        // `in` and `out` are const patterns. Each row below makes a copy, Expect(in) or
        // Expect(out), because the setters modify the object they are called on and would
        // otherwise carry a cell or label into the next row.
        const Expect in = real(-big, big, 4, 0.0001, 0).plusMinus().adapt().atMost(120);
        const Expect out = readout(4, 0.0001).atMost(120);
        // Differs from `out` in the step type alone: the box is still read-only and has no
        // buttons.
        Expect adaptiveOut = out;
        adaptiveOut.adapt();
        // The setters can turn read-only on but not off, so the field is reset directly. The
        // buttons stay hidden: these boxes take typed values but offer no arrows.
        Expect omega = out;
        omega.readOnly = false;
        row("doubleSpinBox_45", Expect(in).cell(k, 2, 1).labelled("aX+:", 33));
        row("doubleSpinBox_4", Expect(adaptiveOut).cell(k, 2, 3).labelled("aX:", 22));
        row("doubleSpinBox", Expect(out).cell(k, 2, 5).labelled("ϑX:", 33));
        row("doubleSpinBox_46", Expect(in).cell(k, 3, 1).labelled("aY+:", 33));
        // Boxes starting at row 3 with a span of 2 reach down to row 4, which is why the next
        // group begins at row 5. The label is looked up in the starting row.
        row("doubleSpinBox_5", Expect(adaptiveOut).cell(k, 3, 3, 2, 1).labelled("aY:"));
        row("doubleSpinBox_2", Expect(out).cell(k, 3, 5, 2, 1).labelled("ϑY:", 33));
        row("doubleSpinBox_47", Expect(in).cell(k, 5, 1, 2, 1).labelled("aZ+:", 33));
        row("doubleSpinBox_6", Expect(adaptiveOut).cell(k, 5, 3, 2, 1).labelled("aZ:"));
        row("doubleSpinBox_3", Expect(out).cell(k, 5, 5, 2, 1).labelled("ϑZ:", 33));
        row("doubleSpinBox_58", Expect(out).cell(k, 7, 1).labelled("ϑК°:", 33));
        // Covers columns 3 to 5. The text is the button's own, so the cell to its left, which
        // holds doubleSpinBox_58, is not expected to be a label.
        row("pushButton_5", button("Обнулить скорость").cell(k, 7, 3, 1, 3));
        row("doubleSpinBox_48", Expect(in).cell(k, 11, 1, 2, 1).labelled("εX+:", 33));
        row("doubleSpinBox_10", Expect(adaptiveOut).cell(k, 11, 3, 2, 1).labelled("εX:"));
        row("doubleSpinBox_7", Expect(omega).cell(k, 11, 5, 2, 1).labelled("ωX:", 33));
        row("doubleSpinBox_49", Expect(in).cell(k, 14, 1).labelled("εY+:", 33));
        row("doubleSpinBox_11", Expect(adaptiveOut).cell(k, 14, 3).labelled("εY:"));
        row("doubleSpinBox_8", Expect(omega).cell(k, 14, 5).labelled("ωY:", 33));
        row("doubleSpinBox_50", Expect(in).cell(k, 15, 1).labelled("εZ+:", 33));
        row("doubleSpinBox_12", Expect(adaptiveOut).cell(k, 15, 3).labelled("εZ:"));
        row("doubleSpinBox_9", Expect(omega).cell(k, 15, 5).labelled("ωZ:", 33));
        row("doubleSpinBox_51", Expect(adaptiveOut).cell(k, 16, 1).labelled("∠k°:", 33));
        row("pushButton_3", button("Обнулить скорость").cell(k, 16, 3, 1, 3));
        row("doubleSpinBox_15", readout(4, 0.1).atMost(120).cell(k, 17, 1, 2, 1).labelled("∠α°:"));
        row("doubleSpinBox_14", readout(4, 0.1).atMost(120).cell(k, 17, 3, 2, 1).labelled("∠β°:"));
        row("doubleSpinBox_16", readout(4, 0.1).atMost(120).cell(k, 17, 5, 2, 1).labelled("∠γ°:", 33));

        // Flight summary.
        row("doubleSpinBox_122", readout(4, 0.1).atMost(120).cell("gridLayout_24", 0, 1).labelled("A, Втч:"));
        // A QTimeEdit derives from QAbstractSpinBox but is neither a QSpinBox nor a
        // QDoubleSpinBox, so the read-only flag and buttons are checked here while timeEdit()
        // covers the format and value.
        row("timeEdit", other("QTimeEdit").ro().noButtons().cell("gridLayout_24", 0, 3).labelled("t, с:"));
        row("doubleSpinBox_120", readout(4, 0.1).atMost(120).cell("gridLayout_24", 0, 5).labelled("Sx, м:"));
        row("progressBar", other("QProgressBar").cell("gridLayout_24", 1, 0, 1, 6));

        // Steering row.
        const char* s = "horizontalLayout_4";
        // The row holds seven items: label, dial, spinBox_4, label, box, label, box. That gives
        // places 2, 3, 5 and 7 to the widgets, and inserting an item shifts every place after it.
        row("dial", other("QDial").place(s, 2).labelled("Поворот, °:"));
        // Has the same -179 to 180 range and start value as the dial next to it, and no label of
        // its own. Changing the dial's range means looking at this row as well.
        row("spinBox_4", whole(-179, 180, 0).ro().noButtons().atMost(40).place(s, 3));
        row("doubleSpinBox_52",
            real(-big, big, 4, 0.0001, 1).adapt().atMost(100).place(s, 5).labelled("H, м:"));
        row("doubleSpinBox_53",
            real(-big, big, 4, 0.0001, 0).adapt().atMost(100).place(s, 7).labelled("ϑ, м/с:"));

        // Options, camera and gravity rows; the start button.
        row("checkBox_15", tick("Аэрод. сопрот. воздуха", true).place("horizontalLayout_5", 1));
        row("checkBox_10", tick("Стабилизация", true).place("horizontalLayout_5", 2));
        row("pushButton_10", button("Замена АКБ").place("horizontalLayout_5", 3));
        row("checkBox", tick("Привязать камеру", false).place("horizontalLayout_2", 1));
        // The one row item expected to have an alignment; for the others the default argument
        // asserts that none is set.
        row("checkBox_2", tick("Гравитация", true).place("horizontalLayout_2", 2, Qt::AlignHCenter));
        row("doubleSpinBox_13",
            real(0, big, 4, 0.0001, 9.8164)
                .plusMinus()
                .adapt()
                .atMost(100)
                .place("horizontalLayout_2", 4)
                .labelled("g:", 33));
        row("pushButton", button("Запуск").cell("gridLayout_6", 10, 3));

        // Page "Параметры".
        const char* p = "gridLayout_2";
        // The lambdas return by value: a plain auto return type drops the reference that the last
        // setter yields, so the temporary made by real() is copied out before it is destroyed.
        auto gain = [](double value) { return real(0, 1, 2, 0.02, value).plusMinus(); };
        // Shares the upper limit, four decimals and adaptive step, and keeps the default up and
        // down arrows; the lower limit varies between 0 and `least`.
        auto arrows = [](double lo, double value) { return real(lo, big, 4, 0.0001, value).adapt(); };
        // The smallest positive value a box with four decimals can show. With it as the minimum,
        // masses and the like cannot be set to zero, while boxes whose minimum is 0 can.
        const double least = 0.0001;
        row("doubleSpinBox_61", gain(0.18).cell(p, 1, 1).labelled("Kсруб:"));
        row("doubleSpinBox_55", gain(0.04).cell(p, 1, 3).labelled("Курс:"));
        row("doubleSpinBox_56", gain(0.04).cell(p, 1, 5).labelled("Стабил.:"));
        row("doubleSpinBox_57", gain(0.08).cell(p, 2, 1, 1, 2).labelled("Kстаб."));
        row("doubleSpinBox_59", real(0, 90, 4, 0.0001, 0.5).adapt().cell(p, 2, 4, 1, 2).labelled("∠φ°:"));
        row("doubleSpinBox_60", arrows(least, 5).cell(p, 5, 3, 2, 3).labelled("Mполезной нагрузки, кг:"));
        row("doubleSpinBox_121", arrows(least, 9).cell(p, 7, 1, 1, 2).labelled("Mакб, кг:"));
        row("doubleSpinBox_123", arrows(least, 4.26).cell(p, 7, 4, 1, 2).labelled("грАКБ/Втч:"));
        row("doubleSpinBox_44", arrows(least, 2).cell(p, 8, 1, 2, 2).labelled("Mб, кг:"));
        row("doubleSpinBox_35", arrows(0, 1.1744).cell(p, 8, 4, 2, 2).labelled("Rc, м:"));
        row("doubleSpinBox_42", arrows(least, 0.896).cell(p, 10, 1, 1, 2).labelled("Ммс, кг:"));
        row("doubleSpinBox_41", arrows(0, 0.528).cell(p, 10, 4, 1, 2).labelled("Rб, м:"));
        row("doubleSpinBox_43", arrows(least, 0.76).cell(p, 11, 1, 2, 2).labelled("Ммк, кг:"));
        row("doubleSpinBox_37", arrows(0, 0.015).cell(p, 11, 4, 2, 2).labelled("Dв, м:"));
        row("doubleSpinBox_36", arrows(0, 0.6024).cell(p, 13, 3, 2, 3).labelled("Rв, м (нет в расчете):"));
        // The limits are written as doubles and cast to int for comparison; the step is 1, as
        // whole() sets it.
        row("spinBox_12", whole(1, huge, 25).cell(p, 15, 3, 1, 3).labelled("Тс (нет в расчете):"));
        // These three have a plain fixed step of 0.01 and no adaptive stepping, unlike the boxes
        // around them.
        row("doubleSpinBox_63", real(0, 99.99, 2, 0.01, 0.41).cell(p, 18, 1).labelled("С1(верх)"));
        row("doubleSpinBox_64", real(0, 99.99, 2, 0.01, 0.41).cell(p, 18, 3).labelled("С2(низ)"));
        row("doubleSpinBox_65", real(0, 99.99, 2, 0.01, 0.1).cell(p, 18, 5).labelled("С3(бок)"));
        row("doubleSpinBox_74", arrows(0, 1.225).cell(p, 19, 3, 1, 3).labelled("ρ воздуха [кг/м^3]:"));
        row("doubleSpinBox_70", arrows(0, 0.07).cell(p, 22, 1, 2, 2).labelled("ОсьX"));
        row("doubleSpinBox_69", arrows(0, 0.07).cell(p, 22, 4, 2, 2).labelled("ОсьY"));
        row("doubleSpinBox_71", arrows(0, 0.13).cell(p, 26, 1, 2, 2).labelled("Курс:"));
        row("doubleSpinBox_72", arrows(0, 0.36).cell(p, 26, 4, 2, 2).labelled("Высота:"));
        row("doubleSpinBox_73", arrows(0, 230).cell(p, 28, 3, 1, 3).labelled("Движение:"));
        // The coefficients are compared as text, digit for digit. Many have more significant
        // digits than a double can hold, so turning them into numbers here would hide changes in
        // the last places. The lambda is used again for the energy page.
        auto coefficient = [](const char* initial) { return text("QLineEdit", initial).clear(); };
        row("lineEdit_7", coefficient("-2.35727736921398900449").cell(p, 33, 1, 1, 5).labelled("Ax^3:"));
        row("lineEdit_8", coefficient("4.77098956514964811504").cell(p, 34, 1, 1, 5).labelled("Bx^2:"));
        row("lineEdit_9", coefficient("2.48990839654288720340").cell(p, 35, 1, 1, 5).labelled("Cx:"));
        row("lineEdit_10", coefficient("-0.20941238189152500127").cell(p, 36, 1, 1, 5).labelled("D:"));
        // Labels repeat from group to group, so a label text does not identify a field; the object
        // name and the grid row do. The four rows from 33, from 38 and from 43 each sit under a
        // heading listed in bands_data().
        row("lineEdit_11", coefficient("-0.68433004580401757266").cell(p, 38, 1, 1, 5).labelled("Ax^3:"));
        row("lineEdit_12", coefficient("1.71097243807525956072").cell(p, 39, 1, 1, 5).labelled("Bx^2:"));
        row("lineEdit_13", coefficient("0.15478172712755622342").cell(p, 40, 1, 1, 5).labelled("Cx:"));
        row("lineEdit_14", coefficient("0.09666780663519602967").cell(p, 41, 1, 1, 5).labelled("D:"));
        row("lineEdit_15", coefficient("87.23218043800443410873").cell(p, 43, 1, 1, 5).labelled("Ax^3:"));
        row("lineEdit_16", coefficient("-378.68079010769724845886").cell(p, 44, 1, 1, 5).labelled("Bx^2:"));
        row("lineEdit_17", coefficient("744.33461492694914340973").cell(p, 45, 1, 1, 5).labelled("Cx:"));
        row("lineEdit_18", coefficient("-32.56530587794259190559").cell(p, 46, 1, 1, 5).labelled("D:"));
        row("spinBox_7", whole(1, huge, 4).cell(p, 48, 3, 2, 3).labelled("Детализация:"));

        // Page "Электрокабель": five decimals throughout.
        auto cableOut = [](int width) { return readout(5, 0.00001).adapt().atMost(width); };
        // Takes the lower limit as an argument because two of the boxes must stay above zero.
        auto cableIn = [](double lo, double value, int width) {
            return real(lo, big, 5, 0.00001, value).adapt().atMost(width);
        };
        row("checkBox_11", tick("Подключить кабель", false).cell("gridLayout_9", 0, 0, 1, 2));
        row("doubleSpinBox_66", cableOut(70).cell("gridLayout_9", 0, 3).labelled("δ, м:", 35));
        row("doubleSpinBox_75", cableOut(70).cell("gridLayout_9", 0, 5).labelled("f, м:", 32));
        row("doubleSpinBox_62", cableOut(90).place("horizontalLayout_10", 2).labelled("l, м:", 28));
        row("doubleSpinBox_67",
            cableIn(-big, 15, 90).place("horizontalLayout_10", 4).labelled("h столба, м:", 92));
        row("doubleSpinBox_76", cableOut(90).place("horizontalLayout_10", 6).labelled("a:", 13));
        row("doubleSpinBox_80", cableOut(90).place("horizontalLayout_8", 2).labelled("Ha, Н:", 45));
        row("doubleSpinBox_82", cableOut(90).place("horizontalLayout_8", 4).labelled("Тa, Н:", 41));
        row("doubleSpinBox_83", cableOut(90).place("horizontalLayout_8", 6).labelled("Va, Н:", 42));
        row("doubleSpinBox_79",
            cableIn(-big, 0.0864, 90).place("horizontalLayout_7", 2).labelled("ρ, [кг/м]:", 65));
        row("doubleSpinBox_77", cableIn(-big, 70, 90).place("horizontalLayout_7", 4).labelled("L, м:", 32));
        row("doubleSpinBox_78", cableOut(90).place("horizontalLayout_7", 6).labelled("h, м:", 33));
        row("doubleSpinBox_96", cableIn(-big, 12, 85).place("horizontalLayout_11", 2).labelled("Кол-во:"));
        row("doubleSpinBox_97", cableIn(-big, 1, 85).place("horizontalLayout_11", 4).labelled("Растяжка:"));
        row("doubleSpinBox_98", cableIn(-big, 0.04, 85).place("horizontalLayout_11", 6).labelled("R:", 13));
        row("doubleSpinBox_131",
            cableIn(-big, 0.2, 100).place("horizontalLayout_17", 2).labelled("R столба:", 71));
        // The minimum of 0.00001 is one unit in the fifth decimal, so neither this box nor
        // doubleSpinBox_133 can be set to zero.
        row("doubleSpinBox_132",
            cableIn(0.00001, 0.0001, 100).place("horizontalLayout_17", 4).labelled("Точность sh:", 97));
        row("doubleSpinBox_133",
            cableIn(0.00001, 100, 100).place("horizontalLayout_12", 2).labelled("WhileStop:", 97));

        // Page "Энергозатраты".
        const char* e = "gridLayout_22";
        const Expect energy = readout(4, 0.0001, huge).atMost(120);
        row("doubleSpinBox_114", Expect(energy).cell(e, 1, 1).labelled("Atk1:"));
        row("doubleSpinBox_115", Expect(energy).cell(e, 1, 3).labelled("Atk2:"));
        // Starts at row 2 and spans four rows, 2 to 5; the next pair takes rows 6 to 9, and the
        // separator line_16 follows at row 10.
        row("doubleSpinBox_116", Expect(energy).cell(e, 2, 1, 4, 1).labelled("Aтс11:"));
        row("doubleSpinBox_117", Expect(energy).cell(e, 2, 3, 4, 1).labelled("Aтс21:"));
        row("doubleSpinBox_119", Expect(energy).cell(e, 6, 1, 4, 1).labelled("Aтс12:"));
        row("doubleSpinBox_118", Expect(energy).cell(e, 6, 3, 4, 1).labelled("Aтс22:"));
        row("lineEdit_39", coefficient("-471.45995171740651130676").cell(e, 13, 1, 1, 3).labelled("Ax^3:"));
        row("lineEdit_38", coefficient("1567.55928619392216205597").cell(e, 14, 1, 1, 3).labelled("Bx^2:"));
        row("lineEdit_40", coefficient("-515.04572719149291515350").cell(e, 15, 1, 1, 3).labelled("Cx:"));
        row("lineEdit_41", coefficient("88.90868612891063094139").cell(e, 16, 1, 1, 3).labelled("D:"));

        // Page "ШИМ": the duty boxes start disabled at the low end of 0.55 … 0.97.
        row("spinBox_9", whole(-big, big, 0).plusMinus().place("horizontalLayout", 2).labelled("Поворот:"));
        row("spinBox_2", whole(1, big, 100).place("horizontalLayout", 4).labelled("Шагов 0-90°:"));
        row("spinBox_3",
            whole(0, big, 1650).cell("gridLayout_10", 1, 1).labelled("Приемистость шагового 0-90°, мс:"));
        row("spinBox",
            whole(0, huge, 50).adapt().cell("gridLayout_10", 3, 1).labelled("Приемистость ESC, мс:"));
        // The initial 0.55 here and 0.97 in the next box are the same numbers as the range of the
        // duty boxes below; keep the three places in step when changing either one.
        row("doubleSpinBox_38",
            real(0, 1, 4, 0.01, 0.55).adapt().cell("gridLayout_10", 4, 1).labelled("Мин. скважность ESC"));
        row("doubleSpinBox_39",
            real(0, 1, 4, 0.01, 0.97).adapt().cell("gridLayout_10", 5, 1).labelled("Макс. скважность ESC"));
        row("doubleSpinBox_40",
            real(0.0001, 1, 4, 0.0001, 0.01)
                .adapt()
                .cell("gridLayout_10", 6, 1)
                .labelled("Мин. шаг скважности:"));
        // A pattern again, copied for each of the six boxes. `disabled` is compared through
        // isEnabled(), which the neighbouring tick boxes, expected to be enabled and unticked,
        // must not share.
        const Expect duty = real(0.55, 0.97, 2, 0.01, 0.55).plusMinus().adapt().disabled();
        const char* d = "gridLayout_8";
        // The minimum width is the one property that varies within the six: 124 in the left
        // column, 119 in the right one.
        row("doubleSpinBox_29", Expect(duty).atLeast(124).cell(d, 0, 1).labelled("Fтк1:"));
        // The empty caption is a real expectation: the check box must carry no text of its own. No
        // QLabel is searched for beside it.
        row("checkBox_7", tick("", false).cell(d, 0, 2));
        row("doubleSpinBox_30", Expect(duty).atLeast(119).cell(d, 0, 4).labelled("Fтк2:"));
        row("checkBox_4", tick("", false).cell(d, 0, 5));
        row("doubleSpinBox_31", Expect(duty).atLeast(124).cell(d, 1, 1).labelled("Fтс11:"));
        row("checkBox_8", tick("", false).cell(d, 1, 2));
        row("doubleSpinBox_33", Expect(duty).atLeast(119).cell(d, 1, 4).labelled("Fтс21:"));
        row("checkBox_5", tick("", false).cell(d, 1, 5));
        row("doubleSpinBox_32", Expect(duty).atLeast(124).cell(d, 2, 1).labelled("Fтс12:"));
        row("checkBox_9", tick("", false).cell(d, 2, 2));
        row("doubleSpinBox_34", Expect(duty).atLeast(119).cell(d, 2, 4).labelled("Fтс22:"));
        row("checkBox_6", tick("", false).cell(d, 2, 5));

        // Page "Положение": position 1, 1, 0.25 and the identity matrix; the camera fields.
        const char* m = "gridLayout_13";
        // Returns a fresh copy for each field, with the same range, five decimals and width limit;
        // only the start value changes.
        auto pose = [](double value) { return real(-big, big, 5, 0.00001, value).adapt().atMost(100); };
        row("doubleSpinBox_17", pose(1).cell(m, 1, 1).labelled("dX"));
        row("doubleSpinBox_18", pose(1).cell(m, 1, 3).labelled("dY"));
        row("doubleSpinBox_19", pose(0.25).cell(m, 1, 5).labelled("dZ"));
        // The object numbers run down the columns, 20, 21, 22 and then 23, 24, 25, whereas the
        // rows here go across. The ones therefore belong to 20, 24 and 28, the diagonal of the
        // grid.
        row("doubleSpinBox_20", pose(1).cell(m, 2, 1).labelled("Ax:"));
        row("doubleSpinBox_23", pose(0).cell(m, 2, 3).labelled("Bx:"));
        row("doubleSpinBox_26", pose(0).cell(m, 2, 5).labelled("Cx:"));
        row("doubleSpinBox_21", pose(0).cell(m, 3, 1).labelled("Ay:"));
        row("doubleSpinBox_24", pose(1).cell(m, 3, 3).labelled("By:"));
        row("doubleSpinBox_27", pose(0).cell(m, 3, 5).labelled("Cy:"));
        row("doubleSpinBox_22", pose(0).cell(m, 4, 1).labelled("Az:"));
        row("doubleSpinBox_25", pose(0).cell(m, 4, 3).labelled("Bz:"));
        row("doubleSpinBox_28", pose(1).cell(m, 4, 5).labelled("Cz:"));
        row("checkBox_3", tick("Онлайн", true).place("horizontalLayout_6", 1));
        row("pushButton_6", button("Получить").place("horizontalLayout_6", 2));
        row("pushButton_2", button("Задать").place("horizontalLayout_6", 3));
        const char* c = "gridLayout_11";
        // The horizontal policy is stated for these six because it is not uniform: Preferred for
        // lineEdit, lineEdit_4 and lineEdit_6, Expanding for the other three. Elsewhere it stays
        // at -1 and is not compared.
        const auto preferred = QSizePolicy::Preferred, expanding = QSizePolicy::Expanding;
        row("lineEdit", text("QLineEdit", "-62.2821").policy(preferred).cell(c, 9, 1).labelled("∠X:"));
        row("lineEdit_4", text("QLineEdit", "1.2").ro().policy(preferred).cell(c, 9, 3).labelled("X:"));
        row("lineEdit_2", text("QLineEdit", "0.0").policy(expanding).cell(c, 10, 1).labelled("∠Y:"));
        row("lineEdit_5", text("QLineEdit", "-0.3").ro().policy(expanding).cell(c, 10, 3).labelled("Y:"));
        row("lineEdit_3", text("QLineEdit", "72.1403").policy(expanding).cell(c, 11, 1).labelled("∠Z:"));
        row("lineEdit_6", text("QLineEdit", "-1.58").ro().policy(preferred).cell(c, 11, 3).labelled("Z:"));
        row("pushButton_4", button("Задать вид просмотра").cell(c, 12, 0, 1, 4));
    }

    // Checks one row in two stages: first the widget's own properties, by class, then its position
    // and the label before it. A failed QVERIFY or QCOMPARE returns from the function, so later
    // checks may rely on the pointers tested earlier.
    void widgets()
    {
        QFETCH(Expect, expect);
        auto* w = named<QWidget>(QTest::currentDataTag());
        QVERIFY(w);
        // Both sides are C strings, which QCOMPARE compares by content and not by address.
        QCOMPARE(w->metaObject()->className(), qPrintable(expect.kind));
        // isEnabled() also turns false when a parent is disabled, so disabling a page or scroll
        // area would show up in every row for that page.
        QCOMPARE(w->isEnabled(), expect.enabled);
        QCOMPARE(w->maximumWidth(), expect.maxWidth);
        QCOMPARE(w->minimumWidth(), expect.minWidth);
        if (expect.horizontalPolicy >= 0)
            QCOMPARE(int(w->sizePolicy().horizontalPolicy()), expect.horizontalPolicy);

        // Kept apart from the chain below so that it applies to all spin box classes at once,
        // including the QTimeEdit, which matches no branch there.
        if (auto* box = qobject_cast<QAbstractSpinBox*>(w)) {
            QCOMPARE(box->isReadOnly(), expect.readOnly);
            QCOMPARE(box->buttonSymbols(), expect.buttons);
        }
        const auto adaptive = QAbstractSpinBox::AdaptiveDecimalStepType;
        if (auto* box = qobject_cast<QDoubleSpinBox*>(w)) {
            // QCOMPARE compares doubles with a relative tolerance, so 0.896 need not match to the
            // last bit, while an expected 0 is met by 0 alone.
            QCOMPARE(box->decimals(), expect.decimals);
            QCOMPARE(box->minimum(), expect.minimum);
            QCOMPARE(box->maximum(), expect.maximum);
            QCOMPARE(box->singleStep(), expect.step);
            QCOMPARE(box->value(), expect.initial.toDouble());
            // Comparing two booleans checks both directions: a row without adapt() fails if the
            // box does step adaptively.
            QCOMPARE(box->stepType() == adaptive, expect.adaptive);
        } else if (auto* box = qobject_cast<QSpinBox*>(w)) {
            QCOMPARE(box->minimum(), int(expect.minimum));
            QCOMPARE(box->maximum(), int(expect.maximum));
            QCOMPARE(box->singleStep(), int(expect.step));
            QCOMPARE(box->value(), expect.initial.toInt());
            QCOMPARE(box->stepType() == adaptive, expect.adaptive);
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // The rest of this branch applies to each line edit alike, apart from the read-only
            // and clear button flags taken from the row. The values written out below are the same
            // for every field.
            QCOMPARE(edit->text(), expect.initial.toString());
            QCOMPARE(edit->isReadOnly(), expect.readOnly);
            QCOMPARE(edit->isClearButtonEnabled(), expect.clearButton);
            QVERIFY(edit->hasFrame());
            QCOMPARE(edit->echoMode(), QLineEdit::Normal);
            QCOMPARE(edit->inputMask(), QString());
            QVERIFY(!edit->dragEnabled());
            QCOMPARE(edit->layoutDirection(), Qt::LeftToRight);
            // Setting a text leaves the cursor behind its last character, so the expected position
            // is the text's length and needs no entry in the row.
            QCOMPARE(edit->cursorPosition(), edit->text().size());
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            // The caption is compared here even when empty, as it is for the six tick boxes beside
            // the duty boxes.
            QCOMPARE(box->text(), expect.label);
            QCOMPARE(box->isChecked(), expect.initial.toBool());
            QVERIFY(!box->isTristate());
        } else if (auto* push = qobject_cast<QPushButton*>(w)) {
            QCOMPARE(push->text(), expect.label);
        }

        auto* layout = named<QLayout>(expect.layout);
        QVERIFY(layout);
        // indexOf() knows the layout's direct items only. A widget that was moved into a nested
        // layout gives -1 and fails here, even if it looks the same on screen.
        const int index = layout->indexOf(w);
        QVERIFY2(index >= 0, qPrintable("not in " + expect.layout));
        QLayoutItem* before = nullptr;
        if (expect.rowSpan == 0) {
            // Turns Qt's zero-based index into the 1-based place: the dial is at index 1 and is
            // listed as place 2.
            QCOMPARE(index + 1, expect.column);
            QCOMPARE(layout->itemAt(index)->alignment(), expect.alignment);
            // The first item of a row has nothing before it; the null pointer is turned into a
            // failure below only if the row names a label.
            before = index > 0 ? layout->itemAt(index - 1) : nullptr;
        } else {
            auto* grid = qobject_cast<QGridLayout*>(layout);
            QVERIFY(grid);
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            // Packing the four numbers into vectors checks position and spans in a single
            // comparison.
            QCOMPARE(QVector<int>({row, column, rowSpan, columnSpan}),
                QVector<int>({expect.row, expect.column, expect.rowSpan, expect.columnSpan}));
            // itemAtPosition() returns the item that occupies a cell, also when it starts further
            // left. A label that spans several columns is found as long as it reaches the column
            // just before the widget.
            before = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
        }
        // QAbstractButton covers both check boxes and push buttons; their `label` was already
        // compared with their own text, and what stands before them is of no interest.
        if (!expect.label.isEmpty() && !qobject_cast<QAbstractButton*>(w)) {
            // A spacer or nested layout in that place has no widget, so the cast yields null and
            // the next line reports the missing label.
            auto* label = before ? qobject_cast<QLabel*>(before->widget()) : nullptr;
            QVERIFY2(label, "no label before it");
            QCOMPARE(label->text(), expect.label);
            QCOMPARE(label->maximumWidth(), expect.labelMaxWidth);
        }
    }

    // The main grid: the view and two spacers on the left, the column of blocks at column 3.
    void mainGrid_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("rowSpan");

        // The column span has no data column because mainGrid() expects 1 for each entry. The view
        // takes rows 0 to 15 and leaves row 16 to the lower spacer.
        QTest::newRow("openGLWidget_2") << 0 << 1 << 16;
        // A name's position in the array is its grid row, so blocks and separators must be listed
        // from top to bottom.
        const char* column3[]
            = {"gridLayout", "line_2", "layout_Grid2", "line_17", "gridLayout_24", "line_18",
                "horizontalLayout_4", "line_19", "horizontalLayout_5", "horizontalLayout_2", "pushButton"};
        // The bound is the length of the array above and must change with it.
        for (int r = 0; r < 11; ++r)
            QTest::newRow(column3[r]) << r << 3 << 1;
        // Begins right after the eleven entries and covers rows 11 to 16, which brings the grid to
        // 17 rows, the number mainGridFrame() walks through.
        QTest::newRow("tabWidget") << 11 << 3 << 6;
    }

    void mainGrid()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, rowSpan);
        // Searched by name because the entries are a mix of widgets and nested layouts, which
        // indexOfNamed() handles alike.
        const int index = indexOfNamed(ui.gridLayout_6, QTest::currentDataTag());
        QVERIFY(index >= 0);
        int r, c, rs, cs;
        ui.gridLayout_6->getItemPosition(index, &r, &c, &rs, &cs);
        QCOMPARE(QVector<int>({r, c, rs, cs}), QVector<int>({row, column, rowSpan, 1}));
    }

    void mainGridFrame()
    {
        // A grid reports a single spacing only when its horizontal and vertical spacing agree;
        // otherwise spacing() returns -1, so one check covers both.
        QCOMPARE(ui.gridLayout_6->spacing(), 6);
        QCOMPARE(ui.gridLayout_6->contentsMargins(), QMargins(11, 11, 11, 11));
        // The tests by name cannot notice an item they do not list. The count can: one view,
        // eleven entries in column 3 and the tab widget make 13, and two spacers make 15.
        QCOMPARE(ui.gridLayout_6->count(), 15); // 13 above, two spacers
        QCOMPARE(ui.openGLWidget_2->metaObject()->className(), "Construct3D");
        QCOMPARE(ui.openGLWidget_2->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(ui.openGLWidget_2->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(ui.openGLWidget_2->minimumSize(), QSize(0, 0));

        // Spacers are not QObjects and have no name, so they are found by cell and checked here
        // instead of in mainGrid().
        struct Spacer {
            int row, column, rowSpan, columnSpan;
            QSize hint;
            QSizePolicy::Policy horizontal, vertical;
        };
        // Each spacer has a hint in one direction only: 3000 of height beside the view in column
        // 0, and 3000 of width under it in row 16.
        for (const Spacer& s : {Spacer {0, 0, 16, 1, {0, 3000}, QSizePolicy::Minimum, QSizePolicy::Expanding},
                 Spacer {16, 1, 1, 1, {3000, 0}, QSizePolicy::Preferred, QSizePolicy::Minimum}}) {
            // spacerItem() gives null for any other kind of item, so a widget or layout put in
            // that cell fails the next check.
            QSpacerItem* spacer = ui.gridLayout_6->itemAtPosition(s.row, s.column)->spacerItem();
            QVERIFY(spacer);
            int r, c, rs, cs;
            // The cell lookup would also succeed for an item merely reaching into it; asking for
            // its position confirms where the spacer starts and how far it extends.
            ui.gridLayout_6->getItemPosition(ui.gridLayout_6->indexOf(spacer), &r, &c, &rs, &cs);
            QCOMPARE(QVector<int>({r, c, rs, cs}), QVector<int>({s.row, s.column, s.rowSpan, s.columnSpan}));
            QCOMPARE(spacer->sizeHint(), s.hint);
            QCOMPARE(spacer->sizePolicy().horizontalPolicy(), s.horizontal);
            QCOMPARE(spacer->sizePolicy().verticalPolicy(), s.vertical);
        }
        // Because a spanning item occupies each cell it covers, an item stretched from column 1
        // into column 2 would be found here too.
        for (int row = 0; row < 17; ++row)
            QVERIFY(!ui.gridLayout_6->itemAtPosition(row, 2)); // column 2 stays empty
    }

    // Nested layouts: spacing, columns and where each sits in its parent.
    void layouts_data()
    {
        QTest::addColumn<int>("spacing");
        // A grid's column count includes columns reached by spans, so a new item placed further
        // right changes it even if it stands in a single row.
        QTest::addColumn<int>("columns"); // 0: a row, not a grid
        QTest::addColumn<QString>("parent");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("columnSpan");

        QTest::newRow("gridLayout") << 6 << 6 << "gridLayout_6" << 0 << 3 << 1;
        // The one nested layout listed with a spacing of 3 instead of 6.
        QTest::newRow("layout_Grid2") << 3 << 6 << "gridLayout_6" << 2 << 3 << 1;
        QTest::newRow("gridLayout_24") << 6 << 6 << "gridLayout_6" << 4 << 3 << 1;
        QTest::newRow("horizontalLayout_4") << 6 << 0 << "gridLayout_6" << 6 << 3 << 1;
        QTest::newRow("horizontalLayout_5") << 6 << 0 << "gridLayout_6" << 8 << 3 << 1;
        QTest::newRow("horizontalLayout_2") << 6 << 0 << "gridLayout_6" << 9 << 3 << 1;
        QTest::newRow("gridLayout_2") << 6 << 6 << "gridLayout_5" << 0 << 0 << 1;
        // The rows of gridLayout_14 used here are 0, 1, 3, 5, 8, 9 and 10; the gaps at 2, 4, 6 and
        // 7 are the separators in bands_data(). Moving one set means renumbering the other.
        QTest::newRow("gridLayout_9") << 6 << 6 << "gridLayout_14" << 0 << 0 << 1;
        QTest::newRow("horizontalLayout_10") << 6 << 0 << "gridLayout_14" << 1 << 0 << 1;
        QTest::newRow("horizontalLayout_8") << 6 << 0 << "gridLayout_14" << 3 << 0 << 1;
        QTest::newRow("horizontalLayout_7") << 6 << 0 << "gridLayout_14" << 5 << 0 << 1;
        QTest::newRow("horizontalLayout_11") << 6 << 0 << "gridLayout_14" << 8 << 0 << 1;
        QTest::newRow("horizontalLayout_17") << 6 << 0 << "gridLayout_14" << 9 << 0 << 1;
        QTest::newRow("horizontalLayout_12") << 6 << 0 << "gridLayout_14" << 10 << 0 << 1;
        QTest::newRow("gridLayout_22") << 6 << 4 << "gridLayout_23" << 0 << 0 << 1;
        // A column span of 2 takes in both the label column and the box column of gridLayout_10.
        QTest::newRow("horizontalLayout") << 6 << 0 << "gridLayout_10" << 0 << 0 << 2;
        QTest::newRow("gridLayout_8") << 6 << 6 << "gridLayout_10" << 2 << 0 << 2;
        QTest::newRow("gridLayout_13") << 6 << 6 << "gridLayout_11" << 1 << 0 << 4;
        QTest::newRow("horizontalLayout_6") << 6 << 0 << "gridLayout_11" << 2 << 0 << 4;
    }

    void layouts()
    {
        QFETCH(int, spacing);
        QFETCH(int, columns);
        QFETCH(QString, parent);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, columnSpan);
        auto* layout = named<QLayout>(QTest::currentDataTag());
        auto* outer = named<QGridLayout>(parent);
        // Both pointers are needed below: the layout for its own properties, the outer grid for
        // its position.
        QVERIFY(layout && outer);
        QCOMPARE(layout->spacing(), spacing);
        // A column count of 0 asks for a horizontal row instead, and then just the class is
        // verified; its contents are covered by the places in widgets_data().
        if (columns > 0)
            QCOMPARE(qobject_cast<QGridLayout*>(layout)->columnCount(), columns);
        else
            QVERIFY(qobject_cast<QHBoxLayout*>(layout));
        const int index = indexOfNamed(outer, QTest::currentDataTag());
        QVERIFY(index >= 0);
        int r, c, rs, cs;
        outer->getItemPosition(index, &r, &c, &rs, &cs);
        // The row span is the constant 1, as none of the listed layouts extends over several rows.
        QCOMPARE(QVector<int>({r, c, rs, cs}), QVector<int>({row, column, 1, columnSpan}));
    }

    // Headings, subheadings and separators: whole rows of their grid, except the
    // kinematics headings, which cover their half of the block.
    void bands_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("rowSpan");
        QTest::addColumn<int>("columnSpan");
        // The tag is free wording for a heading, which bands() finds by its cell, not by a name.
        // For a separator this column holds the object name, so that the cell and the name are
        // checked together.
        QTest::addColumn<QString>("text"); // a label's text, or a separator's name
        QTest::addColumn<QString>("style");

        // Forwards its arguments in the order of the columns above. The order matters: `<<` fills
        // the columns from left to right and the types must match.
        auto band = [](const char* tag, const char* layout, int row, int column, int rowSpan, int columnSpan,
                        const QString& text, const char* style) {
            QTest::newRow(tag) << layout << row << column << rowSpan << columnSpan << text << style;
        };
        const char* k = "layout_Grid2";
        // Four columns here and two for the velocity heading add up to the six columns of the
        // block, matching the pairs of label and box beneath.
        band("acceleration", k, 0, 0, 2, 4, "Ускорение, [м/с^2]", "plain");
        band("velocity", k, 0, 4, 2, 2, "Скорость, [м/с]", "plain");
        // The text ends in a comma because the unit stands in a label of its own, two rows further
        // down, after a heading that covers rows 8 and 9.
        band("angular acceleration", k, 8, 0, 2, 4, "Угловое ускорение,", "plain");
        band("angular velocity", k, 8, 4, 2, 2, "Угловая скорость,", "plain");
        band("angular acceleration unit", k, 10, 0, 1, 4, "[рад/с^2]", "plain");
        band("angular velocity unit", k, 10, 4, 1, 2, "[рад/с]", "plain");

        const char* p = "gridLayout_2";
        band("pwm rules", p, 0, 0, 1, 6, "Правила регулирования ШИМ", "bold");
        band("line_3", p, 3, 0, 1, 6, "line_3", "line");
        band("inertia", p, 4, 0, 1, 6, "Инертность корпуса и масса", "bold");
        band("line_6", p, 16, 0, 1, 6, "line_6", "line");
        band("aerodynamics", p, 17, 0, 1, 6, "Коэффициенты аэродинамики корпуса", "bold");
        band("line_4", p, 20, 0, 1, 6, "line_4", "line");
        band("stabilisation", p, 21, 0, 1, 6, "Интенсивность стабилизации", "bold");
        band("line_5", p, 24, 0, 1, 6, "line_5", "line");
        band("speed gain", p, 25, 0, 1, 6, "Интенсивность набора скорости", "bold");
        band("line_7", p, 29, 0, 1, 6, "line_7", "line");
        band("motors", p, 30, 0, 1, 6, "Задание характеристик моторов", "bold");
        // "upright" means neither bold nor italic but centred both ways, whereas "plain" requires
        // horizontal centring alone.
        band("motors regression", p, 31, 0, 1, 6, "(аппроксимация по кубической регрессии)", "upright");
        band("lift", p, 32, 0, 1, 6, "Грузоподъемность, [кг]", "italic");
        band("torque", p, 37, 0, 1, 6, "Крутящий момент, [Н*м]", "italic");
        band("rotor speed", p, 42, 0, 1, 6, "Вращение винта, [рад/с]", "italic");
        band("line_8", p, 47, 0, 1, 6, "line_8", "line");

        const char* c = "gridLayout_14";
        band("line_10", c, 2, 0, 1, 1, "line_10", "line");
        band("line_9", c, 4, 0, 1, 1, "line_9", "line");
        band("line_15", c, 6, 0, 1, 1, "line_15", "line");
        band("line_11", c, 7, 0, 1, 1, "line_11", "line");

        const char* e = "gridLayout_22";
        band("energy per motor", e, 0, 0, 1, 4, "Электропотребление по моторам, Втч", "bold");
        band("line_16", e, 10, 0, 1, 4, "line_16", "line");
        band("consumption", e, 11, 0, 1, 4, "Функция электропотребления моторов", "bold");
        band("consumption regression", e, 12, 0, 1, 4, "(аппроксимация по кубической регрессии)", "upright");

        band("craft", "gridLayout_13", 0, 0, 1, 6, "БПЛА", "bold");
        band("line", "gridLayout_11", 3, 0, 1, 4, "line", "line");
        band("camera", "gridLayout_11", 8, 0, 1, 4, "Камера вида", "bold");

        // mainGrid() already checks where these four stand; the rows here add their shape and
        // shadow.
        QTest::newRow("line_2") << "gridLayout_6" << 1 << 3 << 1 << 1 << "line_2"
                                << "line";
        QTest::newRow("line_17") << "gridLayout_6" << 3 << 3 << 1 << 1 << "line_17"
                                 << "line";
        QTest::newRow("line_18") << "gridLayout_6" << 5 << 3 << 1 << 1 << "line_18"
                                 << "line";
        QTest::newRow("line_19") << "gridLayout_6" << 7 << 3 << 1 << 1 << "line_19"
                                 << "line";
    }

    void bands()
    {
        QFETCH(QString, layout);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, rowSpan);
        QFETCH(int, columnSpan);
        QFETCH(QString, text);
        QFETCH(QString, style);
        auto* grid = named<QGridLayout>(layout);
        QVERIFY(grid);
        // Finds whatever occupies the cell, including an item that starts elsewhere; the
        // comparison of the four numbers below makes sure it starts here with the expected spans.
        QLayoutItem* item = grid->itemAtPosition(row, column);
        QVERIFY(item && item->widget());
        int r, c, rs, cs;
        grid->getItemPosition(grid->indexOf(item->widget()), &r, &c, &rs, &cs);
        QCOMPARE(QVector<int>({r, c, rs, cs}), QVector<int>({row, column, rowSpan, columnSpan}));

        // Separators share the position check with the headings and then leave early, since the
        // font and alignment checks below need a QLabel.
        if (style == "line") {
            auto* frame = qobject_cast<QFrame*>(item->widget());
            QVERIFY(frame);
            QCOMPARE(frame->objectName(), text);
            QCOMPARE(frame->frameShape(), QFrame::HLine);
            QCOMPARE(frame->frameShadow(), QFrame::Sunken);
            return;
        }
        auto* label = qobject_cast<QLabel*>(item->widget());
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        // Comparing with the result of a string comparison checks both ways: a heading with
        // another style must not be bold, and likewise for italic on the next line.
        QCOMPARE(label->font().bold(), style == "bold");
        QCOMPARE(label->font().italic(), style == "italic");
        // Tests a single flag, so that a plain heading may have any vertical alignment. The
        // stricter test for the other styles asks for the exact value.
        QVERIFY(label->alignment() & Qt::AlignHCenter);
        if (style == "bold")
            QCOMPARE(label->font().weight(), 75);
        if (style != "plain")
            QCOMPARE(label->alignment(), Qt::AlignCenter);
        // One label, the velocity heading, is expected to have a minimum height of 29; every other
        // heading must have none set. The text is what singles it out, so rewording that heading
        // means editing this line as well.
        QCOMPARE(label->minimumHeight(), text == "Скорость, [м/с]" ? 29 : 0);
    }

    // Five pages, each a grid holding one resizing scroll area around a content grid.
    void pages_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        // Listed from the outside in, and read by index in pages(). The inner name is empty where
        // the content grid holds several blocks side by side and no single inner grid stands for
        // the page.
        QTest::addColumn<QStringList>("frame"); // page grid, scroll area, contents, content grid, inner

        // The tag is the page's object name. The numbers in those names do not follow the tab
        // order, tab_5 being at index 1, so the index has its own column.
        QTest::newRow("tab") << 0 << "Параметры"
                             << QStringList {"gridLayout_4", "scrollArea_3", "scrollAreaWidgetContents_3",
                                    "gridLayout_5", "gridLayout_2"};
        QTest::newRow("tab_5") << 1 << "Электрокабель"
                               << QStringList {"gridLayout_12", "scrollArea_4", "scrollAreaWidgetContents_4",
                                      "gridLayout_14", ""};
        QTest::newRow("tab_3") << 2 << "Энергозатраты"
                               << QStringList {"gridLayout_21", "scrollArea_7", "scrollAreaWidgetContents_7",
                                      "gridLayout_23", "gridLayout_22"};
        QTest::newRow("tab_4") << 3 << "ШИМ"
                               << QStringList {"gridLayout_7", "scrollArea", "scrollAreaWidgetContents",
                                      "gridLayout_10", ""};
        QTest::newRow("tab_2") << 4 << "Положение"
                               << QStringList {"gridLayout_3", "scrollArea_2", "scrollAreaWidgetContents_2",
                                      "gridLayout_11", ""};
    }

    void pages()
    {
        QFETCH(int, index);
        QFETCH(QString, title);
        QFETCH(QStringList, frame);
        // Counts pages in their built order. The tabs can be dragged by the user, so this order is
        // certain only in a form nobody has touched.
        QWidget* page = ui.tabWidget->widget(index);
        QCOMPARE(page->objectName(), QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(ui.tabWidget->tabText(index), title);

        auto* pageGrid = qobject_cast<QGridLayout*>(page->layout());
        QVERIFY(pageGrid);
        QCOMPARE(pageGrid->objectName(), frame[0]);
        QCOMPARE(pageGrid->spacing(), 6);
        QCOMPARE(pageGrid->contentsMargins(), QMargins(11, 11, 11, 11));
        // Exactly one item, so nothing can be added beside the scroll area, where it would not
        // scroll with the page.
        QCOMPARE(pageGrid->count(), 1);
        auto* scroll = qobject_cast<QScrollArea*>(pageGrid->itemAt(0)->widget());
        QVERIFY(scroll);
        QCOMPARE(scroll->objectName(), frame[1]);
        // Without it the scroll area would keep its contents at their own size instead of letting
        // them follow the width of the page.
        QVERIFY(scroll->widgetResizable());
        QCOMPARE(scroll->widget()->objectName(), frame[2]);

        auto* contentGrid = qobject_cast<QGridLayout*>(scroll->widget()->layout());
        QVERIFY(contentGrid);
        QCOMPARE(contentGrid->objectName(), frame[3]);
        QCOMPARE(contentGrid->spacing(), 6);
        QCOMPARE(contentGrid->contentsMargins(), QMargins(11, 11, 11, 11));
        // Looks for the inner grid in the first cell; layouts() checks the same nesting from the
        // other side, by the name of the parent.
        if (!frame[4].isEmpty()) {
            QLayout* inner = contentGrid->itemAtPosition(0, 0)->layout();
            QVERIFY(inner);
            QCOMPARE(inner->objectName(), frame[4]);
        }
    }

    void tabWidget()
    {
        QCOMPARE(ui.tabWidget->count(), 5);
        // setUpOrder() checks the index on a second form; here the current page itself is
        // compared, which ties index 0 to ui.tab.
        QCOMPARE(ui.tabWidget->currentWidget(), ui.tab);
        QCOMPARE(ui.tabWidget->minimumWidth(), 405);
        QVERIFY(ui.tabWidget->documentMode());
        QVERIFY(ui.tabWidget->isMovable());
        QVERIFY(!ui.tabWidget->tabsClosable());
        // Qt hides such a tab bar when there are fewer than two tabs, so with five pages it
        // remains visible.
        QVERIFY(ui.tabWidget->tabBarAutoHide());
        QCOMPARE(ui.tabWidget->elideMode(), Qt::ElideNone);
    }

    void rateSelector()
    {
        QStringList items;
        for (int i = 0; i < ui.comboBox->count(); ++i)
            items << ui.comboBox->itemText(i);
        // Eight entries, so index 7 is the last one, "50", the text setUpOrder() expects.
        // Inserting an entry shifts that index.
        QCOMPARE(items, QStringList({"1", "2", "5", "10", "20", "25", "40", "50"}));
        QCOMPARE(ui.comboBox->currentIndex(), 7);
        QVERIFY(!ui.comboBox->isEditable());
    }

    void dial()
    {
        QDial* dial = ui.dial;
        QCOMPARE(dial->minimum(), -179);
        QCOMPARE(dial->maximum(), 180);
        QCOMPARE(dial->singleStep(), 1);
        QCOMPARE(dial->pageStep(), 1);
        QCOMPARE(dial->value(), 0);
        QVERIFY(dial->wrapping());
        // Written as 15.0 because notchTarget() returns a floating-point value and QCOMPARE needs
        // the same type on both sides.
        QCOMPARE(dial->notchTarget(), 15.0);
        QVERIFY(dial->notchesVisible());
        QCOMPARE(dial->orientation(), Qt::Horizontal);
        QVERIFY(!dial->invertedAppearance() && !dial->invertedControls());

        // Turning on past either end comes round to the other one instead of stopping.
        // A wrapping dial counts -179 and 180 as one position, so one step from 180 is -178.
        QDial turning;
        // A second dial takes over the range and the wrapping, so stepping it leaves the form's
        // own dial at 0.
        turning.setRange(dial->minimum(), dial->maximum());
        turning.setWrapping(dial->wrapping());
        turning.setValue(180);
        // The range is 180 - (-179) = 359 steps round. One step up gives 181, which is outside,
        // and taking away 359 leaves -178.
        turning.triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(turning.value(), -178);
        turning.setValue(-179);
        // The same the other way: one step down from -179 gives -180, and adding 359 leaves 179.
        turning.triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(turning.value(), 179);
    }

    void progressBar()
    {
        QCOMPARE(ui.progressBar->minimum(), 0);
        QCOMPARE(ui.progressBar->maximum(), 100);
        QCOMPARE(ui.progressBar->value(), 100);
        // Qt replaces %p with the percentage and keeps the second % sign as it is, so a value of
        // 100 in the range 0 to 100 yields the text compared on the next line.
        QCOMPARE(ui.progressBar->format(), QString("%p% заряд АКБ"));
        QCOMPARE(ui.progressBar->text(), QString("100% заряд АКБ"));
        QVERIFY(ui.progressBar->isTextVisible());
        QCOMPARE(ui.progressBar->orientation(), Qt::Horizontal);
    }

    void timeEdit()
    {
        QCOMPARE(ui.timeEdit->displayFormat(), QString("HH:mm:ss.zzz"));
        QCOMPARE(ui.timeEdit->time(), QTime(0, 0));
        // Midnight is shown as all zeros, down to the three digits of milliseconds that zzz stands
        // for.
        QCOMPARE(ui.timeEdit->text(), QString("00:00:00.000"));
    }
};

// Creates the QApplication before the test object, which it must, because FormTest has a
// QMainWindow as a member and widgets cannot exist without the application. The moc output is
// included afterwards because classes with Q_OBJECT are defined in a source file, not in a header.
QTEST_MAIN(FormTest)
#include "test_form.moc"
