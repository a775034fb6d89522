#include "exact_memo.h"

#include <QtTest>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// The memo of a function's values: every answer is the function's own, bit for bit, whatever the
// order of the arguments, slots shared by two of them, or signed zeros and non-finite arguments.
class TestExactMemo : public QObject {
    Q_OBJECT

    static bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    // Two arguments near `from` that the memo keeps in one slot (its hash reads the bits).
    static std::vector<double> sharingASlot(double from)
    {
        const auto slot = [](double x) {
            std::uint64_t key;
            std::memcpy(&key, &x, sizeof key);
            return (key * 0x9E3779B97F4A7C15u) >> 60;
        };
        for (double x = std::nextafter(from, 1.0);; x = std::nextafter(x, 1.0))
            if (slot(x) == slot(from))
                return {from, x, from, x};
    }

private slots:
    void answersAsTheFunction_data()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<std::vector<double>>("arguments");
        QTest::addRow("repeated") << std::vector<double> {0.3, 0.3, 1.2, 0.3, 1.2};
        QTest::addRow("signed zeros") << std::vector<double> {0.0, -0.0, 0.0, -0.0};
        QTest::addRow("non-finite") << std::vector<double> {nan, 0.5, inf, -inf, nan, inf};
        QTest::addRow("subnormal") << std::vector<double> {4.9e-324, -4.9e-324, 4.9e-324};
        QTest::addRow("one slot, two arguments") << sharingASlot(0.7);
        QTest::addRow("large") << std::vector<double> {700.0, 711.0, 1e300, 700.0};
    }

    void answersAsTheFunction()
    {
        QFETCH(std::vector<double>, arguments);
        SinCosMemo trig;
        SinhMemo sinh;
        for (double x : arguments) {
            const SinCos t = trig(x);
            const QString at = QString::number(x, 'g', 17);
            QVERIFY2(
                sameBits(t.sin, std::sin(x)) && sameBits(t.cos, std::cos(x)), qPrintable("sincos " + at));
            QVERIFY2(sameBits(sinh(x), std::sinh(x)), qPrintable("sinh " + at));
        }
    }
};

QTEST_APPLESS_MAIN(TestExactMemo)
#include "test_exact_memo.moc"
