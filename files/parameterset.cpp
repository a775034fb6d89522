/*
 * Reads and writes files of NAME = VALUE lines and converts single values between text and double.
 * readParameterSet checks just the form of the lines and keeps values as text; whether a name is
 * known is not decided there, and parseValue needs the input's kind to judge a value. A curve
 * file's path is translated on the way in and back on the way out, so in memory it is relative to
 * the current folder or absolute.
 */
#include "parameterset.h"

#include "batterycurve.h"
#include "flightcsv.h"
#include "inputs.h"

#include "safefile.h"

#include <QTextStream>

#include <algorithm>
#include <cmath>

const QString physicsRateName = QStringLiteral("physicsRate");

SetFileProblem readParameterSet(const QString& path, std::vector<SetLine>& out)
{
    QByteArray bytes;
    const fileio::Problem unreadable = fileio::readInput(path, fileio::inputFileLimit, bytes, true);
    if (!unreadable.isEmpty())
        return {SetFileProblem::Unreadable, 0, unreadable, fileio::NotText::None, unreadable};
    fileio::NotText notText = fileio::NotText::None;
    if (const int line = fileio::firstLineNotText(bytes, notText))
        return {SetFileProblem::NotText, line, fileio::notTextReason(notText), notText, {}};
    // QTextStream reads "\r\n" as a line end too.
    QTextStream in(bytes);
    // Must come before the first readLine(), or the text would be decoded by the system's locale.
    in.setCodec("UTF-8");
    std::vector<SetLine> lines;
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = fileio::withoutComment(in.readLine());
        ++lineNumber;
        if (line.isEmpty())
            continue;
        const int eq = line.indexOf('=');
        // The first '=' divides the line, so "a = b = c" has the value "b = c". Without an '='
        // both halves would be the whole line, which is why eq is tested as well as the empty
        // halves.
        SetLine entry {line.left(eq).trimmed(), line.mid(eq + 1).trimmed(), lineNumber};
        if (eq < 0 || entry.name.isEmpty() || entry.value.isEmpty())
            return {SetFileProblem::NotAnAssignment, lineNumber, line, fileio::NotText::None, {}};
        if (entry.name == batteryCurveName)
            entry.value = curvePathFromSet(path, entry.value);
        lines.push_back(entry);
    }
    // Appended once the whole file has passed, so a refused file adds nothing and entries already
    // in out stay.
    out.insert(out.end(), lines.begin(), lines.end());
    return {};
}

fileio::Problem writeParameterSet(
    const QString& path, const QStringList& comment, const std::vector<SetLine>& lines)
{
    QByteArray text;
    for (const QString& c : comment)
        text += "# " + c.toUtf8() + '\n';
    for (const SetLine& l : lines) {
        const QString value = l.name == batteryCurveName ? curvePathForSet(path, l.value) : l.value;
        text += l.name.toUtf8() + " = " + value.toUtf8() + '\n';
    }
    return fileio::writeDocument(path, text);
}

QStringList parameterSetComment()
{
    return {QStringLiteral("Vintorel %1 parameter set: the control panel's inputs, in the panel's units.")
                .arg(QStringLiteral(VINTOREL_VERSION)),
        QStringLiteral("NAME = VALUE per line; '#' starts a comment.")};
}

const std::vector<const Input*>& setOrder()
{
    static const std::vector<const Input*> order = [] {
        const char* const first[] = {"escDutyMin", "escDutyMax", "dutyStep", "escResponseMs"};
        std::vector<const Input*> out;
        for (const char* name : first)
            out.push_back(findInput(QLatin1String(name)));
        for (const Input& p : inputCatalogue()) {
            // Compares addresses, so skipping the four already placed relies on findInput
            // returning pointers into this same catalogue.
            if (std::find(out.begin(), out.end(), &p) == out.end())
                out.push_back(&p);
        }
        return out;
    }();
    return order;
}

ValueProblem parseValue(const QString& text, InputKind kind, double& out)
{
    // Exact, case-sensitive words: "True" is refused. A refused text leaves out unchanged, here
    // and below.
    if (kind == InputKind::Switch) {
        if (text == "true" || text == "1")
            out = 1;
        else if (text == "false" || text == "0")
            out = 0;
        else
            return ValueProblem::NotASwitch;
        return ValueProblem::None;
    }
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return ValueProblem::NotANumber;
    // Judged by value, not spelling: "3.0" and "1e3" are whole, "2.5" is not.
    if (kind == InputKind::Integer && v != std::trunc(v))
        return ValueProblem::NotWhole;
    out = v;
    return ValueProblem::None;
}

QString valueText(double value, InputKind kind)
{
    if (kind == InputKind::Switch)
        return value != 0 ? QStringLiteral("true") : QStringLiteral("false");
    std::string text;
    // The shortest text that reads back to the same double, so parseValue recovers a finite value
    // exactly.
    appendNumber(text, value);
    return QString::fromStdString(text);
}
