#include "catenary.h"
#include "stepping_search.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <random>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

QByteArray describe(double r, double step, double limit, double got, double expected)
{
    return QByteArray("r=") + QByteArray::number(r, 'g', 17) + " step=" + QByteArray::number(step, 'g', 17)
        + " limit=" + QByteArray::number(limit, 'g', 17) + ": got " + QByteArray::number(got, 'g', 17)
        + ", the stepping search gives " + QByteArray::number(expected, 'g', 17);
}

// One flight's search across the cases of every table below.
CatenarySearch lastSearch;

// Bit-for-bit agreement of the fast search with the stepping search: from nothing, and warm-started
// from whatever the search last did (the case before, in every table below).
bool agrees(double r, double step, double limit, QByteArray* message)
{
    const double expected = steppingSearch(r, step, limit);
    CatenaryWarmStart none;
    for (const double got : {solveCatenaryShape(r, step, limit, none), solveCatenaryShape(r, step, limit),
             solveCatenaryShape(r, step, limit, lastSearch)}) {
        if (got != expected) {
            *message = describe(r, step, limit, got, expected);
            return false;
        }
    }
    return true;
}

// The same from a warm start left by a search for `from`.
bool agreesAfter(
    double from, double r, double step, double limit, CatenaryWarmStart& warm, QByteArray* message)
{
    solveCatenaryShape(from, step, limit, warm);
    const double expected = steppingSearch(r, step, limit);
    const double got = solveCatenaryShape(r, step, limit, warm);
    if (got == expected)
        return true;
    *message
        = "after r=" + QByteArray::number(from, 'g', 17) + ": " + describe(r, step, limit, got, expected);
    return false;
}

} // namespace

class TestCatenary : public QObject {
    Q_OBJECT

private slots:
    // Every element of the table-driven sequence is the value the literal additions reach.
    void sequenceMatchesAccumulation_data()
    {
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("limit");
        QTest::newRow("default step") << 0.0001 << 100.0;
        QTest::newRow("smallest step of the form") << 0.00001 << 100.0;
        QTest::newRow("coarse step") << 0.001 << 100.0;
        QTest::newRow("limit inside an exponent range") << 0.00003 << 7.3;
        QTest::newRow("a third") << 1.0 / 3 << 100.0;
        QTest::newRow("step above one") << 1.7 << 100.0;
        QTest::newRow("sums tie in [8, 16)") << 0x1.0000000001p-10 << 100.0;
        QTest::newRow("sums tie, odd multiple") << 0x1.0000000003p-10 << 100.0;
        QTest::newRow("limit below the first element") << 0.0001 << 0.00005;
    }

    void sequenceMatchesAccumulation()
    {
        QFETCH(double, step);
        QFETCH(double, limit);
        const StepSequence sequence(step, limit);
        double u = step;
        std::int64_t k = 0;
        std::size_t run = 0, stale = 1000; // a run hint that follows, and one far off every run
        while (u < limit) {
            const double next = u + step;
            if (sequence.value(k, run) != u || sequence.indexAtOrBelow(u, run) != k
                || sequence.value(k, stale) != u)
                QFAIL(qPrintable(QString("element %1 looked up from a run hint").arg(k)));
            stale = 1000;
            if (sequence.value(k) != u)
                QFAIL(qPrintable(QString("element %1: %2, accumulated %3")
                                     .arg(k)
                                     .arg(sequence.value(k), 0, 'g', 17)
                                     .arg(u, 0, 'g', 17)));
            if (sequence.indexAtOrBelow(u) != k || sequence.indexAtOrBelow(0.5 * (u + next)) != k)
                QFAIL(
                    qPrintable(QString("index of element %1 is %2").arg(k).arg(sequence.indexAtOrBelow(u))));
            u = next;
            ++k;
        }
        QCOMPARE(sequence.capIndex(), k);
        QVERIFY(sequence.capValue() == u);
        QVERIFY(!sequence.stalls());
        QCOMPARE(sequence.indexAtOrBelow(kInf), k);
        QCOMPARE(sequence.indexAtOrBelow(0), std::int64_t(0));
    }

    // A step below the rounding of u: the plain loop would never end, the search stops where u stalls.
    void stallingStepEndsAtItsFixedPoint()
    {
        const double step = 0x1p-60; // sums are exact up to 2^-7, where adding the step rounds back
        const StepSequence sequence(step, 1.0);
        QVERIFY(sequence.stalls());
        QVERIFY(sequence.capValue() == 0x1p-7);
        QCOMPARE(sequence.capIndex(), (std::int64_t(1) << 53) - 1);
        QVERIFY(sequence.value(12345) == 12346 * step);
        QVERIFY(solveCatenaryShape(kInf, step, 1.0) == 0x1p-7);
        QVERIFY(solveCatenaryShape(3.5, step, 1.0) == 0x1p-7);

        // A root below the stall: too far for the stepping search, so check the defining property.
        const double r = 1 + 1e-9;
        const double u = solveCatenaryShape(r, step, 1.0);
        const std::int64_t k = sequence.indexAtOrBelow(u);
        QVERIFY(sequence.value(k) == u);
        QVERIFY(!(r * u > std::sinh(u)));
        const double before = sequence.value(k - 1);
        QVERIFY(r * before > std::sinh(before));
    }

