// The values of FROM:TO:STEP ranges, as the sweep's cases use them.
#include "cases.h"

#include <QtTest>

class TestCases : public QObject {
    Q_OBJECT

private slots:
    void rangesGiveTheValuesWritten_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("tenths, never 0.30000000000000004")
            << "0:1:0.1"
            << QStringList {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"};
        QTest::newRow("ends at TO although 1.2 / 0.1 < 12") << "1:1.2:0.1" << QStringList {"1", "1.1", "1.2"};
        QTest::newRow("TO between steps") << "0:10:4" << QStringList {"0", "4", "8"};
        QTest::newRow("downwards") << "5:-1:-2" << QStringList {"5", "3", "1", "-1"};
        QTest::newRow("one value") << "2.5:2.5:1" << QStringList {"2.5"};
        QTest::newRow("exponents") << "1e-3:3e-3:1e-3" << QStringList {"0.001", "0.002", "0.003"};
        QTest::newRow("decimals of FROM") << "0.25:1:0.5" << QStringList {"0.25", "0.75"};
    }

    void rangesGiveTheValuesWritten()
    {
        QFETCH(QString, range);
        QFETCH(QStringList, values);
        const QStringList parts = range.split(':');
        QStringList out;
        QCOMPARE(rangeValues(parts[0], parts[1], parts[2], out), QString());
        QCOMPARE(out, values);
    }

    // Mixed radix: the last --vary is the fastest digit.
    void crossProductOrder()
    {
        CaseList cases;
        QCOMPARE(cases.addVary("payloadMass=1,2"), QString());
        QCOMPARE(cases.addVary("batteryMass=3:5:1"), QString());
        QCOMPARE(cases.count(), 6LL);
        QCOMPARE(cases.names(), (QStringList {"payloadMass", "batteryMass"}));
        QCOMPARE(cases.values(1), (QStringList {"1", "3"}));
        QCOMPARE(cases.values(3), (QStringList {"1", "5"}));
        QCOMPARE(cases.values(4), (QStringList {"2", "3"}));
        QCOMPARE(cases.values(6), (QStringList {"2", "5"}));
        // Values and ranges mixed in one list keep their written order.
        QCOMPARE(cases.addVary("targetHeight=0.5,1:2:0.5,7"), QString());
        QCOMPARE(cases.count(), 30LL);
        QCOMPARE(cases.values(5).last(), QString("7"));
        QCOMPARE(cases.values(2).last(), QString("1"));
    }
};

QTEST_MAIN(TestCases)
#include "test_cases.moc"
