#include "SampleRing.h"

#include <QtTest>

#include <cmath>

// The plots' history: a ring that keeps the newest samples, and the reduction of a channel to
// the width of a plot.
class TestSampleRing : public QObject {
    Q_OBJECT

private slots:
    void keepsTheNewestInOrder_data();
    void keepsTheNewestInOrder();
    void refusesTimesThatDoNotRise();
    void envelopeKeepsEveryPeak();
    void envelopeOfFewSamplesIsTheSamples();
};

void TestSampleRing::keepsTheNewestInOrder_data()
{
    QTest::addColumn<int>("appended");
    QTest::newRow("part full") << 3;
    QTest::newRow("full") << 5;
    QTest::newRow("wrapped once") << 7;
    QTest::newRow("wrapped many times") << 23;
}

void TestSampleRing::keepsTheNewestInOrder()
{
    QFETCH(int, appended);
    SampleRing ring(2, 5);
    for (int i = 0; i < appended; ++i) {
        const double v[2] = {double(i), -double(i)};
        QVERIFY(ring.append(i, v));
    }
    const int kept = std::min(appended, 5);
    QCOMPARE(int(ring.size()), kept);
    for (int k = 0; k < kept; ++k) {
        const int expected = appended - kept + k;
        QCOMPARE(ring.time(std::size_t(k)), double(expected));
        QCOMPARE(ring.value(0, std::size_t(k)), double(expected));
        QCOMPARE(ring.value(1, std::size_t(k)), -double(expected));
    }
    QCOMPARE(int(ring.firstAtOrAfter(appended - 2.5)), kept - 2);
    QCOMPARE(int(ring.firstAtOrAfter(1e9)), kept);
}

void TestSampleRing::refusesTimesThatDoNotRise()
{
    SampleRing ring(1, 4);
    const double v = 1;
    QVERIFY(ring.append(1.0, &v));
    QVERIFY(!ring.append(1.0, &v));
    QVERIFY(!ring.append(0.5, &v));
    QVERIFY(!ring.append(std::nan(""), &v));
    QCOMPARE(int(ring.size()), 1);
    ring.clear();
    QVERIFY(ring.append(0.5, &v));
}

// A single-sample spike among thousands of samples per pixel column must survive the reduction,
// or a short peak of the tension would vanish from the plot.
void TestSampleRing::envelopeKeepsEveryPeak()
{
    const int n = 30000;
    SampleRing ring(1, n);
    for (int i = 0; i < n; ++i) {
        const double v = i == 12345 ? 100.0 : i == 23456 ? -50.0 : std::sin(i * 0.001);
        ring.append(i * 0.02, &v);
    }
    const QVector<QPointF> line = columnEnvelope(ring, 0, 0, (n - 1) * 0.02, 200);
    QVERIFY(line.size() <= 4 * 200 + 4);
    double top = -1e9, bottom = 1e9;
    for (int i = 0; i < line.size(); ++i) {
        top = std::max(top, line[i].y());
        bottom = std::min(bottom, line[i].y());
        if (i > 0)
            QVERIFY(line[i].x() > line[i - 1].x());
    }
    QCOMPARE(top, 100.0);
    QCOMPARE(bottom, -50.0);
    QCOMPARE(line.first().x(), 0.0);
    QCOMPARE(line.last().x(), (n - 1) * 0.02);
}

void TestSampleRing::envelopeOfFewSamplesIsTheSamples()
{
    SampleRing ring(1, 100);
    for (int i = 0; i < 10; ++i) {
        const double v = i * i;
        ring.append(i, &v);
    }
    // One sample on each side of the range is kept, so the line reaches the plot's edges.
    const QVector<QPointF> line = columnEnvelope(ring, 0, 2.5, 6.5, 400);
    QCOMPARE(line.size(), 6);
    QCOMPARE(line.first(), QPointF(2, 4));
    QCOMPARE(line.last(), QPointF(7, 49));
    QVERIFY(columnEnvelope(ring, 0, 5, 5, 400).isEmpty());
}

QTEST_MAIN(TestSampleRing)
#include "test_sample_ring.moc"
