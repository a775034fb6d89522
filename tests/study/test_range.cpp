// FROM:TO:STEP, the one range the sweep's cases and the envelope's grid both read.
#include "range.h"

#include <QtTest>

#include <vector>

// Checks rangeValues from both sides: ranges it must expand to exact doubles, and ranges it must
// refuse with a reason. Qt Test runs a slot once for each row its _data partner adds, so the
// column names and types there must match the QFETCH lines. An empty returned string means
// success; otherwise it holds the problem text. The calls share a limit of 1000 values.
class TestRange : public QObject {
    Q_OBJECT

private slots:
    // The values are exactly the doubles of the decimals written.
    void rangesGiveTheValuesWritten_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("tenths, never 0.30000000000000004")
            << "0:1:0.1"
            << QStringList {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"};
        // In doubles 1.2 - 1 is 0.19999999999999996, so a step count truncated from its quotient
        // by 0.1 would be 1 and lose the value 1.2.
        QTest::newRow("ends at TO although 1.2 / 0.1 < 12") << "1:1.2:0.1" << QStringList {"1", "1.1", "1.2"};
        QTest::newRow("TO between steps") << "0:10:4" << QStringList {"0", "4", "8"};
        QTest::newRow("every step") << "0:10:2" << QStringList {"0", "2", "4", "6", "8", "10"};
        QTest::newRow("downwards") << "5:-1:-2" << QStringList {"5", "3", "1", "-1"};
        QTest::newRow("one value") << "2.5:2.5:1" << QStringList {"2.5"};
        QTest::newRow("exponents") << "1e-3:3e-3:1e-3" << QStringList {"0.001", "0.002", "0.003"};
        // FROM has more decimals than STEP, so rounding to STEP's single decimal would spoil 0.25
        // and 0.75. The next value, 1.25, is past TO.
        QTest::newRow("decimals of FROM") << "0.25:1:0.5" << QStringList {"0.25", "0.75"};
        QTest::newRow("spaces around the numbers") << " 0 : 1 : 0.5 " << QStringList {"0", "0.5", "1"};
        QTest::newRow("no negative zero") << "-1:1:1" << QStringList {"-1", "0", "1"};
        // TO − FROM and i·STEP overflow here, the values do not.
        QTest::newRow("ends near the largest doubles")
            << "-1e308:1e308:1e308" << QStringList {"-1e308", "0", "1e308"};
        QTest::newRow("downwards from the largest")
            << "1.5e308:-1.5e308:-1e308" << QStringList {"1.5e308", "5e307", "-5e307", "-1.5e308"};
    }

    void rangesGiveTheValuesWritten()
    {
        QFETCH(QString, range);
        QFETCH(QStringList, values);
        std::vector<double> out;
        QCOMPARE(rangeValues(range, 1000, out), QString());
        std::vector<double> expected;
        for (const QString& v : values)
            expected.push_back(v.toDouble());
        // The vectors compare with ==, so the doubles must match exactly, whereas QCOMPARE on two
        // plain doubles allows a small relative difference.
        QCOMPARE(out, expected);
        // -0.0 == 0.0 holds, so the comparison above cannot see a negative zero; the sign bit can.
        for (double v : out)
            QVERIFY(!std::signbit(v) || v != 0);
    }

    // A refused range says why and leaves the values as they were.
    void refusedRanges_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("problem");
        QTest::newRow("zero step") << "0:10:0"
                                   << "STEP must not be 0";
        QTest::newRow("step away from TO") << "0:10:-1"
                                           << "STEP does not lead from FROM to TO";
        QTest::newRow("TO below FROM") << "10:0:1"
                                       << "STEP does not lead from FROM to TO";
        QTest::newRow("two numbers") << "0:10"
                                     << "expected FROM:TO:STEP";
        QTest::newRow("four numbers") << "1:2:3:4"
                                      << "expected FROM:TO:STEP of three finite numbers, got \"1:2:3:4\"";
        QTest::newRow("not numbers") << "a:b:c"
                                     << "finite numbers";
        QTest::newRow("infinite end") << "0:inf:1"
                                      << "finite numbers";
        QTest::newRow("too many values") << "0:1:1e-9"
                                         << "more than 1000 values";
        QTest::newRow("one past the limit") << "1:1001:1"
                                            << "more than 1000 values";
        QTest::newRow("a small step over the largest span") << "-1e308:1e308:1e300"
                                                            << "more than 1000 values";
        // 1 / 1e-320 exceeds the largest double and becomes infinity, which has no defined
        // conversion to an integer count.
        QTest::newRow("a step whose count overflows") << "0:1:1e-320"
                                                      << "more than 1000 values";
        // TO - FROM overflows to +infinity, yet its sign still opposes STEP, so the direction is
        // the problem reported.
        QTest::newRow("away from TO near the largest doubles") << "-1e308:1e308:-1e307"
                                                               << "STEP does not lead from FROM to TO";
    }

    void refusedRanges()
    {
        QFETCH(QString, range);
        QFETCH(QString, problem);
        // Starts non-empty so that clearing or partly filling the vector before a refusal shows up
        // below.
        std::vector<double> values {42};
        const QString got = rangeValues(range, 1000, values);
        // Some rows give only part of the message, hence contains.
        QVERIFY2(got.contains(problem), qPrintable(got));
        QCOMPARE(values, std::vector<double> {42});
    }

    // The limit itself is still a range.
    void asManyValuesAsAllowed()
    {
        std::vector<double> values;
        // (1000 - 1) / 1 + 1 = 1000 values, one fewer than the refused 1:1001:1.
        QCOMPARE(rangeValues("1:1000:1", 1000, values), QString());
        QCOMPARE(values.size(), std::size_t(1000));
        QCOMPARE(values.back(), 1000.0);
    }
};

QTEST_APPLESS_MAIN(TestRange)
#include "test_range.moc"
