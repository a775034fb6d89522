// The form shown at its initial size under a real X server: the layout leaves
// nothing clipped or overlapping, the view clears to the sky colour, and each
// page comes up with its content. With VINTOREL_SCREENSHOT_DIR set, the window
// is also saved as one PNG per page (scripts/screenshot uses this).

#include "ui_mainwindow.h"

#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QtTest>

class FormScreenshot : public QObject {
    Q_OBJECT

    QMainWindow window;
    Ui_MainWindow ui;

    // Every layout item of the window, widgets and nested layouts alike,
    // must keep clear of its siblings.
    static QString firstOverlap(const QWidget& root)
    {
        for (const QLayout* layout : root.findChildren<QLayout*>()) {
            if (layout == root.layout())
                continue; // the main window's own layout (bars, docks, central widget)
            QVector<QLayoutItem*> items;
            for (int i = 0; i < layout->count(); ++i) {
                QLayoutItem* item = layout->itemAt(i);
                if (!item->spacerItem() && !item->isEmpty())
                    items << item;
            }
            for (int a = 0; a < items.size(); ++a)
                for (int b = a + 1; b < items.size(); ++b)
                    if (items[a]->geometry().intersects(items[b]->geometry()))
                        return layout->objectName() + QStringLiteral(": items %1 and %2").arg(a).arg(b);
        }
        return {};
    }

    // A visible widget smaller than it can be drawn, or a label narrower than its text.
    static QString firstClipped(const QWidget& root)
    {
        for (const QWidget* w : root.findChildren<QWidget*>()) {
            if (!w->isVisible() || qobject_cast<const QScrollBar*>(w) || w->objectName().startsWith("qt_"))
                continue;
            if (!w->parentWidget() || !w->parentWidget()->layout())
                continue; // internal parts of composite widgets
            // What a layout promises a widget: its explicit minimum where set, else its hint.
            QSize need = w->minimumSizeHint();
            if (w->minimumWidth() > 0)
                need.setWidth(w->minimumWidth());
            if (w->minimumHeight() > 0)
                need.setHeight(w->minimumHeight());
            need = need.boundedTo(w->maximumSize());
            if (w->width() < need.width() || w->height() < need.height())
                return w->objectName()
                    + QStringLiteral(" is %1x%2, needs %3x%4")
                          .arg(w->width())
                          .arg(w->height())
                          .arg(need.width())
                          .arg(need.height());
            if (const auto* label = qobject_cast<const QLabel*>(w)) {
                const int text = label->fontMetrics().horizontalAdvance(label->text());
                if (!label->wordWrap() && text > label->contentsRect().width())
                    return QStringLiteral("label \"%1\" needs %2 px, has %3")
                        .arg(label->text())
                        .arg(text)
                        .arg(label->contentsRect().width());
            }
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        ui.setupUi(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Renders once, creating the context if the platform can give one.
        ui.openGLWidget_2->grabFramebuffer();
        if (!ui.openGLWidget_2->context() || !ui.openGLWidget_2->context()->isValid()) {
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL("no OpenGL context for the view");
            QSKIP("no OpenGL context for the view");
        }
    }

    void layoutAtInitialSize()
    {
        QCOMPARE(window.size(), QSize(1333, 896));
        QVERIFY(window.centralWidget()->minimumSizeHint().width() <= window.centralWidget()->width());
        QVERIFY(window.centralWidget()->minimumSizeHint().height() <= window.centralWidget()->height());

        // The right-hand column: everything in column 3 starts right of the view.
        const QRect view = ui.openGLWidget_2->geometry();
        QVERIFY(view.width() > 405);
        QVERIFY(ui.tabWidget->width() >= 405);
        for (int row = 0; row < 17; ++row) {
            QLayoutItem* item = ui.gridLayout_6->itemAtPosition(row, 3);
            QVERIFY(item);
            QVERIFY2(item->geometry().left() > view.right(), qPrintable(QString::number(row)));
            QVERIFY(item->geometry().right() <= window.centralWidget()->rect().right());
        }
        const QString overlap = firstOverlap(window);
        QVERIFY2(overlap.isEmpty(), qPrintable(overlap));
    }

    void pages_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("file");

        QTest::newRow("tab") << 0 << "parameters";
        QTest::newRow("tab_5") << 1 << "cable";
        QTest::newRow("tab_3") << 2 << "energy";
        QTest::newRow("tab_4") << 3 << "pwm";
        QTest::newRow("tab_2") << 4 << "position";
    }

    void pages()
    {
        QFETCH(int, index);
        QFETCH(QString, file);

        ui.tabWidget->setCurrentIndex(index);
        QWidget* page = ui.tabWidget->currentWidget();
        QCOMPARE(page->objectName(), QString::fromLatin1(QTest::currentDataTag()));
        // Layout, then the scroll bars it shows, then their own layout.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
        QVERIFY(page->isVisible());

        auto* scroll = page->findChild<QScrollArea*>();
        QVERIFY(scroll && scroll->widget());
        const QWidget* contents = scroll->widget();
        QVERIFY(contents->height() >= contents->minimumSizeHint().height());
        QVERIFY(contents->width() >= contents->minimumSizeHint().width());
        // At the initial size every page is taller than the panel below the controls.
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        QCOMPARE(scroll->verticalScrollBar()->value(), 0);

        const QString overlap = firstOverlap(window);
        QVERIFY2(overlap.isEmpty(), qPrintable(overlap));
        const QString clipped = firstClipped(window);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped));

        const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), window.size() * window.devicePixelRatioF());

        // The view's clear colour (0.62, 0.9, 1.0); the sky stays at the top of the picture.
        const QRect view = ui.openGLWidget_2->geometry().translated(window.centralWidget()->pos());
        const QColor sky = shot.pixelColor(view.center().x(), view.top() + 4);
        QVERIFY2(qAbs(sky.red() - 158) <= 1 && qAbs(sky.green() - 230) <= 1 && qAbs(sky.blue() - 255) <= 1,
            qPrintable(sky.name()));

        // The page is drawn: its area holds text, not one flat colour.
        const QRect pageArea(page->mapTo(&window, QPoint(0, 0)), page->size());
        QSet<QRgb> colours;
        for (int y = pageArea.top(); y <= pageArea.bottom(); y += 2)
            for (int x = pageArea.left(); x <= pageArea.right(); x += 2)
                colours.insert(shot.pixel(x, y));
        QVERIFY2(colours.size() > 8, qPrintable(QString::number(colours.size())));

        const QString dir = qEnvironmentVariable("VINTOREL_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QVERIFY(QDir().mkpath(dir));
            QVERIFY(shot.save(QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(index + 1).arg(file))));
        }
    }
};

QTEST_MAIN(FormScreenshot)
#include "test_form_screenshot.moc"
