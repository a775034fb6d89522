#include "fields.h"

#include <QtTest>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <set>
#include <utility>

namespace {

// Counts the members of an aggregate: the largest N for which T{any × N} compiles. An `any` converts
// to a whole std::array member, so arrays count once.
struct AnyMember {
    template <typename T> operator T() const;
};

template <typename T, typename Indices, typename = void> struct BracesWork : std::false_type { };
template <typename T, std::size_t... I>
struct BracesWork<T, std::index_sequence<I...>, std::void_t<decltype(T {(void(I), AnyMember {})...})>>
    : std::true_type { };

template <typename T, std::size_t N = 0> constexpr std::size_t memberCount()
{
    if constexpr (BracesWork<T, std::make_index_sequence<N + 1>>::value)
        return memberCount<T, N + 1>();
    else
        return N;
}

QString topLevelName(const QString& fieldName)
{
    const int bracket = fieldName.indexOf('[');
    return bracket < 0 ? fieldName : fieldName.left(bracket);
}

// A record whose padding bytes are fixed, so byte comparisons see only member writes.
struct PinnedRecord {
    alignas(SimState) unsigned char bytes[sizeof(SimState)];
    PinnedRecord()
    {
        std::memset(bytes, 0, sizeof bytes);
        new (bytes) SimState;
    }
    SimState& state() { return *std::launder(reinterpret_cast<SimState*>(bytes)); }
};

// The bytes [first, end) of `s` that hold a part of it; none for the view's own state.
std::pair<std::size_t, std::size_t> partBytes(const SimState& s, FieldPart part)
{
    const auto range = [&s](const auto& sub) {
        const std::size_t first = std::size_t(
            reinterpret_cast<const unsigned char*>(&sub) - reinterpret_cast<const unsigned char*>(&s));
        return std::make_pair(first, first + sizeof sub);
    };
    switch (part) {
    case FieldPart::Parameters:
        return range(static_cast<const CraftParameters&>(s));
    case FieldPart::Flight:
        return range(static_cast<const FlightState&>(s));
    case FieldPart::Camera:
        return range(static_cast<const CameraState&>(s));
    case FieldPart::View:
        break;
    }
    return {0, 0};
}

double differentValue(const Field& f, double v)
{
    return f.kind == FieldKind::Bool ? double(v == 0) : v + 1;
}

} // namespace

class TestFields : public QObject {
    Q_OBJECT

private slots:
    void everyMemberHasExactlyOneEntry()
    {
        std::set<QString> topLevel;
        std::set<QString> motorFields;
        std::set<QString> names;
        for (const Field& f : stateFields()) {
            QVERIFY2(names.insert(f.name).second, qPrintable("duplicate " + f.name));
            // The guards' counts are one member, a column for each kind of site.
            topLevel.insert(
                f.name.startsWith("guardKept") ? QStringLiteral("guardKept") : topLevelName(f.name));
            if (f.name.startsWith("motors[0]."))
                motorFields.insert(f.name);
        }
        // The record's three parts and the view's own state.
        const std::size_t members = memberCount<CraftParameters>() + memberCount<FlightState>()
            + memberCount<CameraState>() + memberCount<ViewState>();
        QCOMPARE(memberCount<SimState>(), std::size_t(3)); // the parts, and no member of its own
        // The catenary search's step sequence and warm start are the one member without a column.
        QCOMPARE(topLevel.size(), members - 1);
        QCOMPARE(motorFields.size(), memberCount<MotorRecord>());
        // Arrays expand: attitude and attitudeInvT (9 each), four cubics (4 each), the battery's curve
        // table (32 each for its two columns), the wind's filter states (5), the cable solvers'
        // sensitivities (9 free, 49 grounded, 18 for the slack strands), the guards' counts (6 sites), six
        // motors, the rotors' induced velocities (6); the catenary search has none.
        QCOMPARE(int(stateFields().size()),
            int(members) - 16 + guard::siteCount + 2 * 9 + 4 * 4 + 2 * 32 + 5 + 9 + 49 + 18 + MOTOR_COUNT
                + MOTOR_COUNT * int(memberCount<MotorRecord>()));
    }

