// The decimals the runner rounds a panel value to are those of the input on the form itself.
#include "paneldecimals.h"
#include "parameters.h"
#include "ui_mainwindow.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QtTest>

// Checks that the rounding rules for panel values agree with the widgets that show them. One test
// walks the parameter table and compares startDecimals() with the input found on the form, which
// initTestCase() builds once before the other slots run. The other compares roundedToDecimals()
// with a fresh QDoubleSpinBox for each data row.
class TestPanelDecimals : public QObject {
    Q_OBJECT

    QMainWindow window;
    Ui_MainWindow ui;

private slots:
    void initTestCase() { ui.setupUi(&window); }

    void everyBindingRoundsAsItsWidget()
    {
        for (const Parameter& p : parameterTable()) {
            QWidget* input = window.findChild<QWidget*>(QLatin1String(p.widget));
            QVERIFY2(input, p.widget);
            // 0 is expected of an input that is neither kind below, -1 of a text box.
            int expected = 0;
            if (auto* box = qobject_cast<QDoubleSpinBox*>(input))
                expected = box->decimals();
            else if (qobject_cast<QLineEdit*>(input))
                expected = -1;
            QVERIFY2(startDecimals(p) == expected, p.widget);
        }
        // The boxes whose decimals move with the duty step.
        int following = 0;
        for (const Parameter& p : parameterTable())
            following += decimalsFollowDutyStep(p);
        // A parameter that starts or stops following the duty step changes this count.
        QCOMPARE(following, 8);
    }

    void roundsAsTheBoxDoes_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::newRow("down") << 5.123449 << 4;
        QTest::newRow("up") << 5.12345 << 4;
        QTest::newRow("negative") << -0.666666 << 2;
        QTest::newRow("already held") << 0.55 << 2;
        QTest::newRow("five") << 15.1234567 << 5;
    }

    // Against a real box given the value.
    void roundsAsTheBoxDoes()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QDoubleSpinBox box;
        // The default range starts at 0 and would clamp the negative row.
        box.setRange(-100, 100);
        // Must precede setValue(), which rounds to the decimals then set: with the default 2,
        // 5.12345 would be held as 5.12.
        box.setDecimals(decimals);
        box.setValue(value);
        QCOMPARE(roundedToDecimals(value, decimals), box.value());
    }
};

QTEST_MAIN(TestPanelDecimals)
#include "test_paneldecimals.moc"
