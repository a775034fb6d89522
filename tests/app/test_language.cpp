#include "Language.h"
#include "MainWindow.h"
#include "named_widgets.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

// The window's language as the program sets it up at start.
class TestLanguage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A system that groups thousands and writes a decimal comma: the window must do neither.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY2(setUpWindowLanguage(*qApp), "Qt's Russian translations are not installed");
    }

    // Qt's own dialog, not the desktop's, so the test sees Qt's texts.
    void fileDialogButtonsSpeakRussian()
    {
        QFileDialog dialog(nullptr, QStringLiteral("Загрузить параметры"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
        QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("&Открыть"));
    }

    // Read-outs in the window: a decimal point and no group separator, whatever the system does.
    void readoutsWithoutGroupSeparators()
    {
        MainWindow w;
        auto* power = testkit::readoutWidget<QDoubleSpinBox>(w, "powerAverage"); // "Мощность, Вт:"
        power->setValue(1980.25);
        QCOMPARE(power->text(), QStringLiteral("1980.2500"));
        QCOMPARE(QLocale().toString(1980.0), QStringLiteral("1980"));
        // The dial's mirror box is a display: it takes no focus, so no typing reaches it.
        QCOMPARE(testkit::mirrorWidget<QSpinBox>(w, "targetCourseDeg")->focusPolicy(), Qt::NoFocus);
    }
};

QTEST_MAIN(TestLanguage)
#include "test_language.moc"
