/*
 * Turns a finished FlightReport into JSON or readable text, and maps warnings to and from their
 * codes and meanings. Macro lists expand into constant tables whose row order matches the
 * enumerators, so lookups index by enum value. A figure's row carries a function that reads its
 * member from a report and hands it to the matching jsonOf overload. The JSON, the list of keys
 * and the text summary all walk that one table, and the summary replaces the generic line wherever
 * several figures share one. The functions keep no state between calls beyond two lists built on
 * first use.
 */
#include "report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>
#include <iterator>
#include <limits>

namespace {

// A row's position is its identity: lookups use int(Warning) as the index and warningFromCode
// turns an index back into a Warning.
struct WarningRow {
    const char* code;
    const char* meaning;
};

const WarningRow warningRows[] = {
#define VINTOREL_WARNING_ROW(name, code, meaning) {code, meaning},
    VINTOREL_FLIGHT_WARNINGS(VINTOREL_WARNING_ROW)
#undef VINTOREL_WARNING_ROW
};
// Catches a differing number of rows, not a differing order.
static_assert(sizeof warningRows / sizeof warningRows[0] == warningCount);

// The meanings in Russian, one row per warning in the table's order (a new warning needs its row).
struct RussianMeaning {
    // Read only by the compile-time order check; warningRussianMeaning goes by position, so a
    // misplaced row would otherwise give another warning's text.
    Warning kind;
    const char* meaning; // UTF-8
};

constexpr RussianMeaning russianMeanings[] = {
    {Warning::CannotLift,
        "тяга моторов при наибольших скважностях, которые задаёт полёт, не превышает вес вместе с тягой "
        "кабеля"},
    {Warning::NeverLeftGround, "аппарат так и не оторвался от земли"},
    {Warning::TouchedDown, "после взлёта аппарат снова опустился на землю"},
    {Warning::Inverted, "аппарат перевернулся (угол от горизонта ниже 0)"},
    {Warning::BatteryEmpty,
        "взятая от АКБ энергия достигла её ёмкости; моторы работали дальше как ни в чём не бывало"},
    {Warning::CableBelowGround,
        "нижняя точка провисающего кабеля ушла под землю, поэтому его силы завышают тягу"},
    {Warning::CableOutOfDomain, "в части тактов форма кабеля не нашлась, и в них он не тянул вовсе"},
    {Warning::GuardKeptValue, "расчёт дал не конечное значение, и защита сохранила прежнее"},
    {Warning::TetherBrownout, "кабель не смог подать мощность моторов при наименьшем напряжении на аппарате"},
    {Warning::BatteryReserve, "заряд аккумулятора упал до резерва, оставленного на посадку"},
    {Warning::BatteryCutoff, "напряжение на выводах аккумулятора упало ниже напряжения отсечки элементов"},
    {Warning::BatteryOvercurrent, "ток аккумулятора превысил наибольший длительный ток элементов (C)"},
    {Warning::BatteryBrownout,
        "моторы потребляли больше, чем может отдать аккумулятор (U_oc² / 4R); моторы работали дальше как ни "
        "в чём не бывало"},
    {Warning::HoldLost, "аппарат был дальше от точки удержания, чем её допуск, дольше 2 с"},
    {Warning::WindBeyondThrust, "моторы дольше 2 с тянули на пределе, а аппарат сносило с точки удержания"},
    {Warning::LostControl,
        "при включённой стабилизации аппарат наклонился больше чем на 20° или ошибка высоты превысила 5 м, "
        "дольше 2 с"},
    {Warning::HeightNotReached,
        "аппарат дольше 10 с оставался ниже заданной высоты, а подъёмная сила была на пределе регулирования"},
    {Warning::CannotDescend,
        "аппарат дольше 10 с оставался выше заданной высоты при наименьшей тяге: наименьшие скважности "
        "поднимают больше его веса"},
    {Warning::HoldNotReached, "аппарат не дошёл до точки удержания, а моторы дольше 10 с тянули на пределе"},
    {Warning::CableShapeLost, "в части тактов форма кабеля в потоке не нашлась, и он тянул как в штиль"},
    {Warning::BatteryFull,
        "моторы отдавали мощность в полный аккумулятор, и он её не принял (кривая мощности ниже нуля)"},
    {Warning::VortexRing,
        "винт снижался вдоль своей оси сквозь собственный след (0,2…1,8 индуктивной скорости висения): тяга "
        "там неустойчива, индуктивная скорость взята по эмпирической аппроксимации"},
    {Warning::RotorUncalibrated,
        "шаг винта слишком мал или момент стенда слишком низок для модели винта при его скважности: винт "
        "сохранил тягу и мощность стенда в потоке"},
};

// Runs at compile time. With the first two rows swapped, i = 0 would find NeverLeftGround where
// Warning(0) is CannotLift, and the build would stop.
constexpr bool inTheTablesOrder()
{
    for (int i = 0; i < warningCount; ++i)
        if (russianMeanings[i].kind != Warning(i))
            return false;
    return true;
}
// The count is tested first: && then skips the order check when a row is missing, which would
// otherwise read past the end of the table.
static_assert(sizeof russianMeanings / sizeof russianMeanings[0] == warningCount && inTheTablesOrder());

// A member of the report as its JSON value; an absent figure as null.
QJsonValue jsonOf(double v, FigureFormat)
{
    return QJsonValue(v);
}

QJsonValue jsonOf(long long v, FigureFormat)
{
    // A JSON number is held here as a double, so counts stay exact up to 2^53.
    return QJsonValue(double(v));
}

QJsonValue jsonOf(std::uint64_t v, FigureFormat)
{
    // QJsonValue has no unsigned 64-bit constructor, so without the cast the call would be
    // ambiguous.
    return QJsonValue(double(v));
}

QJsonValue jsonOf(bool v, FigureFormat)
{
    // Keeps the value a JSON boolean, which summaryValue relies on: toBool() on a number would
    // give false.
    return QJsonValue(v);
}

QJsonValue jsonOf(const std::optional<double>& v, FigureFormat)
{
    // The key stays in the object with a null value, and summaryValue takes that null as the sign
    // to leave the line out.
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

QJsonValue jsonOf(const QString& v, FigureFormat format)
{
    // Only TextOrNone turns an empty string into null; a figure of format Text stays an empty
    // string and counts as present.
    return format == FigureFormat::TextOrNone && v.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(v);
}

// Constant-initialized, so that no other file's static initializer can read it before it is built.
const ReportFigure figures[] = {
#define VINTOREL_FIGURE_ROW(name, group, format, decimals, unit, summary, label)                             \
    {Figure::name, #name, FigureGroup::group, FigureFormat::format, decimals, unit, summary, label,          \
        [](const FlightReport& r) { return jsonOf(r.name, FigureFormat::format); }},
    VINTOREL_REPORT_FIGURES(VINTOREL_FIGURE_ROW)
#undef VINTOREL_FIGURE_ROW
};

const char* const groupTitles[] = {
#define VINTOREL_GROUP_TITLE(name, title) title,
    VINTOREL_REPORT_GROUPS(VINTOREL_GROUP_TITLE)
#undef VINTOREL_GROUP_TITLE
};
// figureGroupTitle indexes by the enumerator, so there must be a title for each value below Count.
static_assert(sizeof groupTitles / sizeof groupTitles[0] == std::size_t(FigureGroup::Count));
// reportText picks the pack mass row by int(Figure::packMassKg), so rows and enumerators have to
// correspond.
static_assert(sizeof figures / sizeof figures[0] == std::size_t(Figure::Count));

QString number(double v, int decimals)
{
    // QString::number ignores the user's locale, so the decimal sign is a point: 2.5 with two
    // decimals gives "2.50".
    return QString::number(v, 'f', decimals);
}

} // namespace

const char* warningCode(Warning w)
{
    // The index is not checked: w must be a real kind below warningCount.
    return warningRows[int(w)].code;
}

const char* warningMeaning(Warning w)
{
    return warningRows[int(w)].meaning;
}

const char* warningRussianMeaning(Warning w)
{
    // The bytes are UTF-8, so decode them with fromUtf8 rather than as Latin-1 like the codes.
    return russianMeanings[int(w)].meaning;
}

// The comparison is exact and case-sensitive. On an unknown code it returns false and leaves `out`
// as it was.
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

// Accepts one of two words or a time in seconds, with blanks around it ignored: " 12.5 " gives
// Event::None with 12.5. On failure `out` is left unchanged.
bool readStatisticsStart(const QString& text, StatisticsStart& out)
{
    const QString word = text.trimmed();
    if (word == QLatin1String("hold-arrived")) {
        out = {StatisticsStart::Event::HoldArrived, 0};
        return true;
    }
    if (word == QLatin1String("height-reached")) {
        out = {StatisticsStart::Event::HeightReached, 0};
        return true;
    }
    bool ok = false;
    const double atS = word.toDouble(&ok);
    if (!ok || !std::isfinite(atS) || atS < 0)
        return false;
    out = {StatisticsStart::Event::None, atS};
    return true;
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
    // QJsonObject keeps its members sorted by key, so the table's order is lost here; toJsonText
    // restores it.
    QJsonObject o;
    for (const ReportFigure& f : figures)
        o.insert(QLatin1String(f.key), f.value(*this));
    o.insert(QStringLiteral("warnings"), warningsJson());
    return o;
}

QJsonArray FlightReport::warningsJson() const
{
    QJsonArray list;
    for (const FlightWarning& w : warnings)
        list.append(QJsonObject {{QStringLiteral("code"), QString::fromLatin1(warningCode(w.kind))},
            {QStringLiteral("atS"), w.atS}, {QStringLiteral("message"), w.message}});
    return list;
}

// Writes the members one by one in the table's order, warnings last, because serializing the
// object itself would give them sorted by key.
QByteArray FlightReport::toJsonText() const
{
    const QJsonObject o = toJson();
    QByteArray text = "{\n";
    // A copy, so that adding "warnings" does not change the list reportScalarKeys keeps for later
    // calls.
    QStringList keys = reportScalarKeys();
    keys << QStringLiteral("warnings");
    for (int i = 0; i < keys.size(); ++i) {
        // Each value as Qt writes it, a member of an indented array: "[\n    VALUE…\n]\n", nested
        // lines already indented for a member.
        const QByteArray member
            = QJsonDocument(QJsonArray {o.value(keys[i])}).toJson(QJsonDocument::Indented);
        // Cuts off the 6 characters before the value (bracket, newline, four spaces) and the 3
        // after it (newline, bracket, newline). For 12.5 the member is 13 characters long, and 13
        // - 6 - 3 = 4 leaves "12.5".
        text += "    \"" + keys[i].toUtf8() + "\": " + member.mid(6, member.size() - 6 - 3);
        // JSON allows no comma after the last member.
        text += i + 1 < keys.size() ? ",\n" : "\n";
    }
    return text + "}\n";
}

const std::vector<ReportFigure>& reportFigures()
{
    // Copied from the constant table at the first call; the reference stays valid until the
    // program's statics are destroyed.
    static const std::vector<ReportFigure> table(std::begin(figures), std::end(figures));
    return table;
}

const char* figureGroupTitle(FigureGroup g)
{
    return groupTitles[int(g)];
}

// The figures' keys in the table's order, without "warnings", which is a list and no row of the
// table.
const QStringList& reportScalarKeys()
{
    static const QStringList keys = [] {
        QStringList k;
        for (const ReportFigure& f : figures)
            k << QString::fromLatin1(f.key);
        return k;
    }();
    return keys;
}

namespace {

// A figure's value as the summary writes it on a line of its own, its unit after it; none while the
// figure is absent.
std::optional<QString> summaryValue(const ReportFigure& f, const QJsonValue& v)
{
    if (v.isNull())
        return std::nullopt;
    // The unit is dereferenced, so a row without one needs an empty string, not a null pointer.
    const QString unit = *f.unit ? QStringLiteral(" ") + QString::fromUtf8(f.unit) : QString();
    switch (f.format) {
    case FigureFormat::Fixed:
        return number(v.toDouble(), f.decimals) + unit;
    case FigureFormat::Count:
        // The count passed through JSON as a double; converting it back prints it without a
        // decimal point.
        return QString::number(qint64(v.toDouble())) + unit;
    case FigureFormat::Duration:
        // Writes its own "s" and leaves the row's unit and decimals unused: 3725 gives "3725 s
        // (1:02:05)".
        return QStringLiteral("%1 s (%2)").arg(number(v.toDouble(), 0), durationText(v.toDouble()));
    case FigureFormat::YesNo:
        return v.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    case FigureFormat::Text:
    case FigureFormat::TextOrNone:
        // Both text formats leave the switch for the return below, which adds no unit.
        break;
    }
    return v.toString();
}

} // namespace

// Each figure's line in the table's order, "what: value unit", but where a line says more than that
// or shows several figures (their own words then nullptr): those lines are written here.
QString reportText(const FlightReport& r)
{
    QString out;
    const auto line
        = [&out](const QString& what, const QString& value) { out += what + ": " + value + '\n'; };
    const auto ratio
        = [](const std::optional<double>& v) { return v ? number(*v, 3) : QStringLiteral("none"); };
    const auto duration = [](const std::optional<double>& v) {
        return v ? QStringLiteral("%1 s (%2)").arg(number(*v, 0), durationText(*v)) : QStringLiteral("none");
    };
    // The presence of the pack's mass stands for the whole pack: the pack's lines below depend on
    // it, and it makes *r.packMassKg valid there.
    const bool pack = bool(r.packMassKg);
    for (const ReportFigure& f : figures) {
        // A null summary becomes an empty string here, so the conversion is harmless for rows that
        // have no words of their own.
        const QString what = QString::fromUtf8(f.summary);
        switch (f.figure) {
        case Figure::simulatedSeconds:
            // Up to 15 significant digits without trailing zeros, so 12.5 prints as "12.5 s"
            // whatever the row's decimals say.
            line(what, QString::number(r.simulatedSeconds, 'g', 15) + " s");
            break;
        case Figure::meanPowerW:
            line(what, number(r.meanPowerW, 1) + " W (energy over time)");
            break;
        case Figure::peakPowerW:
            line(what, number(r.peakPowerW, 1) + " W (largest one-second mean)");
            break;
        case Figure::batteryCapacityWh:
            line(what,
                QStringLiteral("%1 Wh capacity, %2 % left")
                    .arg(number(r.batteryCapacityWh, 1), number(r.batteryLeftPercent, 1)));
            break;
        case Figure::enduranceS:
            // Three outcomes: with a pack, its endurance to cut-off; without one, the division
            // spelled out, such as "1800 s (30:00) = 100.0 Wh at the mean power of 200.0 W"; with
            // no endurance, the "none" text, pack or not.
            if (pack && r.enduranceS)
                line(what,
                    QStringLiteral("%1 s (%2), the pack's to its cut-off")
                        .arg(number(*r.enduranceS, 0), durationText(*r.enduranceS)));
            else
                line(what,
                    r.enduranceS ? QStringLiteral("%1 s (%2) = %3 Wh at the mean power of %4 W")
                                       .arg(number(*r.enduranceS, 0), durationText(*r.enduranceS),
                                           number(r.batteryCapacityWh, 1), number(r.meanPowerW, 1))
                                 : QStringLiteral("none: no power drawn"));
            break;
        case Figure::batteryEmptyAtS:
            line(what,
                r.batteryEmptyAtS ? number(*r.batteryEmptyAtS, 2) + " s"
                                  : QStringLiteral("not in this flight"));
            break;
        case Figure::thrustToWeight:
            line(what, ratio(r.thrustToWeight));
            break;
        case Figure::controllerThrustToWeight:
            line(what, ratio(r.controllerThrustToWeight));
            break;
        // The pack's lines, while it is on: its mass, energy and charge first.
        case Figure::packEnduranceToReserveS:
            // Writes two lines. The first borrows the pack mass row's words, so the pack's block
            // opens with mass, energy and charge wherever that row stands in the table.
            if (pack) {
                line(QString::fromUtf8(figures[int(Figure::packMassKg)].summary),
                    QStringLiteral("%1 kg, %2 Wh at open circuit, %3 % charge left")
                        .arg(number(*r.packMassKg, 3), number(r.packEnergyWh.value_or(0), 1),
                            number(r.packStateOfChargePercent.value_or(0), 1)));
                line(what, duration(r.packEnduranceToReserveS));
            }
            break;
        case Figure::packEnduranceToCutoffS:
            if (pack)
                line(what, duration(r.packEnduranceToCutoffS));
            break;
        case Figure::packLimitedBy:
            if (pack)
                line(what, r.packLimitedBy.isEmpty() ? QStringLiteral("none") : r.packLimitedBy);
            break;
        // Needs its own empty case: the default branch would print the mass a second time, as the
        // row has a summary.
        case Figure::packMassKg: // on the first of the pack's lines
            break;
        case Figure::packLowestVoltageV:
            if (pack)
                line(what, number(r.packLowestVoltageV.value_or(0), 2) + " V");
            break;
        case Figure::packPeakCurrentA:
            if (pack)
                line(what,
                    QStringLiteral("%1 A (%2 C)")
                        .arg(number(r.packPeakCurrentA.value_or(0), 1),
                            number(r.packPeakCRate.value_or(0), 2)));
            break;
        case Figure::packCellEnergyWh:
            if (pack)
                line(what,
                    QStringLiteral("%1 Wh, of it %2 Wh lost inside the pack")
                        .arg(number(r.packCellEnergyWh.value_or(0), 2), number(r.packLossWh.value_or(0), 2)));
            break;
        case Figure::packTakeoverAtS:
            // A pack that did not take over gets no line at all, unlike the endurances above,
            // which then say "none".
            if (pack && r.packTakeoverAtS)
                line(what,
                    QStringLiteral("took over at %1 s, would last %2 to the reserve")
                        .arg(number(*r.packTakeoverAtS, 2), duration(r.packBackupS)));
            break;
        case Figure::meanWindMS:
            // The mean wind decides whether the line appears; an absent airspeed figure would show
            // as 0.00.
            if (r.meanWindMS)
                line(what,
                    QStringLiteral("%1 m/s mean; airspeed %2 m/s mean, %3 m/s largest")
                        .arg(number(*r.meanWindMS, 2), number(r.meanAirspeedMS.value_or(0), 2),
                            number(r.maxAirspeedMS.value_or(0), 2)));
            break;
        case Figure::holdRmsM:
            if (r.holdRmsM)
                line(what,
                    QStringLiteral("%1 m RMS, %2 m 95th percentile, %3 m largest")
                        .arg(number(*r.holdRmsM, 3), number(r.holdP95M.value_or(0), 2),
                            number(r.holdMaxM.value_or(0), 3)));
            break;
        case Figure::maxMastTensionN:
            // Either tension brings the line in, so a cable that pulled without loading the mast
            // still shows "0.00 N".
            if (r.maxCableTensionN > 0 || r.maxMastTensionN > 0)
                line(what, number(r.maxMastTensionN, 2) + " N");
            break;
        default:
            // A null summary means the figure gets no line of its own. For the others,
            // summaryValue returns nothing when the value is null, and the line is left out.
            if (f.summary) {
                if (const std::optional<QString> value = summaryValue(f, f.value(r)))
                    line(what, *value);
            }
        }
    }
    // Warnings follow all the figures, in the order the report holds them. The code and message go
    // into one arg() call, so a percent sign with a digit in a message is not mistaken for a
    // placeholder.
    for (const FlightWarning& w : r.warnings)
        line(QStringLiteral("warning at %1 s").arg(number(w.atS, 2)),
            QStringLiteral("%1: %2").arg(QString::fromLatin1(warningCode(w.kind)), w.message));
    return out;
}

QString durationText(double seconds)
{
    // Written as a negation so that NaN, which fails both comparisons, also gives the dash. The
    // upper bound keeps llround within the range of long long.
    if (!(seconds >= 0 && seconds < double(std::numeric_limits<long long>::max())))
        return QStringLiteral("—");
    // Rounding comes before the split into fields, so 59.6 becomes 60 and prints "01:00" rather
    // than "00:60".
    const long long s = std::llround(seconds);
    const QString mmss
        = QStringLiteral("%1:%2").arg(s / 60 % 60, 2, 10, QChar('0')).arg(s % 60, 2, 10, QChar('0'));
    // Hours appear from 3600 s on and are not padded: 3599 gives "59:59", 3600 gives "1:00:00".
    return s >= 3600 ? QStringLiteral("%1:%2").arg(s / 3600).arg(mmss) : mmss;
}