    // Each entry of the record writes its own bytes, inside the part it names: no two entries share a
    // member, none is a no-op. An entry of the view's own state writes nothing and reads its start
    // value.
    void entriesWriteDisjointMembers()
    {
        std::vector<int> owner(sizeof(SimState), -1);
        const std::vector<Field>& fields = stateFields();
        for (int i = 0; i < int(fields.size()); ++i) {
            PinnedRecord before, after;
            const Field& f = fields[i];
            const double start = f.get(after.state());
            f.set(after.state(), differentValue(f, start));
            const auto [first, end] = partBytes(after.state(), f.part);
            bool changed = false;
            for (std::size_t b = 0; b < sizeof(SimState); ++b) {
                if (before.bytes[b] == after.bytes[b])
                    continue;
                changed = true;
                if (b < first || b >= end)
                    QFAIL(qPrintable(f.name + " writes outside its part"));
                if (owner[b] >= 0)
                    QFAIL(qPrintable(f.name + " overlaps " + fields[owner[b]].name));
                owner[b] = i;
            }
            if (f.part == FieldPart::View) {
                QVERIFY2(!changed, qPrintable(f.name + " writes into the record"));
                QCOMPARE(f.get(after.state()), start);
            } else {
                QVERIFY2(changed, qPrintable(f.name + " writes nothing"));
            }
        }
    }

    void namesReachTheirMembers()
    {
        SimState s;
        const std::vector<Field>& fields = stateFields();
        for (int i = 0; i < int(fields.size()); ++i)
            fields[i].set(s, fields[i].kind == FieldKind::Bool ? i % 2 : i + 1);
        const auto indexOf = [&](const char* name) { return double(findField(name) - fields.data()); };
        QCOMPARE(s.flightTimeEstimate.msecsSinceStartOfDay(), int(indexOf("flightTimeEstimate")) + 1);
        QCOMPARE(s.physicsRate, int(indexOf("physicsRate")) + 1);
        QCOMPARE(double(s.viewAngleZ), indexOf("viewAngleZ") + 1);
        QCOMPARE(s.positionZ, indexOf("positionZ") + 1);
        QCOMPARE(s.attitude[5], indexOf("attitude[5]") + 1);
        QCOMPARE(s.attitudeInvT[8], indexOf("attitudeInvT[8]") + 1);
        QCOMPARE(s.liftPoly[0], indexOf("liftPoly[0]") + 1);
        QCOMPARE(s.powerPoly[3], indexOf("powerPoly[3]") + 1);
        QCOMPARE(s.motors[2].duty, indexOf("motors[2].duty") + 1);
        QCOMPARE(s.motors[5].thrust, indexOf("motors[5].thrust") + 1);
        QCOMPARE(s.motors[4].enabled, int(indexOf("motors[4].enabled")) % 2 == 1);
        QCOMPARE(findField("terrainList")->get(s), double(ViewState {}.terrainList)); // the view's own
        QVERIFY(!findField("motors[6].duty"));
        QVERIFY(!findField("attitude[9]"));
        // Every name finds its own row, the first of that name; the name as written, exactly.
        for (const Field& f : fields) {
            const auto first = std::find_if(
                fields.begin(), fields.end(), [&f](const Field& g) { return g.name == f.name; });
            QCOMPARE(findField(f.name), &*first);
        }
        QVERIFY(!findField("positionx"));
        QVERIFY(!findField("positionX "));
        QVERIFY(!findField(""));
    }

