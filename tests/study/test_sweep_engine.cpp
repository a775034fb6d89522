// The sweep engine in-process, as the window or a script would run it: no command line.
#include "sweep.h"

#include <QtTest>

#include <atomic>
#include <cstdio>
#include <memory>

namespace {

struct Flown {
    SweepOutcome outcome;
    QStringList lines;      // what it wrote, line by line
    long long progress = 0; // the last "rows written" the progress hook heard
};

Flown fly(Sweep& sweep, bool hearProgress = true)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
    Flown f;
    if (hearProgress)
        sweep.progress = [&f](long long done, long long) { f.progress = done; };
    f.outcome = flySweep(sweep, out.get());
    std::rewind(out.get());
    QByteArray text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out.get())) > 0;)
        text.append(buffer, int(n));
    f.lines = QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts);
    return f;
}

} // namespace

class TestSweepEngine : public QObject {
    Q_OBJECT

private slots:
    void outcomes_data()
    {
        QTest::addColumn<QString>("vary"); // empty: no cases at all
        QTest::addColumn<bool>("stopped"); // the stop asked for before the first case
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("hooked"); // a progress hook is given
        QTest::newRow("every case runs")
            << "payloadMass=1,2,3" << false << int(SweepOutcome::Done) << 3 << true;
        QTest::newRow("every case runs, no progress hook")
            << "payloadMass=1,2,3" << false << int(SweepOutcome::Done) << 3 << false;
        QTest::newRow("a case fails, the others run")
            << "motors[1].dutyTarget=0.6,0.5,0.7" << false << int(SweepOutcome::SomeCasesFailed) << 3 << true;
        QTest::newRow("stopped before the first case")
            << "payloadMass=1,2,3" << true << int(SweepOutcome::Stopped) << 0 << true;
        QTest::newRow("no cases") << "" << false << int(SweepOutcome::Done) << 0 << true;
    }

    void outcomes()
    {
        QFETCH(QString, vary);
        QFETCH(bool, stopped);
        QFETCH(int, kind);
        QFETCH(int, rows);
        QFETCH(bool, hooked);
        Sweep sweep;
        sweep.base.countTicks = true;
        sweep.base.ticks = 3;
        sweep.jobs = 2;
        sweep.plotY = QStringLiteral("meanPowerW");
        if (!vary.isEmpty())
            QCOMPARE(sweep.cases.addVary(vary), QString());
        const std::atomic<int> stop {stopped ? 2 : 0};
        sweep.stop = &stop;
        const Flown f = fly(sweep, hooked);
        QCOMPARE(int(f.outcome.kind), kind);
        QCOMPARE(f.outcome.problems, QStringList());
        QCOMPARE(f.lines.size(), 1 + rows); // the header, then whole rows only
        QVERIFY(f.lines.value(0).startsWith("case"));
        for (int c = 1; c <= rows; ++c)
            QVERIFY2(f.lines[c].startsWith(QString::number(c) + ','), qPrintable(f.lines[c]));
        QCOMPARE(f.progress, hooked ? (long long)rows : 0);
        // A point on the curve for each case that has the figure.
        long long points = 0;
        for (const auto& curve : f.outcome.curves.xy)
            points += (long long)curve.size();
        QCOMPARE(points, (long long)(kind == int(SweepOutcome::SomeCasesFailed) ? rows - 1 : rows));
    }

    // A caller with no progress to show (a script's shard) still gets every row, the trailer and
    // each case's outcome in case order.
    void shardWithoutAProgressHook()
    {
        Sweep sweep;
        sweep.base.countTicks = true;
        sweep.base.ticks = 3;
        sweep.jobs = 2;
        QCOMPARE(sweep.cases.addVary(QStringLiteral("payloadMass=1:7:1")), QString());
        QCOMPARE(readShard(QStringLiteral("shard"), QStringLiteral("2/3"), sweep.shard), QString());
        sweep.fingerprint = sweepFingerprint({QStringLiteral("vary"), QStringLiteral("payloadMass=1:7:1")});
        std::vector<long long> heard;
        sweep.caseFlown = [&heard](long long c, const FlightOutcome& o) {
            QVERIFY(o.problem.isEmpty());
            heard.push_back(c);
        };
        const Flown f = fly(sweep, false);
        QCOMPARE(int(f.outcome.kind), int(SweepOutcome::Done));
        QCOMPARE(heard, (std::vector<long long> {2, 5}));
        QCOMPARE(f.lines.size(), 5); // the shard's line, the header, two rows, the trailer
        QVERIFY2(f.lines.last().startsWith("# end of sweep shard 2/3: 2 rows"), qPrintable(f.lines.last()));
    }
};

QTEST_APPLESS_MAIN(TestSweepEngine)
#include "test_sweep_engine.moc"
