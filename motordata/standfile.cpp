/*
 * Turns the text of a thrust-stand CSV into one series of duty and value pairs per measured
 * quantity, in the motor model's units. The header is resolved first into a source for each
 * quantity, the rows are then read through those sources, and last each series is checked for
 * enough distinct duties to carry a cubic. Everything gathers in a local StandData that is moved
 * to the caller at the very end, so an early return with a message leaves the caller's data alone.
 * Reading from disk only adds loading the bytes in front of the same parser.
 */
#include "standfile.h"

#include "safefile.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>

namespace motordata {

namespace {

constexpr double pi = 3.14159265358979323846;

// One column the reader knows: which quantity it measures and how to bring a cell to the
// model's unit. Voltage and current only give power together.
struct KnownColumn {
    const char* name;
    Quantity quantity;
    // Applied to the parsed number: 550 in thrust_g becomes 0.55 kg, 4.9 in thrust_N becomes 0.5
    // kg, and 6000 in rpm becomes about 628.3 rad/s.
    double (*toModel)(double);
};

// Names are matched exactly, case included. Several rows may share a quantity as alternative
// units, but a file may use only one of them.
const KnownColumn knownColumns[] = {
    {"thrust_kg", Quantity::Lift, [](double kg) { return kg; }},
    {"thrust_g", Quantity::Lift, [](double g) { return g / 1000; }},
    {"thrust_N", Quantity::Lift, [](double n) { return n / newtonsPerKgOfLift; }},
    {"torque_Nm", Quantity::Torque, [](double nm) { return nm; }},
    {"rpm", Quantity::PropSpeed, [](double rpm) { return rpm * (2 * pi / 60); }},
    {"rad_s", Quantity::PropSpeed, [](double w) { return w; }},
    {"power_W", Quantity::Power, [](double w) { return w; }},
};
const char* const voltageColumn = "voltage_V";
const char* const currentColumn = "current_A";

// Where a quantity's values come from in one file: one column, or voltage times current.
struct Source {
    // -1 means the file doesn't measure this quantity.
    int column = -1;
    int secondColumn = -1; // current_A when column is voltage_V
    // Null for voltage times current, where the row loop multiplies the two cells instead of
    // converting one.
    double (*toModel)(double) = nullptr;
    QString name;
};

// Trims outside the quotes and again inside them, which also drops the carriage return that
// Windows line endings leave on the last cell. The size test keeps a lone quote mark as it is, so
// it is refused as a number rather than taken for an empty cell.
QString cell(QString text)
{
    text = text.trimmed();
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
        text = text.mid(1, text.size() - 2).trimmed();
    return text;
}

bool skipped(const QString& line)
{
    const QString t = line.trimmed();
    return t.isEmpty() || t.startsWith('#');
}

} // namespace

const char* polyName(Quantity q)
{
    // Indexed by the enum's integer value, so the order must follow Quantity; the same holds for
    // the name and unit tables below.
    static const char* const names[] = {"liftPoly", "torquePoly", "propSpeedPoly", "powerPoly"};
    return names[int(q)];
}

const char* quantityName(Quantity q)
{
    static const char* const names[] = {"lift", "torque", "propeller speed", "power"};
    return names[int(q)];
}

const char* russianQuantityName(Quantity q)
{
    static const char* const names[] = {"подъёмную силу", "момент", "обороты винта", "мощность"};
    return names[int(q)];
}

const char* unitName(Quantity q)
{
    static const char* const names[] = {"kg", "N·m", "rad/s", "W"};
    return names[int(q)];
}

QString parseStand(const QByteArray& text, const QString& name, StandData& out, Language language)
{
    const bool russian = language == Language::Russian;
    // One message in the caller's language.
    auto say = [russian](const char* english, const char* inRussian) {
        return QString::fromUtf8(russian ? inRussian : english);
    };
    QString all = QString::fromUtf8(text);
    if (all.startsWith(QChar(0xFEFF))) // the byte-order mark spreadsheets write
        all.remove(0, 1);
    const QStringList lines = all.split('\n');
    auto at = [&](int line) { return QStringLiteral("%1:%2: ").arg(name).arg(line); };

    int headerIndex = 0;
    while (headerIndex < lines.size() && skipped(lines[headerIndex]))
        ++headerIndex;
    if (headerIndex == lines.size())
        return at(1)
            + say("empty file: expected a header line naming duty and the measured columns",
                "файл пуст: ожидается строка заголовка с duty и измеренными столбцами");
    // Messages count lines from 1, while the list index starts at 0.
    const int headerLine = headerIndex + 1;

    QStringList header;
    for (const QString& c : lines[headerIndex].split(','))
        header << cell(c);
    int dutyColumn = -1;
    Source sources[quantityCount];
    int voltage = -1;
    int current = -1;
    StandData data;
    for (int c = 0; c < header.size(); ++c) {
        const QString& h = header[c];
        if (h.isEmpty())
            return at(headerLine)
                + say("column %1 of the header has no name", "у столбца %1 заголовка нет имени").arg(c + 1);
        // indexOf finds the first occurrence, so a different index means the name already appeared
        // further left. This covers columns that would be ignored, too.
        if (header.indexOf(h) != c)
            return at(headerLine)
                + say("column %1 is named twice", "столбец %1 назван дважды").arg(fileio::excerpt(h));
        if (h == QLatin1String("duty")) {
            dutyColumn = c;
        } else if (h == QLatin1String(voltageColumn)) {
            voltage = c;
        } else if (h == QLatin1String(currentColumn)) {
            current = c;
        } else {
            const auto known = std::find_if(std::begin(knownColumns), std::end(knownColumns),
                [&](const KnownColumn& k) { return h == QLatin1String(k.name); });
            if (known == std::end(knownColumns)) {
                // An unknown name is no error; it is kept so the caller can report it.
                data.ignoredColumns << h;
                continue;
            }
            Source& s = sources[int(known->quantity)];
            // A filled slot means two units of one quantity, such as thrust_g beside thrust_kg,
            // and there is no rule for choosing between them.
            if (s.column >= 0)
                return at(headerLine)
                    + say("columns %1 and %2 both measure the %3", "столбцы %1 и %2 оба измеряют %3")
                          .arg(s.name, fileio::excerpt(h),
                              QString::fromUtf8(russian ? russianQuantityName(known->quantity)
                                                        : quantityName(known->quantity)));
            s = {c, -1, known->toModel, h};
        }
    }
    if (dutyColumn < 0)
        return at(headerLine) + say("the header names no duty column", "в заголовке нет столбца duty");
    // True when exactly one of the pair is present.
    if ((voltage >= 0) != (current >= 0))
        return at(headerLine)
            + say("%1 needs %2 beside it to give the power", "для мощности рядом с %1 нужен %2")
                  .arg(voltage >= 0 ? voltageColumn : currentColumn,
                      voltage >= 0 ? currentColumn : voltageColumn);
    // Waits until the whole header is read because the two columns may stand in either order and
    // power_W may come after them.
    if (voltage >= 0) {
        Source& s = sources[int(Quantity::Power)];
        if (s.column >= 0)
            return at(headerLine)
                + say(
                    "columns %1 and %2·%3 both measure the power", "столбцы %1 и %2·%3 оба измеряют мощность")
                      .arg(s.name, voltageColumn, currentColumn);
        s = {voltage, current, nullptr, QStringLiteral("%1·%2").arg(voltageColumn, currentColumn)};
    }
    // Walking the quantities rather than the columns puts the series in Quantity order however the
    // header is arranged.
    for (int q = 0; q < quantityCount; ++q) {
        if (sources[q].column >= 0)
            data.series.push_back({Quantity(q), sources[q].name, {}, {}});
    }
    if (data.series.empty())
        return at(headerLine)
            + say("the header names nothing to fit: expected thrust_kg, thrust_g or thrust_N, "
                  "torque_Nm, rpm or rad_s, power_W or voltage_V with current_A",
                "в заголовке нечего приближать: ожидаются thrust_kg, thrust_g или thrust_N, "
                "torque_Nm, rpm или rad_s, power_W или voltage_V с current_A");

    for (int i = headerIndex + 1; i < lines.size(); ++i) {
        if (skipped(lines[i]))
            continue;
        const int line = i + 1;
        const QStringList cells = lines[i].split(',');
        // A trailing comma counts as one more cell, so the row must have it exactly where the
        // header does.
        if (cells.size() != header.size())
            return at(line)
                + say("%1 cells where the header names %2", "%1 ячеек, а в заголовке %2 столбцов")
                      .arg(cells.size())
                      .arg(header.size());
        // Every cell of ours is read, so a stray word is refused even in a column we skip here.
        auto number = [&](int column, double& v, bool& present) -> QString {
            const QString t = cell(cells[column]);
            present = !t.isEmpty();
            // An empty cell is not an error here; v keeps the caller's 0 and the caller decides
            // whether the value was required.
            if (!present)
                return {};
            bool ok = false;
            v = t.toDouble(&ok);
            if (!ok || !std::isfinite(v))
                return at(line)
                    + say("\"%1\" in column %2 is not a number", "«%1» в столбце %2 — не число")
                          .arg(fileio::excerpt(t), fileio::excerpt(header[column]));
            return {};
        };
        double duty = 0;
        bool hasDuty = false;
        QString problem = number(dutyColumn, duty, hasDuty);
        if (!problem.isEmpty())
            return problem;
        if (!hasDuty)
            return at(line) + say("no duty", "нет значения duty");
        if (duty < 0 || duty > 1)
            return at(line)
                + say("duty %1 is outside 0 … 1 (a fraction: 0.55 for 55 %)",
                    "duty %1 вне 0 … 1 (доля: 0.55 для 55 %)")
                      .arg(fileio::excerpt(cell(cells[dutyColumn])));
        for (Series& s : data.series) {
            const Source& src = sources[int(s.quantity)];
            double v = 0;
            bool present = false;
            problem = number(src.column, v, present);
            if (!problem.isEmpty())
                return problem;
            // The current is read even when the voltage is empty, so a bad word there is still
            // reported. With 12.5 V and 8 A the value is 100 W; with either cell empty the row
            // gives no power.
            if (src.secondColumn >= 0) {
                double amps = 0;
                bool hasAmps = false;
                problem = number(src.secondColumn, amps, hasAmps);
                if (!problem.isEmpty())
                    return problem;
                present = present && hasAmps;
                v *= amps;
            } else {
                v = src.toModel(v);
            }
            if (!present)
                continue;
            // Both factors are finite, but their product may not be: 1e200 times 1e200 overflows.
            if (!std::isfinite(v))
                return at(line)
                    + say("%1 overflows in %2", "%1 переполняется в %2")
                          .arg(s.source, QLatin1String(unitName(s.quantity)));
            // Duty is stored with each value, so the pairs stay aligned when quantities skip
            // different rows and their series differ in length.
            s.duty.push_back(duty);
            s.value.push_back(v);
        }
    }

    for (const Series& s : data.series) {
        // Repeated duties count once: 0.5, 0.5, 0.6 and 0.7 give 3 and are refused. A file with a
        // header but no rows also ends here, with 0.
        const int distinct = int(QSet<double>(s.duty.begin(), s.duty.end()).size());
        if (distinct < 4)
            return at(headerLine)
                + say("%1 is measured at %2 distinct duties; a cubic needs at least 4",
                    "%1 измерено при %2 разных duty, для кубической нужно не меньше 4")
                      .arg(s.source)
                      .arg(distinct);
    }
    out = std::move(data);
    return {};
}

QString readStandFile(const QString& path, StandData& out, Language language)
{
    QByteArray text;
    const QString problem = fileio::readInput(path, fileio::inputFileLimit, text);
    if (!problem.isEmpty())
        return (language == Language::Russian ? QStringLiteral("не удалось прочитать файл стенда %1: %2")
                                              : QStringLiteral("cannot read stand file %1: %2"))
            .arg(fileio::excerpt(path), problem);
    // The shortened path serves as the name that starts each parser message.
    return parseStand(text, fileio::excerpt(path), out, language);
}

} // namespace motordata
