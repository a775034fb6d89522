// The envelope's CSV: which cells a position has, and numbers that read back to the computed double.
#include "envelope.h"
#include "flight.h"

#include <QtTest>

#include <cstring>

class TestEnvelopeRows : public QObject {
    Q_OBJECT

private slots:
    void cellsThatExist_data()
    {
        QTest::addColumn<bool>("physical");
        QTest::addColumn<double>("span");     // m
        QTest::addColumn<double>("height");   // m
        QTest::addColumn<QString>("present"); // one letter a cell from cableHorizForce to tetherGroundPower
        QTest::addColumn<QString>("feasible");
        QTest::addColumn<QString>("infeasibleBy");
        // Beyond the cable's reach there is no cable, no trim and no station.
        QTest::newRow("free catenary beyond reach") << false << 69.0 << 30.0 << "-----------"
                                                    << "0"
                                                    << "reach";
        QTest::newRow("physical cable beyond reach") << true << 69.0 << 30.0 << "-----------"
                                                     << "0"
                                                     << "reach";
        // The free catenary knows no ground, so its ground length is no number, not even 0.
        QTest::newRow("free catenary in reach") << false << 10.0 << 10.0 << "xxxx-xxxxxx"
                                                << "1"
                                                << "";
        QTest::newRow("physical cable on the ground") << true << 10.0 << 10.0 << "xxxxxxxxxxx"
                                                      << "1"
                                                      << "";
        QTest::newRow("physical cable clear of the ground") << true << 54.0 << 40.0 << "xxxxxxxxxxx"
                                                            << "1"
                                                            << "";
        // Near the reach the height loop's swing touches the lift limit too often for the tilt.
        QTest::newRow("physical cable near the reach") << true << 60.0 << 40.0 << "xxxxxxxxxxx"
                                                       << "0"
                                                       << "hunt";
        // Beyond the hold's largest tilt the tilting pair cannot balance the pull: no trim.
        QTest::newRow("free catenary, pulled beyond the tilt") << false << 66.0 << 15.0 << "xxxx-------"
                                                               << "0"
                                                               << "tilt";
    }

    void cellsThatExist()
    {
        QFETCH(bool, physical);
        QFETCH(double, span);
        QFETCH(double, height);
        QFETCH(QString, present);
        QFETCH(QString, feasible);
        QFETCH(QString, infeasibleBy);
        RunPlan plan;
        plan.settings.push_back(
            {"cableGroundContact", physical ? "true" : "false", false, QStringLiteral("test")});
        tether::Envelope envelope;
        QCOMPARE(envelopeOf(plan, {span}, {height}, envelope), QString());
        const QStringList lines = QString::fromStdString(envelopeCsv(envelope)).split('\n');
        QCOMPARE(lines.size(), 3); // the header, one row, and the empty text after its newline
        QCOMPARE(lines[2], QString());
        const QStringList header = lines[0].split(',');
        const QStringList cells = lines[1].split(',');
        QCOMPARE(cells.size(), header.size());
        QCOMPARE(cells.mid(0, 2), (QStringList {QString::number(span), QString::number(height)}));
        for (int i = 0; i < present.size(); ++i)
            QVERIFY2(cells[2 + i].isEmpty() == (present[i] == '-'),
                qPrintable(header[2 + i] + ": " + cells[2 + i]));
        QCOMPARE(cells[header.indexOf("feasible")], feasible);
        QCOMPARE(cells[header.indexOf("maxWind")], QString()); // searched for only when asked
        QCOMPARE(header.last(), QString("infeasibleBy"));
        QCOMPARE(cells.last(), infeasibleBy);
        if (physical && span == 10.0)
            QCOMPARE(cells[header.indexOf("cableGroundLength")], QString("45"));
    }

    // The positions come in grid order, each as the one-thread computation gives it, however many
    // threads compute them; a writer that fails or a stop ends the work with the ones before.
    void streamInGridOrder_data()
    {
        QTest::addColumn<int>("jobs");
        QTest::addColumn<int>("failAt"); // the writer fails at this position (1 …); 0: never
        QTest::addColumn<bool>("stop");  // a stop asked for from the start
        QTest::newRow("one thread") << 1 << 0 << false;
        QTest::newRow("four threads") << 4 << 0 << false;
        QTest::newRow("a writer failing at the 7th") << 4 << 7 << false;
        QTest::newRow("a stop") << 4 << 0 << true;
    }

    void streamInGridOrder()
    {
        QFETCH(int, jobs);
        QFETCH(int, failAt);
        QFETCH(bool, stop);
        // The largest wind makes each position slow (some hundred trims), so a stop is seen while
        // most are still to come.
        const std::vector<double> spans {0, 10, 20, 30, 40, 50}, heights {5, 15, 25, 35, 45};
        const RunPlan plan;
        Flight flight;
        QCOMPARE(flight.start(plan), QString());
        const tether::Envelope whole = tether::computeEnvelope(flight.state(), spans, heights, true);

        EnvelopeStream stream;
        stream.jobs = jobs;
        if (stop)
            stream.stop = [] { return true; };
        std::string rows;
        std::vector<double> winds;
        int handed = 0;
        stream.point = [&](const tether::StationPoint& p, bool) {
            appendEnvelopeRow(rows, p, whole.groundContact);
            winds.push_back(p.maxWind);
            return ++handed != failAt;
        };
        stream.keepPoints = false;
        tether::Envelope streamed;
        QCOMPARE(envelopeOf(plan, spans, heights, streamed, true, stream), QString());
        QVERIFY(streamed.points.empty());
        const std::string expected = envelopeCsv(whole).substr(envelopeHeader().size());
        if (failAt > 0)
            QCOMPARE(handed, failAt);
        else if (stop)
            QVERIFY2(handed < int(whole.points.size()), qPrintable(QString::number(handed)));
        else
            QCOMPARE(handed, int(whole.points.size()));
        QCOMPARE(QString::fromStdString(rows), QString::fromStdString(expected.substr(0, rows.size())));
        for (std::size_t i = 0; i < winds.size(); ++i)
            QCOMPARE(winds[i], whole.points[i].maxWind);
    }

    // One number format for every CSV: the shortest text that reads back to the same double.
    void numbersReadBack()
    {
        RunPlan plan;
        tether::Envelope envelope;
        QCOMPARE(envelopeOf(plan, {10}, {10}, envelope), QString());
        const QStringList lines = QString::fromStdString(envelopeCsv(envelope)).split('\n');
        const QStringList header = lines[0].split(','), cells = lines[1].split(',');
        const auto at = [&](const char* name) { return cells[header.indexOf(name)]; };
        const tether::StationPoint& p = envelope.points.front();
        for (const auto& [cell, value] : {std::pair {at("cableTension"), p.cable.tension},
                 std::pair {at("duty"), p.duty}, std::pair {at("power"), p.power},
                 std::pair {at("tetherCraftVoltage"), p.electrics.craftVoltage}}) {
            const double read = cell.toDouble();
            QVERIFY2(std::memcmp(&read, &value, sizeof read) == 0, qPrintable(cell));
        }
    }
};

QTEST_APPLESS_MAIN(TestEnvelopeRows)
#include "test_envelope_rows.moc"
