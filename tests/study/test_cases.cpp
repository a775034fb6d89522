// The sweep's cases: their order and their values.
#include "cases.h"

#include <QtTest>

class TestCases : public QObject {
    Q_OBJECT

private slots:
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