    void siFactors_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("stored");
        QTest::newRow("velocity") << "velocityX" << 50 << 50.0 << "m/s"
                                  << "m/s ÷ rate";
        QTest::newRow("gravity") << "gravity" << 40 << 1600.0 << "m/s²"
                                 << "m/s² ÷ rate²";
        QTest::newRow("thrust") << "motors[3].thrust" << 25 << 625.0 << "N"
                                << "N ÷ rate²";
        QTest::newRow("motor power") << "motors[0].powerPerTick" << 10 << 10.0 << "W"
                                     << "W ÷ rate";
        QTest::newRow("tilt deflection") << "tiltDeflection" << 2 << 2.0 << "rad/s"
                                         << "rad/s ÷ rate";
        QTest::newRow("set speed") << "targetSpeed" << 5 << 5.0 << "m/s"
                                   << "m/s ÷ rate";
        QTest::newRow("time in seconds") << "flightTime" << 50 << 0.001 << "s"
                                         << "ms";
        QTest::newRow("clock in seconds") << "flightClockMs" << 50 << 0.001 << "s"
                                          << "ms";
        QTest::newRow("SI already") << "positionX" << 50 << 1.0 << "m"
                                    << "m";
        QTest::newRow("accumulated joules") << "powerAccum" << 50 << 1.0 << "J"
                                            << "J";
        QTest::newRow("typed in mm, stored in m") << "cableDiameter" << 50 << 1.0 << "m"
                                                  << "m";
        QTest::newRow("pure number") << "windShearExponent" << 50 << 1.0 << "1"
                                     << "1";
    }

    void siFactors()
    {
        QFETCH(QString, name);
        QFETCH(int, rate);
        SimState s;
        s.physicsRate = rate;
        const Field* f = findField(name);
        QVERIFY(f);
        QTEST(siFactor(*f, s), "factor");
        QTEST(QString::fromUtf8(f->siUnit), "unit");
        QTEST(storedUnit(*f), "stored");
    }

    // The declared inputs' columns sit in `--columns all` where they always have, each once, and
    // belong to the craft's parameters.
    void declaredInputsKeepTheirColumns_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("before");
        QTest::newRow("physical tether") << "cableGroundContact"
                                         << "sinhSearchLimit";
        QTest::newRow("electrics after the touchdowns") << "tetherElectric"
                                                        << "cableTouchdownCraft";
        QTest::newRow("wind after the brownout") << "windEnabled"
                                                 << "tetherBrownout";
        QTest::newRow("shear") << "windShearExponent"
                               << "windHeadingDeg";
        QTest::newRow("hold after the wind's state") << "positionHold"
                                                     << "windNoiseState";
        QTest::newRow("integral gain after the error") << "holdIntegralGain"
                                                       << "holdError";
        QTest::newRow("cable diameter") << "cableDiameter"
                                        << "holdIntegralY";
        QTest::newRow("pack after the view's own") << "batteryPack"
                                                   << "terrainList";
        QTest::newRow("series after the pack") << "cellsSeries"
                                               << "batteryPack";
        QTest::newRow("chemistry") << "batteryChemistry"
                                   << "cellC1Farad";
        QTest::newRow("thrust after the curve") << "thrustFollowsVoltage"
                                                << "batteryCurveVolts[31]";
        QTest::newRow("pack mass after the voltage") << "batteryPackMass"
                                                     << "motorNominalVoltage";
    }

    void declaredInputsKeepTheirColumns()
    {
        QFETCH(QString, name);
        QFETCH(QString, before);
        const std::vector<Field>& table = stateFields();
        const auto at = [&](const QString& n) {
            return std::find_if(table.begin(), table.end(), [&](const Field& f) { return f.name == n; });
        };
        const auto field = at(name);
        QVERIFY(field != table.end() && field != table.begin());
        QCOMPARE(std::prev(field)->name, before);
        QVERIFY(std::find_if(std::next(field), table.end(), [&](const Field& f) { return f.name == name; })
            == table.end());
        if (name != QLatin1String("batteryPackMass")) // a flight member
            QCOMPARE(int(field->part), int(FieldPart::Parameters));
    }

    void storedValuesConvertSafely()
    {
        SimState s;
        findField("physicsRate")->set(s, 1e300);
        QCOMPARE(s.physicsRate, std::numeric_limits<int>::max());
        findField("previousRate")->set(s, -2.9);
        QCOMPARE(s.previousRate, -2);
        findField("flightTime")->set(s, 3723004);
        QCOMPARE(s.flightTime, QTime(1, 2, 3, 4));
        s.flightTimeEstimate = QTime();
        QCOMPARE(findField("flightTimeEstimate")->get(s), 0.0);
        findField("flightClockMs")->set(s, 259200000.9); // three days: no wrap
        QCOMPARE(s.flightClockMs, 259200000LL);
        findField("flightClockMs")->set(s, -1e300);
        QCOMPARE(findField("flightClockMs")->get(s), -clockLimitMs);
    }
};

QTEST_APPLESS_MAIN(TestFields)
#include "test_fields.moc"
