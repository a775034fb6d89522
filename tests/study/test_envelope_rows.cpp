// The envelope's CSV: which cells a position has, and numbers that read back to the computed double.
#include "envelope.h"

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
        // Beyond the cable's reach there is no cable, no trim and no station.
        QTest::newRow("free catenary beyond reach") << false << 69.0 << 30.0 << "----------"
                                                    << "0";
        QTest::newRow("physical cable beyond reach") << true << 69.0 << 30.0 << "----------"
                                                     << "0";
        // The free catenary knows no ground, so its ground length is no number, not even 0.
        QTest::newRow("free catenary in reach") << false << 10.0 << 10.0 << "xxxx-xxxxx"
                                                << "1";
        QTest::newRow("physical cable on the ground") << true << 10.0 << 10.0 << "xxxxxxxxxx"
                                                      << "1";
        QTest::newRow("physical cable clear of the ground") << true << 60.0 << 40.0 << "xxxxxxxxxx"
                                                            << "1";
    }

    void cellsThatExist()
    {
        QFETCH(bool, physical);
        QFETCH(double, span);
        QFETCH(double, height);
        QFETCH(QString, present);
        QFETCH(QString, feasible);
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
        QCOMPARE(cells.last(), feasible);
        if (physical && span == 10.0)
            QCOMPARE(cells[header.indexOf("cableGroundLength")], QString("45"));
    }

    // One number format for every CSV: the shortest text that reads back to the same double.
    void numbersReadBack()
    {
        RunPlan plan;
        tether::Envelope envelope;
        QCOMPARE(envelopeOf(plan, {10}, {10}, envelope), QString());
        const QStringList cells = QString::fromStdString(envelopeCsv(envelope)).split('\n')[1].split(',');
        const tether::StationPoint& p = envelope.points.front();
        for (const auto& [cell, value] : {std::pair {cells[4], p.cable.tension},
                 std::pair {cells[8], p.power}, std::pair {cells[10], p.electrics.craftVoltage}}) {
            const double read = cell.toDouble();
            QVERIFY2(std::memcmp(&read, &value, sizeof read) == 0, qPrintable(cell));
        }
    }
};

QTEST_APPLESS_MAIN(TestEnvelopeRows)
#include "test_envelope_rows.moc"
