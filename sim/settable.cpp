/*
 * Builds the two help listings as plain text, from the same catalogues of inputs, fields and
 * columns that it walks row by row. Each listing collects rows of cells, heading first, and
 * table() aligns them once all are known. Start values and ranges come from a default SimState and
 * a default InputPanel, so they show the state before any option is applied. A field with a panel
 * input is listed only with the inputs, in the panel's unit; the others follow in SI.
 */
#include "settable.h"

#include "fields.h"
#include "flightcsv.h"
#include "inputpanel.h"
#include "inputs.h"
#include "output.h"

#include <QStringList>

#include <cmath>
#include <vector>

namespace {

QString number(double v)
{
    // Infinite values, such as an open end of a range, get a symbol here, so appendNumber sees
    // none.
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("∞") : QStringLiteral("−∞");
    std::string text;
    appendNumber(text, v);
    return QString::fromStdString(text);
}

// Rows of cells, each column as wide as its widest cell.
QString table(const std::vector<QStringList>& rows)
{
    std::vector<int> widths;
    for (const QStringList& row : rows)
        for (int i = 0; i < row.size(); ++i) {
            // A column's width entry is added when the first row reaching it is met, so rows may
            // differ in length.
            if (int(widths.size()) <= i)
                widths.push_back(0);
            widths[std::size_t(i)] = std::max(widths[std::size_t(i)], int(row[i].size()));
        }
    QString out;
    for (const QStringList& row : rows) {
        QString line;
        for (int i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? row[i].leftJustified(widths[std::size_t(i)] + 2) : row[i];
        // The last cell is not padded, and trimming drops the padding left in front of an empty
        // last cell, such as a column without the default mark.
        out += line.trimmed() + '\n';
    }
    return out;
}

// The start value as the panel shows it: the member's SI value, in the panel's unit.
QString startValue(const Input& p, const SimState& s)
{
    // Two factors in turn: siFactor takes the stored value to SI, panelPerSi takes SI to the
    // panel's unit. A stored 0.5 with factors 1 and 1000 shows as 500.
    if (const Field* f = findField(QString::fromLatin1(p.name)))
        return number(f->get(s) * siFactor(*f, s) * p.panelPerSi);
    // The ESC response has no member: the slew rate covers the duty range in it, whole ms in its box.
    if (QLatin1String(p.name) == QLatin1String("escResponseMs"))
        return number(std::round((s.escDutyMax - s.escDutyMin) * 1000 / s.escSlewRate));
    // An input with neither a member nor a rule above gets an empty START cell.
    return {};
}

const char* kindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Double:
        return "double";
    case FieldKind::Float:
        return "float";
    case FieldKind::Int:
        return "int";
    case FieldKind::Bool:
        return "switch";
    case FieldKind::Time:
        return "time";
    case FieldKind::Clock:
        return "clock";
    }
    return "";
}

QString rangeText(const std::pair<double, double>& range)
{
    return number(range.first) + " … " + number(range.second);
}

// The cubics' coefficients are easily read the wrong way round: they come highest power first.
QString polyOrder()
{
    QStringList cubics;
    // Matching only the element [0] names each cubic once; cutting three characters removes the
    // "[0]", so "xPoly[0]" is listed as "xPoly".
    for (const Input& p : inputCatalogue())
        if (const QString name = QString::fromLatin1(p.name); name.endsWith(QLatin1String("Poly[0]")))
            cubics << name.left(name.size() - 3);
    if (cubics.isEmpty())
        return {};
    return QStringLiteral("\nThe cubics of the duty x (%1) take their coefficients highest power first, "
                          "as the panel's Ax^3, Bx^2, Cx, D: NAME[0] is k3, the cubic term; NAME[1] k2; "
                          "NAME[2] k1; NAME[3] k0, the constant.\n")
        .arg(cubics.join(QStringLiteral(", ")));
}

} // namespace

QString settableList()
{
    const SimState start;
    // The duty boxes' range depends on the ESC limits, so what is printed is the range at the
    // start limits.
    const InputPanel atStart;
    QString out = QStringLiteral(
        "Panel inputs: --set NAME=VALUE takes VALUE in the unit shown, as typed into the panel, within "
        "RANGE, which every way of setting it (--set, --at, --vary, parameter and cases files, Python, "
        "the window) holds to; the duty boxes' follows the ESC limits. Switches take true, false, 1 or "
        "0.\n\n");
    std::vector<QStringList> rows {{"NAME", "PAGE", "LABEL", "UNIT", "RANGE", "START"}};
    for (const Input& p : inputCatalogue()) {
        // Group and page are tested by their first character, so they must be strings, empty when
        // there is none, and not null.
        const QString group = *p.group ? QStringLiteral(" / %1").arg(QString::fromUtf8(p.group)) : QString();
        const QString page = *p.page ? QString::fromUtf8(p.page) : QStringLiteral("(beside the pages)");
        rows.push_back(
            {QString::fromLatin1(p.name), page + group, QString::fromUtf8(p.label), QString::fromUtf8(p.unit),
                p.kind == InputWidget::Switch ? QStringLiteral("true/false") : rangeText(atStart.accepted(p)),
                startValue(p, start)});
    }
    out += table(rows);
    out += polyOrder();

    out += QStringLiteral(
        "\nMembers without a panel input: --set takes SI, in the unit shown, --raw the stored value "
        "(--list-columns gives its unit).\n\n");
    rows = {{"NAME", "KIND", "SI UNIT", "START"}};
    for (const Field& f : stateFields()) {
        // Fields with an input are in the first table already; View fields are left out of both.
        if (findInput(f.name) || f.part == FieldPart::View)
            continue;
        rows.push_back({f.name, QString::fromLatin1(kindName(f.kind)), QString::fromUtf8(f.siUnit),
            number(f.get(start) * siFactor(f, start))});
    }
    out += table(rows);
    return out;
}

QString columnList()
{
    QString out = QStringLiteral(
        "Columns: --columns takes these names (\"all\": every one, in this order); UNIT is the unit with "
        "--units si, RAW with --units raw; --unit-row writes it under the header. * marks the default "
        "columns (cableTension when the cable takes part).\n\n");
    // Defaults are matched by header text, so the mark depends on the two lists spelling a header
    // alike.
    QStringList defaults;
    for (const Column& c : defaultColumns(true))
        defaults << c.header;
    std::vector<QStringList> rows {{"NAME", "UNIT", "RAW", "DEFAULT"}};
    for (const Column& c : allColumns())
        rows.push_back({c.header, columnUnit(c, Units::SI), columnUnit(c, Units::Raw),
            defaults.contains(c.header) ? QStringLiteral("*") : QString()});
    out += table(rows);
    return out;
}
