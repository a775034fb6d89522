#include "MainWindow.h"
#include "named_widgets.h"

#include <QComboBox>
#include <QDial>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>

using testkit::inputWidget;
using testkit::panelWidget;

// The wheel over a scrolled page of the panel, delivered as the window system delivers it: to the
// widget under the pointer, marked spontaneous, so that Qt's own focus-on-wheel and its passing
// of an unaccepted wheel to the parents both run.
class TestPanelWheel : public QObject {
    Q_OBJECT

private slots:
    void wheelOverASpinBox_data();
    void wheelOverASpinBox();
    void wheelBesideThePages_data();
    void wheelBesideThePages();

private:
    // One notch down over the middle of `box`, delivered as the window system delivers it.
    static void notchDown(MainWindow& w, QWidget* box)
    {
        const QPoint global = box->mapToGlobal(box->rect().center());
        QWidget* under = w.childAt(w.mapFromGlobal(global));
        QVERIFY(under && (under == box || box->isAncestorOf(under)));
        QWheelEvent wheel(QPointF(under->mapFromGlobal(global)), QPointF(global), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(under, &wheel);
    }
};

void TestPanelWheel::wheelOverASpinBox_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("value");     // "Тс" after one notch down
    QTest::addColumn<bool>("scrolled"); // the page moved
    QTest::newRow("box without focus: the page scrolls") << false << 25 << true;
    QTest::newRow("box with focus: the box steps") << true << 24 << false;
}

void TestPanelWheel::wheelOverASpinBox()
{
    QFETCH(bool, focused);
    QFETCH(int, value);
    QFETCH(bool, scrolled);
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Set directly: parallel GUI tests on one display can take the window manager's activation.
    QApplication::setActiveWindow(&w);

    QSpinBox* box = inputWidget<QSpinBox>(w, "rodThickness"); // "Тс", 25 at start, on the page "Параметры"
    QCOMPARE(box->value(), 25);
    QScrollArea* page = nullptr;
    for (QWidget* p = box->parentWidget(); p && !page; p = p->parentWidget())
        page = qobject_cast<QScrollArea*>(p);
    QVERIFY(page);
    QScrollBar* bar = page->verticalScrollBar();
    QVERIFY2(bar->maximum() > 0, "the page does not scroll at this window size");
    page->ensureWidgetVisible(box, 0, 0);
    if (bar->value() == bar->maximum())
        bar->setValue(bar->maximum() - bar->pageStep() / 2);
    QTest::qWait(20);
    if (focused)
        box->setFocus(Qt::MouseFocusReason);
    QCOMPARE(box->hasFocus(), focused);

    const int before = bar->value();
    const QPoint global = box->mapToGlobal(box->rect().center());
    // Found within this window: asking the display would find other tests' windows above it.
    QWidget* under = w.childAt(w.mapFromGlobal(global));
    QVERIFY(under && (under == box || box->isAncestorOf(under)));
    QWheelEvent wheel(QPointF(under->mapFromGlobal(global)), QPointF(global), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // Through notify, as QTest delivers its key and mouse events: sendEvent would clear the mark.
    qApp->notify(under, &wheel);

    QCOMPARE(box->value(), value);
    QCOMPARE(bar->value() != before, scrolled);
    QCOMPARE(box->hasFocus(), focused); // the wheel gave no focus
}

// Beside the pages, with the focus in the 3D view: the boxes and the dial under the pointer keep
// their values, and the focus stays in the view; once a box has the focus, the wheel steps it.
void TestPanelWheel::wheelBesideThePages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("focused");
    for (const char* name :
        {"gravity", "targetHeight", "targetSpeed", "targetCourseDeg", panelwidget::physicsRate}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, focus in the view").arg(QLatin1String(name))))
            << QString::fromLatin1(name) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, focused").arg(QLatin1String(name))))
            << QString::fromLatin1(name) << true;
    }
}

void TestPanelWheel::wheelBesideThePages()
{
    QFETCH(QString, name);
    QFETCH(bool, focused);
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QApplication::setActiveWindow(&w);
    QWidget* box = panelWidget<QWidget>(w, name);
    if (name == QLatin1String(panelwidget::physicsRate))
        qobject_cast<QComboBox*>(box)->setCurrentIndex(4); // "20", so that a notch has somewhere to go
    const auto value = [box] {
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
            return spin->text();
        if (auto* dial = qobject_cast<QDial*>(box))
            return QString::number(dial->value());
        return qobject_cast<QComboBox*>(box)->currentText();
    };
    const QString before = value();
    QWidget* focus = focused ? box : panelWidget<QWidget>(w, panelwidget::view);
    focus->setFocus(Qt::MouseFocusReason);
    QVERIFY(focus->hasFocus());
    notchDown(w, box);
    QCOMPARE(value() != before, focused);
    QVERIFY(focus->hasFocus());
}

QTEST_MAIN(TestPanelWheel)
#include "test_panel_wheel.moc"
