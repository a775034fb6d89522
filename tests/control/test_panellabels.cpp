// Every input's label in the catalogue names texts the form really shows, on the page the input is on.
#include "inputs.h"
#include "ui_mainwindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>
#include <QtTest>

namespace {

// The title of the tab page that holds `w`, or "" outside the pages.
QString pageOf(QWidget* w, QTabWidget* tabs)
{
    for (QWidget* p = w; p; p = p->parentWidget()) {
        const int index = tabs->indexOf(p);
        if (index >= 0)
            return tabs->tabText(index);
    }
    return {};
}

bool hasLabel(QWidget* within, const QString& text)
{
    for (QLabel* l : within->findChildren<QLabel*>())
        if (l->text() == text)
            return true;
    return false;
}

} // namespace

class TestPanelLabels : public QObject {
    Q_OBJECT

    QMainWindow window;
    Ui_MainWindow ui;

private slots:
    void initTestCase() { ui.setupUi(&window); }

    void everyBindingHasItsLabelOnItsPage()
    {
        for (const Input& p : inputCatalogue()) {
            const QString widget = QString::fromLatin1(p.widget);
            const Input* l = &p;
            // The tool windows' inputs are checked against their own forms, in their own tests.
            if (QString::fromUtf8(l->page) == QStringLiteral("Привязь и питание")
                || QString::fromUtf8(l->page) == QStringLiteral("Аккумулятор")
                || QString::fromUtf8(l->page) == QStringLiteral("Ветер и удержание"))
                continue;
            QWidget* input = window.findChild<QWidget*>(widget);
            QVERIFY2(input, p.widget);
            const QString page = QString::fromUtf8(l->page);
            QCOMPARE(pageOf(input, ui.tabWidget), page);
            QWidget* area = page.isEmpty() ? static_cast<QWidget*>(&window) : input->parentWidget();
            while (!page.isEmpty() && ui.tabWidget->indexOf(area) < 0)
                area = area->parentWidget();
            const QString label = QString::fromUtf8(l->label);
            if (auto* box = qobject_cast<QCheckBox*>(input); box && !label.isEmpty())
                QCOMPARE(box->text(), label);
            else if (!label.isEmpty())
                QVERIFY2(hasLabel(area, label), p.name);
            if (*l->group)
                QVERIFY2(hasLabel(area, QString::fromUtf8(l->group)), p.name);
        }
    }
};

QTEST_MAIN(TestPanelLabels)
#include "test_panellabels.moc"
