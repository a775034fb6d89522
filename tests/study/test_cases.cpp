// The sweep's cases: their order and their values.
#include "cases.h"

#include <QtTest>

// Checks a CaseList built in its two ways: by crossing the value lists given to addVary, and by
// taking whole rows through addRows. The first test grows one list step by step, so its later
// counts depend on the earlier calls. The second is data-driven: Qt Test runs casesAsData once for
// each row of casesAsData_data, with a fresh list each time.
class TestCases : public QObject {
    Q_OBJECT

private slots:
    // Mixed radix: the last --vary is the fastest digit.
    void crossProductOrder()
    {
        CaseList cases;
        QCOMPARE(cases.addVary("payloadMass=1,2"), QString());
        QCOMPARE(cases.addVary("batteryMass=3:5:1"), QString());
        // The range 3:5:1 includes both ends, giving 3, 4 and 5, so 2 × 3 = 6 cases.
        QCOMPARE(cases.count(), 6LL);
        QCOMPARE(cases.names(), (QStringList {"payloadMass", "batteryMass"}));
        QCOMPARE(cases.values(1), (QStringList {"1", "3"}));
        // Cases are numbered from 1: case 3 has the zero-based index 2 = 0 × 3 + 2, so the first
        // payloadMass and the third batteryMass.
        QCOMPARE(cases.values(3), (QStringList {"1", "5"}));
        QCOMPARE(cases.values(4), (QStringList {"2", "3"}));
        QCOMPARE(cases.values(6), (QStringList {"2", "5"}));
        // Values and ranges mixed in one list keep their written order.
        QCOMPARE(cases.addVary("targetHeight=0.5,1:2:0.5,7"), QString());
        // The list expands to 0.5, 1, 1.5, 2 and 7: five values on each of the six cases before.
        // As the fastest digit, targetHeight reaches 7 at case 5.
        QCOMPARE(cases.count(), 30LL);
        QCOMPARE(cases.values(5).last(), QString("7"));
        QCOMPARE(cases.values(2).last(), QString("1"));
    }

    // Cases as data: the values and origins given, every value checked as a file's would be, and
    // a refusal that leaves the list as it was.
    void casesAsData_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QStringList>("origins");
        QTest::addColumn<QString>("problem"); // empty: taken
        const QList<QStringList> two {{"2", "true"}, {"4.5", "false"}};
        QTest::newRow("taken") << QStringList {"payloadMass", "cableConnected"} << two << QStringList() << "";
        QTest::newRow("origins kept") << QStringList {"payloadMass", "cableConnected"} << two
                                      << QStringList {"a.csv:2", "a.csv:5"} << "";
        QTest::newRow("unknown name") << QStringList {"payloadMass", "noSuchInput"} << two << QStringList()
                                      << "cases: unknown name \"noSuchInput\"";
        QTest::newRow("a name twice") << QStringList {"payloadMass", "payloadMass"} << two << QStringList()
                                      << "cases: payloadMass appears twice";
        // The index in the message counts from 0, so cases[1] is the second row.
        QTest::newRow("a short row") << QStringList {"payloadMass", "cableConnected"}
                                     << QList<QStringList> {{"2", "true"}, {"4.5"}} << QStringList()
                                     << "cases[1]: 1 values for the 2 names";
        // A given origin takes the place of the cases[0] label in the message.
        QTest::newRow("an empty value") << QStringList {"payloadMass"} << QList<QStringList> {{""}}
                                        << QStringList {"b.csv:3"} << "b.csv:3: no value for payloadMass";
        QTest::newRow("no cases") << QStringList {"payloadMass"} << QList<QStringList>() << QStringList()
                                  << "cases: names and no cases";
    }
    void casesAsData()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QStringList, origins);
        QFETCH(QString, problem);
        CaseList cases;
        QCOMPARE(cases.addRows(names, std::vector<QStringList>(rows.begin(), rows.end()), origins), problem);
        // An empty problem means the rows were taken; a refused row set ends here, since there are
        // no cases to compare.
        if (!problem.isEmpty()) {
            QCOMPARE(cases.count(), 0LL);
            QCOMPARE(cases.addVary("payloadMass=1"), QString()); // still open to --vary
            return;
        }
        QCOMPARE(cases.names(), names);
        QCOMPARE(cases.count(), (long long)rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(cases.values(i + 1), rows[i]);
            // Without origins the label counts from 0 while the case number counts from 1: case 1
            // comes from cases[0].
            QCOMPARE(
                cases.origin(i + 1), origins.isEmpty() ? QStringLiteral("cases[%1]").arg(i) : origins[i]);
        }
        // Once rows are taken, even a well-formed --vary is refused.
        QVERIFY(cases.addVary("targetHeight=1").contains("exclude each other"));
    }
};

QTEST_MAIN(TestCases)
#include "test_cases.moc"
