#include "EnvelopeMap.h"
#include "HeatMap.h"

#include <QtTest>

// What the pointer reads over a cell of the envelope's map: the value with its field's unit, "×"
// where the station does not hold, and "≥" at the top of the largest wind's search, which stopped
// there rather than finding the limit.
class TestEnvelopeMap : public QObject {
    Q_OBJECT

private slots:
    void cellReadsWithItsUnit_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("feasible");
        QTest::addColumn<QString>("text");
        const int power = int(tether::EnvelopeField::Power), wind = int(tether::EnvelopeField::MaxWind);
        QTest::newRow("power") << power << 2393.4 << true << QStringLiteral("2393.4 Вт");
        QTest::newRow("tension") << int(tether::EnvelopeField::Tension) << 36.53 << true
                                 << QStringLiteral("36.53 Н");
        QTest::newRow("not held") << power << 2393.4 << false << QStringLiteral("×");
        QTest::newRow("wind below the cap") << wind << 29.11 << true << QStringLiteral("29.11 м/с");
        QTest::newRow("wind just below it")
            << wind << tether::strongestWind - 0.01 << true << QStringLiteral("59.99 м/с");
        QTest::newRow("wind at the cap")
            << wind << tether::strongestWind << true << QStringLiteral("≥ 60 м/с");
        QTest::newRow("no wind held") << wind << 0.0 << false << QStringLiteral("×");
    }
    void cellReadsWithItsUnit()
    {
        QFETCH(int, field);
        QFETCH(double, value);
        QFETCH(bool, feasible);
        QFETCH(QString, text);
        tether::Envelope e;
        e.spans = {10};
        e.heights = {20};
        tether::StationPoint p;
        p.feasible = feasible;
        p.trimmed = true;
        p.cable.regime = CableRegime::Free;
        p.power = value;
        p.cable.tension = value;
        p.maxWind = value;
        e.points = {p};
        const HeatGrid grid = envelopeGrid(e, tether::EnvelopeField(field));
        QCOMPARE(cellText(grid, grid.values[0], grid.marked[0]), text);
    }
};

QTEST_APPLESS_MAIN(TestEnvelopeMap)
#include "test_envelope_map.moc"
