#include "report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace {

struct WarningRow {
    const char* code;
    const char* meaning;
};

const WarningRow warningRows[] = {
#define VINTOREL_WARNING_ROW(name, code, meaning) {code, meaning},
    VINTOREL_FLIGHT_WARNINGS(VINTOREL_WARNING_ROW)
#undef VINTOREL_WARNING_ROW
};
static_assert(sizeof warningRows / sizeof warningRows[0] == warningCount);

QJsonValue optional(const std::optional<double>& v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

// One scalar of the report: its key, and how to read it. toJson() and the CSV keys share this
// table, so they cannot differ.
struct Scalar {
    const char* key;
    QJsonValue (*value)(const FlightReport& r);
};

const Scalar scalars[] = {
    {"simulatedSeconds", [](const FlightReport& r) { return QJsonValue(r.simulatedSeconds); }},
    {"ticks", [](const FlightReport& r) { return QJsonValue(double(r.ticks)); }},
    {"stoppedBy", [](const FlightReport& r) { return QJsonValue(r.stoppedBy); }},
    {"meanPowerW", [](const FlightReport& r) { return QJsonValue(r.meanPowerW); }},
    {"peakPowerW", [](const FlightReport& r) { return QJsonValue(r.peakPowerW); }},
    {"batteryEnergyWh", [](const FlightReport& r) { return QJsonValue(r.batteryEnergyWh); }},
    {"cableEnergyWh", [](const FlightReport& r) { return QJsonValue(r.cableEnergyWh); }},
    {"batteryCapacityWh", [](const FlightReport& r) { return QJsonValue(r.batteryCapacityWh); }},
    {"batteryLeftPercent", [](const FlightReport& r) { return QJsonValue(r.batteryLeftPercent); }},
    {"enduranceS", [](const FlightReport& r) { return optional(r.enduranceS); }},
    {"batteryEmptyAtS", [](const FlightReport& r) { return optional(r.batteryEmptyAtS); }},
    {"thrustToWeight", [](const FlightReport& r) { return optional(r.thrustToWeight); }},
    {"controllerThrustToWeight", [](const FlightReport& r) { return optional(r.controllerThrustToWeight); }},
    {"canLift", [](const FlightReport& r) { return QJsonValue(r.canLift); }},
    {"leftGround", [](const FlightReport& r) { return QJsonValue(r.leftGround); }},
    {"maxHeightM", [](const FlightReport& r) { return QJsonValue(r.maxHeightM); }},
    {"maxSpeedMS", [](const FlightReport& r) { return QJsonValue(r.maxSpeedMS); }},
    {"maxTiltDeg", [](const FlightReport& r) { return QJsonValue(r.maxTiltDeg); }},
    {"maxCableTensionN", [](const FlightReport& r) { return QJsonValue(r.maxCableTensionN); }},
    {"travelXM", [](const FlightReport& r) { return QJsonValue(r.travelXM); }},
    {"cableOutOfDomainTicks",
        [](const FlightReport& r) { return QJsonValue(double(r.cableOutOfDomainTicks)); }},
    {"guardKeptValues", [](const FlightReport& r) { return QJsonValue(double(r.guardKeptValues)); }},
    // The battery pack
    {"packEnduranceToReserveS", [](const FlightReport& r) { return optional(r.packEnduranceToReserveS); }},
    {"packEnduranceToCutoffS", [](const FlightReport& r) { return optional(r.packEnduranceToCutoffS); }},
    {"packLimitedBy",
        [](const FlightReport& r) {
            return r.packLimitedBy.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(r.packLimitedBy);
        }},
    {"packMassKg", [](const FlightReport& r) { return optional(r.packMassKg); }},
    {"packEnergyWh", [](const FlightReport& r) { return optional(r.packEnergyWh); }},
    {"packStateOfChargePercent", [](const FlightReport& r) { return optional(r.packStateOfChargePercent); }},
    {"packLowestVoltageV", [](const FlightReport& r) { return optional(r.packLowestVoltageV); }},
    {"packPeakCurrentA", [](const FlightReport& r) { return optional(r.packPeakCurrentA); }},
    {"packPeakCRate", [](const FlightReport& r) { return optional(r.packPeakCRate); }},
    {"packCellEnergyWh", [](const FlightReport& r) { return optional(r.packCellEnergyWh); }},
    {"packLossWh", [](const FlightReport& r) { return optional(r.packLossWh); }},
    {"packTakeoverAtS", [](const FlightReport& r) { return optional(r.packTakeoverAtS); }},
    {"packBackupS", [](const FlightReport& r) { return optional(r.packBackupS); }},
    {"meanWindMS", [](const FlightReport& r) { return optional(r.meanWindMS); }},
    {"meanAirspeedMS", [](const FlightReport& r) { return optional(r.meanAirspeedMS); }},
    {"maxAirspeedMS", [](const FlightReport& r) { return optional(r.maxAirspeedMS); }},
    {"holdRmsM", [](const FlightReport& r) { return optional(r.holdRmsM); }},
    {"holdP95M", [](const FlightReport& r) { return optional(r.holdP95M); }},
    {"holdMaxM", [](const FlightReport& r) { return optional(r.holdMaxM); }},
    {"maxMastTensionN", [](const FlightReport& r) { return QJsonValue(r.maxMastTensionN); }},
};

QString number(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

} // namespace

const char* warningCode(Warning w)
{
    return warningRows[int(w)].code;
}

const char* warningMeaning(Warning w)
{
    return warningRows[int(w)].meaning;
}

bool warningFromCode(const QString& code, Warning& out)
{
    for (int i = 0; i < warningCount; ++i) {
        if (code == QLatin1String(warningRows[i].code)) {
            out = Warning(i);
            return true;
        }
    }
    return false;
}

QStringList warningCodes()
{
    QStringList codes;
    for (const WarningRow& row : warningRows)
        codes << QString::fromLatin1(row.code);
    return codes;
}

bool FlightReport::has(Warning w) const
{
    for (const FlightWarning& warning : warnings)
        if (warning.kind == w)
            return true;
    return false;
}

QJsonObject FlightReport::toJson() const
{
    QJsonObject o;
    for (const Scalar& s : scalars)
        o.insert(QLatin1String(s.key), s.value(*this));
    QJsonArray list;
    for (const FlightWarning& w : warnings)
        list.append(QJsonObject {{QStringLiteral("code"), QString::fromLatin1(warningCode(w.kind))},
            {QStringLiteral("atS"), w.atS}, {QStringLiteral("message"), w.message}});
    o.insert(QStringLiteral("warnings"), list);
    return o;
}

QByteArray FlightReport::toJsonText() const
{
    const QJsonObject o = toJson();
    QByteArray text = "{\n";
    QStringList keys = reportScalarKeys();
    keys << QStringLiteral("warnings");
    for (int i = 0; i < keys.size(); ++i) {
        // Each value as Qt writes it, a member of an indented array: "[\n    VALUE…\n]\n", nested
        // lines already indented for a member.
        const QByteArray member
            = QJsonDocument(QJsonArray {o.value(keys[i])}).toJson(QJsonDocument::Indented);
        text += "    \"" + keys[i].toUtf8() + "\": " + member.mid(6, member.size() - 6 - 3);
        text += i + 1 < keys.size() ? ",\n" : "\n";
    }
    return text + "}\n";
}

const QStringList& reportScalarKeys()
{
    static const QStringList keys = [] {
        QStringList k;
        for (const Scalar& s : scalars)
            k << QString::fromLatin1(s.key);
        return k;
    }();
    return keys;
}

QString reportText(const FlightReport& r)
{
    QString out;
    const auto line
        = [&out](const QString& what, const QString& value) { out += what + ": " + value + '\n'; };
    line(QStringLiteral("simulated time"), QString::number(r.simulatedSeconds, 'g', 15) + " s");
    line(QStringLiteral("ticks"), QString::number(r.ticks));
    line(QStringLiteral("stopped by"), r.stoppedBy);
    line(QStringLiteral("mean power"), number(r.meanPowerW, 1) + " W (energy over time)");
    line(QStringLiteral("peak power"), number(r.peakPowerW, 1) + " W (largest one-second mean)");
    line(QStringLiteral("energy from the battery"), number(r.batteryEnergyWh, 2) + " Wh");
    line(QStringLiteral("energy through the cable"), number(r.cableEnergyWh, 2) + " Wh");
    line(QStringLiteral("battery"),
        QStringLiteral("%1 Wh capacity, %2 % left")
            .arg(number(r.batteryCapacityWh, 1), number(r.batteryLeftPercent, 1)));
    if (r.packMassKg && r.enduranceS)
        line(QStringLiteral("endurance on a full battery"),
            QStringLiteral("%1 s (%2), the pack's to its cut-off")
                .arg(number(*r.enduranceS, 0), durationText(*r.enduranceS)));
    else
        line(QStringLiteral("endurance on a full battery"),
            r.enduranceS ? QStringLiteral("%1 s (%2) = %3 Wh at the mean power of %4 W")
                               .arg(number(*r.enduranceS, 0), durationText(*r.enduranceS),
                                   number(r.batteryCapacityWh, 1), number(r.meanPowerW, 1))
                         : QStringLiteral("none: no power drawn"));
    line(QStringLiteral("battery empty at"),
        r.batteryEmptyAtS ? number(*r.batteryEmptyAtS, 2) + " s" : QStringLiteral("not in this flight"));
    const auto ratio
        = [](const std::optional<double>& v) { return v ? number(*v, 3) : QStringLiteral("none"); };
    line(QStringLiteral("thrust to weight at the upper ESC duty"), ratio(r.thrustToWeight));
    line(QStringLiteral("thrust to weight at the controller's highest duties"),
        ratio(r.controllerThrustToWeight));
    line(QStringLiteral("can lift"), r.canLift ? QStringLiteral("yes") : QStringLiteral("no"));
    line(QStringLiteral("left the ground"), r.leftGround ? QStringLiteral("yes") : QStringLiteral("no"));
    line(QStringLiteral("largest height"), number(r.maxHeightM, 3) + " m");
    line(QStringLiteral("largest speed"), number(r.maxSpeedMS, 3) + " m/s");
    line(QStringLiteral("largest tilt from level"), number(r.maxTiltDeg, 2) + " deg");
    line(QStringLiteral("largest cable tension"), number(r.maxCableTensionN, 2) + " N");
    line(QStringLiteral("distance travelX"), number(r.travelXM, 3) + " m");
    if (r.packMassKg) {
        const auto duration = [](const std::optional<double>& v) {
            return v ? QStringLiteral("%1 s (%2)").arg(number(*v, 0), durationText(*v))
                     : QStringLiteral("none");
        };
        line(QStringLiteral("pack"),
            QStringLiteral("%1 kg, %2 Wh at open circuit, %3 % charge left")
                .arg(number(*r.packMassKg, 3), number(r.packEnergyWh.value_or(0), 1),
                    number(r.packStateOfChargePercent.value_or(0), 1)));
        line(QStringLiteral("pack endurance to the reserve"), duration(r.packEnduranceToReserveS));
        line(QStringLiteral("pack endurance to the cut-off"), duration(r.packEnduranceToCutoffS));
        line(QStringLiteral("pack limited by"),
            r.packLimitedBy.isEmpty() ? QStringLiteral("none") : r.packLimitedBy);
        line(QStringLiteral("pack lowest terminal voltage"),
            number(r.packLowestVoltageV.value_or(0), 2) + " V");
        line(QStringLiteral("pack peak current"),
            QStringLiteral("%1 A (%2 C)")
                .arg(number(r.packPeakCurrentA.value_or(0), 1), number(r.packPeakCRate.value_or(0), 2)));
        line(QStringLiteral("energy from the cells"),
            QStringLiteral("%1 Wh, of it %2 Wh lost inside the pack")
                .arg(number(r.packCellEnergyWh.value_or(0), 2), number(r.packLossWh.value_or(0), 2)));
        if (r.packTakeoverAtS)
            line(QStringLiteral("pack behind the tether"),
                QStringLiteral("took over at %1 s, would last %2 to the reserve")
                    .arg(number(*r.packTakeoverAtS, 2), duration(r.packBackupS)));
    }
    if (r.meanWindMS)
        line(QStringLiteral("wind at the craft"),
            QStringLiteral("%1 m/s mean; airspeed %2 m/s mean, %3 m/s largest")
                .arg(number(*r.meanWindMS, 2), number(r.meanAirspeedMS.value_or(0), 2),
                    number(r.maxAirspeedMS.value_or(0), 2)));
    if (r.holdRmsM)
        line(QStringLiteral("hold excursion"),
            QStringLiteral("%1 m RMS, %2 m 95th percentile, %3 m largest")
                .arg(number(*r.holdRmsM, 3), number(r.holdP95M.value_or(0), 2),
                    number(r.holdMaxM.value_or(0), 3)));
    if (r.maxCableTensionN > 0 || r.maxMastTensionN > 0)
        line(QStringLiteral("largest cable tension at the mast"), number(r.maxMastTensionN, 2) + " N");
    for (const FlightWarning& w : r.warnings)
        line(QStringLiteral("warning at %1 s").arg(number(w.atS, 2)),
            QStringLiteral("%1: %2").arg(QString::fromLatin1(warningCode(w.kind)), w.message));
    return out;
}

QString durationText(double seconds)
{
    if (!(seconds >= 0 && seconds < double(std::numeric_limits<long long>::max())))
        return QStringLiteral("—");
    const long long s = std::llround(seconds);
    const QString mmss
        = QStringLiteral("%1:%2").arg(s / 60 % 60, 2, 10, QChar('0')).arg(s % 60, 2, 10, QChar('0'));
    return s >= 3600 ? QStringLiteral("%1:%2").arg(s / 3600).arg(mmss) : mmss;
}
