/*
 * Drives a real MainWindow through Qt Test and compares its menu bar, layout and key handling with
 * fixed expectations. Two of the tests are table-driven: Qt Test pairs a slot with the one of the
 * same name plus _data and runs it once per row. Each test builds its own window, so no record or
 * focus state carries over. Where keys are sent, the window must be shown, exposed and active
 * before focus is set, and the signal spies must exist before the first key.
 */
#include "Construct3D.h"
#include "MainWindow.h"
#include "Simulation.h"
#include "named_widgets.h"

#include <QAction>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

// The menu bar over the form: its menus and actions, the form's size under it, and the shortcuts
// while the 3D view has the keyboard focus.
class TestMenus : public QObject {
    Q_OBJECT

private slots:
    void actions_data();
    void actions();
    void toolsMenuStartsEmpty();
    void formKeepsItsSizeUnderTheBar();
    void shortcutsWhileTheViewHasFocus_data();
    void shortcutsWhileTheViewHasFocus();
    void typingIntoABoxIsNoShortcut();
    void quitClosesTheWindow();
};

// The row name is also the action's object name, which actions() reads back from the data tag, so
// a new row needs an entry in the accessor table there too.
void TestMenus::actions_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("checkable");
    const auto row
        = [](const char* name, const char* menu, const char* text, const char* shortcut, bool checkable) {
              // Titles and texts hold Cyrillic and need UTF-8 decoding; shortcuts are plain ASCII,
              // and an empty one means the action has none.
              QTest::newRow(name) << QString::fromUtf8(menu) << QString::fromUtf8(text)
                                  << QString::fromLatin1(shortcut) << checkable;
          };
    row("actionLoadParameters", "Файл", "Загрузить параметры…", "", false);
    row("actionSaveParameters", "Файл", "Сохранить параметры…", "", false);
    row("actionRecordFlight", "Файл", "Записывать полёт…", "", true);
    row("actionQuit", "Файл", "Выход", "Ctrl+Q", false);
    row("actionPlots", "Вид", "Графики", "", false);
    row("actionShowCraft", "Вид", "Показать аппарат", "F", false);
    row("actionShowTether", "Вид", "Показать привязь", "T", false);
    row("actionHomeView", "Вид", "Исходный вид", "Home", false);
}

void TestMenus::actions()
{
    QFETCH(QString, menu);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QFETCH(bool, checkable);
    MainWindow w;
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    auto* action = w.findChild<QAction*>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), text);
    // PortableText does not vary with platform or translation, so "Ctrl+Q" compares the same
    // everywhere; an action without a shortcut gives an empty string.
    QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), shortcut);
    QCOMPARE(action->isCheckable(), checkable);

    QMenu* owner = nullptr;
    // Only direct entries of the top-level menus are searched: an action moved into a submenu
    // leaves owner null and fails the test.
    for (QAction* top : w.menuBar()->actions())
        if (top->menu() && top->menu()->actions().contains(action))
            owner = top->menu();
    QVERIFY(owner);
    QCOMPARE(owner->title(), menu);

    const QHash<QString, QAction*> accessors {{"actionLoadParameters", w.loadParametersAction()},
        {"actionSaveParameters", w.saveParametersAction()}, {"actionRecordFlight", w.recordFlightAction()},
        {"actionQuit", w.quitAction()}, {"actionPlots", w.plotsAction()},
        {"actionShowCraft", w.showCraftAction()}, {"actionShowTether", w.showTetherAction()},
        {"actionHomeView", w.homeViewAction()}};
    // value() yields null for a name the table lacks, which cannot equal the action already found
    // to be non-null.
    QCOMPARE(accessors.value(name), action);
}

void TestMenus::toolsMenuStartsEmpty()
{
    MainWindow w;
    QStringList titles;
    for (QAction* top : w.menuBar()->actions())
        titles << top->text();
    // The whole list is compared, so a menu added, dropped or reordered fails here.
    QCOMPARE(titles, QStringList({"Файл", "Вид", "Инструменты"}));
    QVERIFY(w.toolsMenu());
    QCOMPARE(w.toolsMenu()->objectName(), QStringLiteral("menuTools"));
    QCOMPARE(w.toolsMenu()->title(), QStringLiteral("Инструменты"));
}

void TestMenus::formKeepsItsSizeUnderTheBar()
{
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.centralWidget()->size(), QSize(1333, 896));
    // The bar takes its height above the form instead of covering its top rows.
    QCOMPARE(w.centralWidget()->y(), w.menuBar()->height());
}

void TestMenus::shortcutsWhileTheViewHasFocus_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("action");
    QTest::newRow("F") << int(Qt::Key_F) << "actionShowCraft";
    QTest::newRow("T") << int(Qt::Key_T) << "actionShowTether";
    QTest::newRow("Home") << int(Qt::Key_Home) << "actionHomeView";
}

void TestMenus::shortcutsWhileTheViewHasFocus()
{
    QFETCH(int, key);
    QFETCH(QString, action);
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Set directly: parallel GUI tests on one display can take the window manager's activation.
    QApplication::setActiveWindow(&w);
    Construct3D* view = testkit::panelWidget<Construct3D>(w, panelwidget::view);
    view->setFocus(Qt::OtherFocusReason);
    // Qt reports a focus widget only within the active window, so a lost activation fails here and
    // not as an unexplained missing trigger.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view));
    // Turned away from every pose first, so each of them visibly changes the camera.
    w.simulation().record().withState([](SimState& s) {
        s.viewAngleX = 10;
        s.viewAngleZ = -150;
        s.cameraOffsetX = 7;
    });

    QSignalSpy triggered(w.findChild<QAction*>(action), &QAction::triggered);
    QTest::keyClick(view, Qt::Key(key));
    QCOMPARE(triggered.count(), 1);
    // There is no wait after the key, so the action must have changed the record by the time
    // keyClick returns.
    const SimState s = w.simulation().record().snapshot();
    // Only a change is asked for, not a particular pose; 10 and 7 are exact as floats, so an
    // untouched field would compare equal.
    QVERIFY(s.viewAngleX != 10.0f);
    QVERIFY(s.cameraOffsetX != 7.0f);
}

// F, T and Home are plain keys: in a box being typed into they stay text and cursor movement.
void TestMenus::typingIntoABoxIsNoShortcut()
{
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QApplication::setActiveWindow(&w);
    QLineEdit* edit = testkit::inputWidget<QLineEdit>(w, "liftPoly[0]"); // a motor curve coefficient
    edit->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
    // setText leaves the cursor at the end. Home moves it to the front, so F and T give "ft12";
    // had Home not reached the box, the text would be "12ft".
    edit->setText(QStringLiteral("12"));
    QSignalSpy craft(w.showCraftAction(), &QAction::triggered);
    QSignalSpy tether(w.showTetherAction(), &QAction::triggered);
    QSignalSpy home(w.homeViewAction(), &QAction::triggered);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_F, Qt::NoModifier);
    QTest::keyClick(edit, Qt::Key_T, Qt::NoModifier);
    QCOMPARE(edit->text(), QStringLiteral("ft12"));
    // Counts cannot be negative, so a zero sum means that none of the three fired.
    QCOMPARE(craft.count() + tether.count() + home.count(), 0);
}

void TestMenus::quitClosesTheWindow()
{
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.quitAction()->trigger();
    QVERIFY(!w.isVisible());
}

// Creates the QApplication that widgets need and runs the private slots; the .moc include below is
// required because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestMenus)
#include "test_menus.moc"
