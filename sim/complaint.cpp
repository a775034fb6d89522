#include "complaint.h"

#include <cstdio>

namespace runner {

int complain(const char* command, const QString& problem, int status)
{
    if (*command)
        std::fprintf(stderr, "vintorel-sim %s: %s\n", command, qUtf8Printable(problem));
    else
        std::fprintf(stderr, "vintorel-sim: %s\n", qUtf8Printable(problem));
    return status;
}

} // namespace runner