    void agreesWithSteppingSearch_data()
    {
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("limit");
        const double s = 0.0001;
        QTest::newRow("r 3.5, 30 697 steps") << 3.5 << s << 100.0;
        QTest::newRow("connect position, r 34.29") << std::sqrt(70.0 * 70 - 15.0 * 15) / 2 << s << 100.0;
        QTest::newRow("r 2") << 2.0 << s << 100.0;
        QTest::newRow("r 1.01") << 1.01 << s << 100.0;
        QTest::newRow("r 1000") << 1000.0 << s << 100.0;
        QTest::newRow("r 1e4") << 1e4 << s << 100.0;
        QTest::newRow("r just above 1") << 1 + 1e-8 << s << 100.0;
        QTest::newRow("r at the first step's threshold") << 1 + 1.6667e-9 << s << 100.0;
        QTest::newRow("r next above 1") << std::nextafter(1.0, 2.0) << s << 100.0;
        QTest::newRow("r exactly 1") << 1.0 << s << 100.0;
        QTest::newRow("r below 1") << 0.5 << s << 100.0;
        QTest::newRow("r 0") << 0.0 << s << 100.0;
        QTest::newRow("r negative") << -3.0 << s << 100.0;
        QTest::newRow("r NaN") << std::nan("") << s << 100.0;
        QTest::newRow("r infinite") << kInf << s << 100.0;
        QTest::newRow("r 1e300") << 1e300 << s << 100.0;
        QTest::newRow("root beyond a low limit") << 3.5 << s << 2.5;
        QTest::newRow("limit inside a range") << 1e4 << 0.00003 << 7.3;
        QTest::newRow("smallest step, r 34") << 34.0 << 0.00001 << 100.0;
        QTest::newRow("step a third") << 3.5 << 1.0 / 3 << 100.0;
        QTest::newRow("step above the root") << 1.2 << 1.7 << 100.0;
        QTest::newRow("tie step, r 1e4") << 1e4 << 0x1.0000000001p-10 << 100.0;
        QTest::newRow("tie step, root in the tie range")
            << std::sinh(12.0) / 12 << 0x1.0000000003p-10 << 100.0;
    }

    void agreesWithSteppingSearch()
    {
        QFETCH(double, r);
        QFETCH(double, step);
        QFETCH(double, limit);
        QByteArray message;
        QVERIFY2(agrees(r, step, limit, &message), message.constData());
    }

    // Log-uniform r over 1 ... 1e4, each also one unit in the last place up and down.
    void agreesOnLogUniformSweep_data()
    {
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("cases");
        QTest::newRow("default step") << 0.0001 << 120;
        QTest::newRow("coarse step") << 0.001 << 200;
        QTest::newRow("smallest step") << 0.00001 << 8;
        QTest::newRow("tie step") << 0x1.0000000003p-10 << 200;
    }

    void agreesOnLogUniformSweep()
    {
        QFETCH(double, step);
        QFETCH(int, cases);
        std::mt19937_64 random(20240611);
        std::uniform_real_distribution<double> exponent(0.0, 4.0);
        for (int i = 0; i < cases; ++i) {
            const double r = std::pow(10.0, exponent(random));
            for (const double x : {r, std::nextafter(r, 0.0), std::nextafter(r, kInf)}) {
                QByteArray message;
                QVERIFY2(agrees(x, step, 100.0, &message), message.constData());
            }
        }
    }

    // r chosen so that sinh(u) = r·u holds at an element of the sequence up to rounding: the test at
    // that element is decided by the last bit.
    void agreesWhereTheRootLiesOnAStep()
    {
        const double step = 0.0001;
        const StepSequence sequence(step, 100.0);
        std::mt19937_64 random(7);
        std::uniform_int_distribution<std::int64_t> index(1, 60000);
        for (int i = 0; i < 60; ++i) {
            const double u = sequence.value(index(random));
            const double r = std::sinh(u) / u;
            for (const double x : {r, std::nextafter(r, 0.0), std::nextafter(r, kInf)}) {
                QByteArray message;
                QVERIFY2(agrees(x, step, 100.0, &message), message.constData());
            }
        }
    }

