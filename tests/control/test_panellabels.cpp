// Every input's label in the catalogue names texts the form really shows, on the page the input is on,
// and every input and read-out sits after the label users know it by: the catalogues give each the
// widget the form builds beside that label.
#include "inputs.h"
#include "panelwidgets.h"
#include "readouts.h"
#include "ui_mainwindow.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>
#include <QtTest>

#include <iterator>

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

// The text of the nearest label before `w` in its row of the layout that holds it, or "".
QString labelBefore(QWidget* w, const QWidget& window)
{
    for (QLayout* layout : window.findChildren<QLayout*>()) {
        const int index = layout->indexOf(w);
        if (index < 0)
            continue;
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            for (int c = column - 1; c >= 0; --c)
                if (QLayoutItem* item = grid->itemAtPosition(row, c))
                    if (auto* label = qobject_cast<QLabel*>(item->widget()))
                        return label->text();
        } else {
            for (int i = index - 1; i >= 0; --i)
                if (auto* label = qobject_cast<QLabel*>(layout->itemAt(i)->widget()))
                    return label->text();
        }
        return {};
    }
    return {};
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
        auto* pages = window.findChild<QTabWidget*>(QLatin1String(panelwidget::pages));
        QVERIFY(pages);
        for (const Input& p : inputCatalogue()) {
            const QString widget = QString::fromLatin1(p.widget);
            const Input* l = &p;
            // The tool windows' inputs are checked against their own forms, in their own tests.
            if (QString::fromUtf8(l->page) == QStringLiteral("Привязь и питание")
                || QString::fromUtf8(l->page) == QStringLiteral("Аккумулятор")
                || QString::fromUtf8(l->page) == QStringLiteral("Ветер и удержание")
                || QString::fromUtf8(l->page) == QStringLiteral("Отчёт полёта"))
                continue;
            QWidget* input = window.findChild<QWidget*>(widget);
            QVERIFY2(input, p.widget);
            const QString page = QString::fromUtf8(l->page);
            QCOMPARE(pageOf(input, pages), page);
            QWidget* area = page.isEmpty() ? static_cast<QWidget*>(&window) : input->parentWidget();
            while (!page.isEmpty() && pages->indexOf(area) < 0)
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

    // A text box's or a number box's label is the one before it; a motor's switch follows its duty
    // box, after the motor's label. A check box's own text is checked above.
    void everyInputSitsAfterItsLabel_data()
    {
        QTest::addColumn<QString>("input");
        for (const Input& p : inputCatalogue()) {
            // A tool window's inputs are checked against their own forms.
            const bool onThisForm = window.findChild<QWidget*>(QLatin1String(p.widget));
            if (onThisForm && (p.kind != InputWidget::Switch || p.coupling == InputCoupling::MotorSwitch))
                QTest::newRow(p.name) << QString::fromLatin1(p.name);
        }
    }

    void everyInputSitsAfterItsLabel()
    {
        QFETCH(QString, input);
        const Input* p = findInput(input);
        QWidget* widget = window.findChild<QWidget*>(QLatin1String(p->widget));
        const bool motorSwitch = p->coupling == InputCoupling::MotorSwitch;
        QCOMPARE(labelBefore(widget, window), QString::fromUtf8(motorSwitch ? p->group : p->label));
    }

    void everyReadoutSitsAfterItsLabel_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("label");
        const char* const labels[][2] = {{"viewAngleX", "∠X:"}, {"viewAngleY", "∠Y:"}, {"viewAngleZ", "∠Z:"},
            {"viewShiftX", "X:"}, {"viewShiftY", "Y:"}, {"viewShiftZ", "Z:"}, {"bodyVelocityX", "ϑX:"},
            {"bodyVelocityY", "ϑY:"}, {"bodyVelocityZ", "ϑZ:"}, {"accelBodyX", "aX:"}, {"accelBodyY", "aY:"},
            {"accelBodyZ", "aZ:"}, {"angVelX", "ωX:"}, {"angVelY", "ωY:"}, {"angVelZ", "ωZ:"},
            {"angAccelX", "εX:"}, {"angAccelY", "εY:"}, {"angAccelZ", "εZ:"}, {"gravity", "g:"},
            {"pitchDeg", "∠α°:"}, {"rollDeg", "∠β°:"}, {"uprightDeg", "∠γ°:"}, {"headingDeg", "∠k°:"},
            {"tiltDeflection", "ϑК°:"}, {"powerAverage", "Мощность, Вт:"}, {"motors[1].energyWh", "Atk1:"},
            {"motors[0].energyWh", "Atk2:"}, {"motors[2].energyWh", "Aтс11:"},
            {"motors[3].energyWh", "Aтс12:"}, {"motors[4].energyWh", "Aтс21:"},
            {"motors[5].energyWh", "Aтс22:"}, {"energyTotalWh", "A, Втч:"}, {"travelX", "Sx, м:"},
            {"cableHeightDiff", "h, м:"}, {"cableSpan", "l, м:"}, {"catenaryParam", "a:"},
            {"cableHorizForce", "Ha, Н:"}, {"cableVertexOffset", "δ, м:"}, {"cableSag", "f, м:"},
            {"cableTension", "Тa, Н:"}, {"cableVertForce", "Va, Н:"}};
        QCOMPARE(int(std::size(labels)), int(readoutTable().size()));
        for (const auto& [member, label] : labels)
            QTest::newRow(member) << QString::fromLatin1(member) << QString::fromUtf8(label);
    }

    void everyReadoutSitsAfterItsLabel()
    {
        QFETCH(QString, member);
        QFETCH(QString, label);
        const Readout* row = findReadout(member);
        QVERIFY(row);
        QWidget* shown = window.findChild<QWidget*>(QLatin1String(row->widget));
        QVERIFY2(shown, row->widget);
        QCOMPARE(labelBefore(shown, window), label);
    }
};

QTEST_MAIN(TestPanelLabels)
#include "test_panellabels.moc"
