#include "complaint.h"

#include "safefile.h"

#include <cstdio>

namespace runner {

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
