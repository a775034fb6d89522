// "vintorel-sim wind": the field's samples as CSV, and what it refuses.
#include "sim_process.h"

#include <QtTest>

#include <cmath>
#include <utility>

namespace {

using Result = testkit::SimRun<QString>;

Result runSim(const QStringList& arguments)
{
    return testkit::runSimText(QStringLiteral(VINTOREL_SIM_PATH), QStringList {"wind"} + arguments);
}

} // namespace

class TestWindCli : public QObject {
    Q_OBJECT

private slots:
    // One row per tick from time 0; the steady wind along its heading, the turbulence on it the
    // same every run.
    void writesOneRowPerTick()
    {
        const QStringList steady {"--height", "10", "--seconds", "2", "--set", "physicsRate=10", "--set",
            "windSpeed=8", "--set", "windHeadingDeg=90"};
        const Result r = runSim(steady);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QString());
        QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.takeFirst(), QStringLiteral("time,u,v,w"));
        QCOMPARE(lines.size(), 20);
        for (int k = 0; k < lines.size(); ++k) {
            const QStringList cells = lines[k].split(',');
            QCOMPARE(cells[0].toDouble(), k / 10.0);
            QVERIFY2(std::fabs(cells[1].toDouble()) < 1e-12, qPrintable(lines[k]));
            QCOMPARE(cells[2].toDouble(), 8.0);
            QCOMPARE(cells[3].toDouble(), 0.0);
        }
        const QStringList turbulent = steady + QStringList {"--set", "windTurbulence=true"};
        const Result first = runSim(turbulent);
        QCOMPARE(first.status, 0);
        QVERIFY(first.out != r.out);
        QCOMPARE(runSim(turbulent).out, first.out);
    }

    // The gust keeps to its start past midnight: at 100 000 s, not again at 13 600 s of the next day.
    void aGustPastADayArrivesOnTime()
    {
        const Result r = runSim({"--height", "10", "--seconds", "100004", "--set", "physicsRate=1", "--set",
            "windGustAmplitude=3", "--set", "windGustStart=100000", "--set", "windGustDuration=4"});
        QCOMPARE(r.status, 0);
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 100005);
        for (const auto& [second, u] : {std::pair {13601, 0.0}, {99999, 0.0}, {100001, 1.5}, {100002, 3.0}}) {
            const QStringList cells = lines[second + 1].split(',');
            QCOMPARE(cells[0].toDouble(), double(second));
            QVERIFY2(std::fabs(cells[1].toDouble() - u) < 1e-12, qPrintable(lines[second + 1]));
        }
    }

    // A mean wind that overflows far up is no calm: the rows repeat the last finite wind, and
    // standard error says in how many ticks.
    void anOverflowingWindIsWarnedAbout()
    {
        const Result r = runSim({"--height", "1e308", "--seconds", "1", "--set", "physicsRate=10", "--set",
            "windSpeed=100", "--set", "windShearExponent=1"});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.contains(QLatin1String("warning")) && r.err.contains(QLatin1String("in 10 ticks")),
            qPrintable(r.err));
        QCOMPARE(r.out.count('\n'), 11);
    }
};

QTEST_MAIN(TestWindCli)
#include "test_wind_cli.moc"
