#include "complaint.h"

#include "safefile.h"

#include <cstdio>

namespace runner {

QString exitStatusHelp()
{
    return QStringLiteral(
        "Exit status: 0 done; 1 an output could not be written; 2 bad input (one line on standard error,\n"
        "nothing written); 3 a sweep's rows are written, some with an error; 130 stopped by SIGINT "
        "(Ctrl-C),\n"
        "143 stopped by SIGTERM: what was written ends with a whole row.");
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
