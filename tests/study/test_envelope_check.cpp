// The envelope's stations flown beside their static trims.
#include "envelopecheck.h"
#include "flight.h"

#include <QtTest>

#include <set>

namespace {

RunPlan planOf(const QStringList& settings)
{
    RunPlan plan;
    for (const QString& s : settings)
        plan.settings.push_back({s.section('=', 0, 0), s.section('=', 1), false, QStringLiteral("test")});
    return plan;
}

} // namespace

class TestEnvelopeCheck : public QObject {
    Q_OBJECT

private slots:
    // Where the static trim says a station holds, the flight holds it; where it says why not, the
    // flight fails as it says: too heavy climbs short, too light climbs away, and beyond the reach
    // the cable holds the craft short of the station.
    void staticAndFlownAgree_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<double>("span");   // m
        QTest::addColumn<double>("height"); // m
        QTest::addColumn<QString>("infeasibleBy");
        QTest::addColumn<QString>("flownFailure"); // one of the flight's failures; empty: none
        QTest::newRow("physical cable, 10 m out at 10 m")
            << QStringList {"cableGroundContact=true"} << 10.0 << 10.0 << ""
            << "";
        QTest::newRow("free catenary, 40 m out at 30 m") << QStringList {} << 40.0 << 30.0 << ""
                                                         << "";
        QTest::newRow("8 kg at 50 m") << QStringList {"payloadMass=8"} << 10.0 << 50.0 << "lift"
                                      << "height-not-reached";
        QTest::newRow("no payload on the physical cable")
            << QStringList {"cableGroundContact=true", "payloadMass=0.0001"} << 10.0 << 10.0 << "descend"
            << "cannot-descend";
        QTest::newRow("beyond the reach") << QStringList {} << 69.0 << 30.0 << "reach"
                                          << "offset";
        // Trims the lift limit's hunt or the hold's largest tilt rules out, which the flight misses.
        QTest::newRow("physical cable, 60 m out at 40 m")
            << QStringList {"cableGroundContact=true"} << 60.0 << 40.0 << "hunt"
            << "offset";
        QTest::newRow("free catenary, 66 m out at 15 m") << QStringList {} << 66.0 << 15.0 << "tilt"
                                                         << "offset";
        QTest::newRow("10 m/s at 64 m")
            << QStringList {"windEnabled=true", "windSpeed=10"} << 16.8 << 64.25 << "hunt"
            << "wind-beyond-thrust";
    }

    void staticAndFlownAgree()
    {
        QFETCH(QStringList, settings);
        QFETCH(double, span);
        QFETCH(double, height);
        QFETCH(QString, infeasibleBy);
        QFETCH(QString, flownFailure);
        EnvelopeCheckSettings how;
        how.stations = 1;
        how.seconds = 240;
        how.steadyS = 30;
        std::vector<StationCheck> checks;
        QCOMPARE(checkEnvelope(planOf(settings), {span}, {height}, how, checks), QString());
        QCOMPARE(checks.size(), std::size_t(1));
        const StationCheck& c = checks.front();
        QCOMPARE(QString(tether::infeasibleBy(c.statics)), infeasibleBy);
        QVERIFY2(c.flownFeasible == flownFailure.isEmpty(), qPrintable(c.failures.join(';')));
        if (!flownFailure.isEmpty())
            QVERIFY2(c.failures.contains(flownFailure), qPrintable(c.failures.join(';')));
        QCOMPARE(c.statics.feasible, c.flownFeasible);
        if (c.flownFeasible) {
            // Held, the craft flies the static trim's duties.
            QVERIFY2(
                std::fabs(c.fixedDuty - c.statics.duty) < 0.01, qPrintable(QString::number(c.fixedDuty)));
            QVERIFY2(
                std::fabs(c.tiltDuty - c.statics.tiltDuty) < 0.01, qPrintable(QString::number(c.tiltDuty)));
        }
    }

    // Out along the row from a feasible station: the static edge is where the trim stops holding, to
    // well within 0.1 m; the flown edge lies on the 0.1 m lattice, held there and not 0.1 m further,
    // and close to the static one.
    void farthestStationMeasured_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<double>("fromSpan"); // m
        QTest::addColumn<double>("height");   // m
        QTest::newRow("physical cable at 10 m") << QStringList {"cableGroundContact=true"} << 10.0 << 10.0;
        QTest::newRow("physical cable, electrics on, at 32.8 m")
            << QStringList {"cableGroundContact=true", "tetherElectric=true"} << 44.0 << 32.8;
        QTest::newRow("free catenary in 10 m/s at 26.85 m")
            << QStringList {"windEnabled=true", "windSpeed=10"} << 26.4 << 26.85;
        // In still air the height loop's swing between its limits sets the tilt back at every touch,
        // so the mean push falls short of the steady largest tilt's that the trim counts on.
        QTest::newRow("free catenary at 30 m") << QStringList {} << 40.0 << 30.0;
    }

    void farthestStationMeasured()
    {
        QFETCH(QStringList, settings);
        QFETCH(double, fromSpan);
        QFETCH(double, height);
        EnvelopeCheckSettings how;
        how.seconds = 240;
        how.steadyS = 30;
        const RunPlan plan = planOf(settings);
        FarthestCheck far;
        QCOMPARE(farthestStation(plan, fromSpan, height, how, far), QString());
        Flight flight;
        QCOMPARE(flight.start(plan), QString());
        QVERIFY(tether::stationAt(flight.state(), far.staticM, height).feasible);
        QVERIFY(!tether::stationAt(flight.state(), far.staticM + 0.001, height).feasible);
        QVERIFY2(std::fabs(far.flownM * 10 - std::round(far.flownM * 10)) < 1e-9,
            qPrintable(QString::number(far.flownM)));
        QEXPECT_FAIL("free catenary at 30 m", "the height loop's swing sets the tilt back", Continue);
        QVERIFY2(std::fabs(far.flownM - far.staticM) <= 0.02 * far.staticM,
            qPrintable(QStringLiteral("static %1, flown %2").arg(far.staticM).arg(far.flownM)));
        QVERIFY(flyStation(plan, far.flownM, height, how).flownFeasible);
        QVERIFY(!flyStation(plan, far.flownM + 0.1, height, how).flownFeasible);
    }

    // The draw is the same every time, in grid order, without repeats, and spread over both axes: a
    // few hundred of a 101 × 100 grid meet most columns and most rows (an even stride through the
    // grid order would meet two columns).
    void drawSpreadsOverBothAxes_data()
    {
        QTest::addColumn<int>("spans");
        QTest::addColumn<int>("heights");
        QTest::addColumn<int>("count");
        QTest::newRow("200 of 101 x 100") << 101 << 100 << 200;
        QTest::newRow("one row") << 50 << 1 << 20;
        QTest::newRow("nearly all") << 7 << 3 << 20;
        QTest::newRow("more than the grid") << 4 << 3 << 20;
    }

    void drawSpreadsOverBothAxes()
    {
        QFETCH(int, spans);
        QFETCH(int, heights);
        QFETCH(int, count);
        const std::size_t total = std::size_t(spans * heights);
        const std::vector<std::size_t> drawn = drawnStations(std::size_t(spans), std::size_t(heights), count);
        QCOMPARE(drawnStations(std::size_t(spans), std::size_t(heights), count), drawn);
        QCOMPARE(drawn.size(), std::min(total, std::size_t(count)));
        QVERIFY(std::is_sorted(drawn.begin(), drawn.end()));
        QCOMPARE(std::set<std::size_t>(drawn.begin(), drawn.end()).size(), drawn.size());
        QVERIFY(drawn.back() < total);
        std::set<std::size_t> columns, rows;
        for (std::size_t k : drawn) {
            columns.insert(k % std::size_t(spans));
            rows.insert(k / std::size_t(spans));
        }
        const std::size_t most = std::min(drawn.size(), std::size_t(spans));
        QVERIFY2(columns.size() * 2 > most, qPrintable(QString::number(columns.size())));
        QVERIFY2(rows.size() * 2 > std::min(drawn.size(), std::size_t(heights)),
            qPrintable(QString::number(rows.size())));
    }
};

QTEST_APPLESS_MAIN(TestEnvelopeCheck)
#include "test_envelope_check.moc"
