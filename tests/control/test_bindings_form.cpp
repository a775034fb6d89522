// The catalogue against the form's own inputs: the widget class, the range and the decimals the
// runner checks and rounds a panel value to are those of the widget itself.
#include "inputs.h"
#include "ui_mainwindow.h"

#include <QCheckBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QSpinBox>
#include <QtTest>

#include <limits>

namespace {

// The tool windows' inputs are checked against their own forms, in their own tests.
bool inToolWindow(const Input& p)
{
    const QString page = QString::fromUtf8(p.page);
    return page == QStringLiteral("Привязь и питание") || page == QStringLiteral("Аккумулятор")
        || page == QStringLiteral("Ветер и удержание") || page == QStringLiteral("Отчёт полёта");
}

// The class the catalogue says the widget is, as the window's one loop connects it by.
bool isOfItsKind(QWidget* w, InputWidget kind)
{
    switch (kind) {
    case InputWidget::Box:
        return qobject_cast<QDoubleSpinBox*>(w);
    case InputWidget::Whole:
        return qobject_cast<QSpinBox*>(w);
    case InputWidget::Dial:
        return qobject_cast<QDial*>(w);
    case InputWidget::Text:
        return qobject_cast<QLineEdit*>(w);
    case InputWidget::Switch:
        return qobject_cast<QCheckBox*>(w);
    }
    return false;
}

} // namespace

class TestBindingsForm : public QObject {
    Q_OBJECT

    QMainWindow window;
    Ui_MainWindow ui;

private slots:
    void initTestCase() { ui.setupUi(&window); }

    void everyBindingRangeIsItsWidgets()
    {
        for (const Input& p : inputCatalogue()) {
            if (inToolWindow(p))
                continue; // checked against its own form, in its own test
            QWidget* input = window.findChild<QWidget*>(QLatin1String(p.widget));
            QVERIFY2(input, p.widget);
            double lo = 0, hi = 0;
            if (auto* box = qobject_cast<QDoubleSpinBox*>(input))
                lo = box->minimum(), hi = box->maximum();
            else if (auto* box = qobject_cast<QSpinBox*>(input))
                lo = box->minimum(), hi = box->maximum();
            else if (auto* dial = qobject_cast<QDial*>(input))
                lo = dial->minimum(), hi = dial->maximum();
            else if (qobject_cast<QLineEdit*>(input))
                lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
            else if (qobject_cast<QCheckBox*>(input))
                lo = 0, hi = 1;
            else
                QFAIL(p.widget);
            QVERIFY2(p.minimum == lo && p.maximum == hi, p.widget);
            QVERIFY2(isOfItsKind(input, p.kind), p.widget);
        }
    }

    void everyBindingRoundsAsItsWidget()
    {
        for (const Input& p : inputCatalogue()) {
            if (inToolWindow(p))
                continue; // checked against its own form, in its own test
            QWidget* input = window.findChild<QWidget*>(QLatin1String(p.widget));
            QVERIFY2(input, p.widget);
            int expected = 0;
            if (auto* box = qobject_cast<QDoubleSpinBox*>(input))
                expected = box->decimals();
            else if (qobject_cast<QLineEdit*>(input))
                expected = -1;
            QVERIFY2(p.decimals == expected, p.widget);
        }
        // The boxes whose decimals move with the duty step.
        int following = 0;
        for (const Input& p : inputCatalogue())
            following += p.decimalsFollowDutyStep();
        QCOMPARE(following, 8);
    }

    // What a flight takes lies within what the widget can hold, so a value the window enters is
    // never refused for a range the user cannot see; the duty boxes take what the ESC limits allow.
    void everyAcceptedRangeIsWithinItsWidgets()
    {
        const Input& dutyMin = *findInput(QStringLiteral("escDutyMin"));
        const Input& dutyMax = *findInput(QStringLiteral("escDutyMax"));
        for (const Input& p : inputCatalogue()) {
            const AcceptedRange range = acceptedRange(p);
            QVERIFY2(range.lowest < range.highest, p.name);
            if (p.coupling == InputCoupling::Duty) {
                QVERIFY2(range.lowest == dutyMin.minimum && range.highest == dutyMax.maximum, p.name);
                continue;
            }
            QVERIFY2(range.lowest >= p.minimum && range.highest <= p.maximum, p.name);
        }
    }

    // The rows a flight takes narrower than their widgets, and the coefficients.
    void narrowedRanges_data()
    {
        QTest::addColumn<double>("lowest");
        QTest::addColumn<double>("highest");
        QTest::newRow("mastHeight") << 0.0 << 1000.0;
        QTest::newRow("cableLinearDensity") << 0.0 << 100.0;
        QTest::newRow("cableLength") << 0.00001 << 10000.0;
        QTest::newRow("beadsPerMetre") << 0.0 << 1000000.0;
        QTest::newRow("beadStretch") << 0.00001 << 1000000.0;
        QTest::newRow("beadRadius") << 0.0 << 1000000.0;
        QTest::newRow("mastRadius") << 0.0 << 1000000.0;
        QTest::newRow("sinhSearchStep") << 0.00001 << 1.0;
        QTest::newRow("gravity") << 0.0 << 1000.0;
        QTest::newRow("liftPoly[0]") << -1000000.0 << 1000000.0;
        QTest::newRow("powerPoly[3]") << -1000000.0 << 1000000.0;
    }

    void narrowedRanges()
    {
        QFETCH(double, lowest);
        QFETCH(double, highest);
        const Input* row = findInput(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(row);
        const AcceptedRange range = acceptedRange(*row);
        QCOMPARE(range.lowest, lowest);
        QCOMPARE(range.highest, highest);
        QVERIFY(range.lowest > row->minimum || range.highest < row->maximum);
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
        box.setRange(-100, 100);
        box.setDecimals(decimals);
        box.setValue(value);
        QCOMPARE(roundedToDecimals(value, decimals), box.value());
    }
};

QTEST_MAIN(TestBindingsForm)
#include "test_bindings_form.moc"