    // A warm start only ever moves where the search begins: from a ratio near or far, below or
    // above, across the minimum that bounds Newton's method, from a search with another step or
    // limit, and towards ratios with no root, the result is the stepping search's.
    void agreesFromAWarmStart_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("limit");
        const double s = 0.0001;
        const double connect = std::sqrt(70.0 * 70 - 15.0 * 15) / 2;
        QTest::newRow("hovering: the same ratio") << connect << connect << s << 100.0;
        QTest::newRow("a tick's drift up") << connect << connect * (1 + 1e-4) << s << 100.0;
        QTest::newRow("a tick's drift down") << connect << connect * (1 - 1e-4) << s << 100.0;
        QTest::newRow("one unit in the last place") << 3.5 << std::nextafter(3.5, 0.0) << s << 100.0;
        QTest::newRow("farther than the walk, down") << 3.5 << 3.4 << s << 100.0;
        QTest::newRow("farther than the walk, up") << 3.4 << 3.5 << s << 100.0;
        QTest::newRow("far up") << 1.01 << 1000.0 << s << 100.0;
        QTest::newRow("far down, left of the new minimum") << 1000.0 << 1.01 << s << 100.0;
        QTest::newRow("to just above 1") << 3.5 << 1 + 1e-8 << s << 100.0;
        QTest::newRow("to 1") << 3.5 << 1.0 << s << 100.0;
        QTest::newRow("to below 1") << 3.5 << 0.5 << s << 100.0;
        QTest::newRow("to NaN") << 3.5 << std::nan("") << s << 100.0;
        QTest::newRow("to infinity") << 3.5 << kInf << s << 100.0;
        QTest::newRow("from infinity") << kInf << 3.5 << s << 100.0;
        QTest::newRow("from below 1") << 0.5 << 3.5 << s << 100.0;
        QTest::newRow("at a low limit") << 3.5 << 3.5001 << s << 2.5;
        QTest::newRow("onto a low limit") << 2.0 << 3.5 << s << 2.5;
        QTest::newRow("tie step, a small drift") << 1e4 << 1e4 * (1 + 1e-5) << 0x1.0000000001p-10 << 100.0;
        QTest::newRow("step above the root") << 1.2 << 1.21 << 1.7 << 100.0;
    }

    void agreesFromAWarmStart()
    {
        QFETCH(double, from);
        QFETCH(double, r);
        QFETCH(double, step);
        QFETCH(double, limit);
        CatenaryWarmStart warm;
        QByteArray message;
        QVERIFY2(agreesAfter(from, r, step, limit, warm, &message), message.constData());
        // A warm start left by another step or limit belongs to another sequence.
        for (const auto& [otherStep, otherLimit] :
            {std::pair {2 * step, limit}, std::pair {step, 0.9 * limit}}) {
            CatenaryWarmStart other;
            solveCatenaryShape(from, otherStep, otherLimit, other);
            QVERIFY(solveCatenaryShape(r, step, limit, other) == steppingSearch(r, step, limit));
        }
    }

    // A tethered flight's ratios, tick after tick: a slow drift with a tick's jitter on top, where
    // the result moves by none to a dozen elements. Each is checked from the last one's warm start.
    void agreesAlongADriftingFlight()
    {
        const double step = 0.0001;
        CatenaryWarmStart warm;
        std::mt19937_64 random(3);
        std::normal_distribution<double> jitter(0.0, 2e-4);
        double r = 34.3;
        for (int tick = 0; tick < 150; ++tick) {
            r *= 1 - 2e-3 + jitter(random);
            const double expected = steppingSearch(r, step, 100.0);
            const double got = solveCatenaryShape(r, step, 100.0, warm);
            QVERIFY2(got == expected, describe(r, step, 100.0, got, expected).constData());
        }
    }

    // From the smallest steps to the largest, the sequence's runs fit its fixed table (one per binary
    // exponent range up to where it stalls): the last element and the cap agree with the additions.
    void sequenceFitsItsTableAtEveryScale_data()
    {
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("limit");
        QTest::newRow("tiny step, stalls") << 1e-300 << 1.0;
        QTest::newRow("tiny odd step, stalls") << 1.7e-300 << 1e300;
        QTest::newRow("form's step, largest limit") << 0.0001 << 1.7976931348623157e308;
        QTest::newRow("step of one, stalls") << 1.0 << 1e300;
        QTest::newRow("huge step") << 1e300 << 1.7976931348623157e308;
    }
    void sequenceFitsItsTableAtEveryScale()
    {
        QFETCH(double, step);
        QFETCH(double, limit);
        const StepSequence sequence(step, limit);
        const std::int64_t last = sequence.capIndex() - 1;
        const double before = sequence.value(last);
        const double cap = sequence.capValue();
        QVERIFY(before + step == cap && before < limit);
        QVERIFY(sequence.stalls() ? cap + step == cap : !(cap < limit));
        QCOMPARE(sequence.indexAtOrBelow(before), last);
        QVERIFY(sequence.value(0) == step);
    }

    void nonPositiveStepReturnsItself()
    {
        QVERIFY(solveCatenaryShape(3.5, 0.0, 100.0) == 0.0);
        QVERIFY(solveCatenaryShape(3.5, -0.1, 100.0) == -0.1);
    }
};

QTEST_APPLESS_MAIN(TestCatenary)
#include "test_catenary.moc"
