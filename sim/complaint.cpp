#include "complaint.h"

#include "safefile.h"

#include <QCommandLineParser>

#include <cstdio>

namespace runner {

QString helpText(const QCommandLineParser& parser, const char* command)
{
    QString text = parser.helpText();
    if (*command)
        text.replace(QLatin1String("[options]"), QStringLiteral("%1 [options]").arg(QLatin1String(command)));
    text += QStringLiteral("\nExit status:\n");
    for (const ExitStatus& e : exitStatuses)
        text += QStringLiteral("  %1  %2\n").arg(e.status, 3).arg(QLatin1String(e.meaning));
    return text;
}

QString parseError(const QCommandLineParser& parser)
{
    QString text = parser.errorText();
    for (const QString& name : parser.unknownOptionNames())
        text.replace(name, fileio::excerpt(name));
    return text;
}

int complain(const char* command, const QString& text, int status)
{
    // One line whatever an input held: a message that quotes one escapes what it quotes anyway.
    const QString problem = fileio::printable(text);
    if (*command)
        std::fprintf(stderr, "vintorel-sim %s: %s\n", command, qUtf8Printable(problem));
    else
        std::fprintf(stderr, "vintorel-sim: %s\n", qUtf8Printable(problem));
    return status;
}

} // namespace runner
