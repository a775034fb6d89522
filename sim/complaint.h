#pragma once

#include <QString>

class QCommandLineParser;

// The runner's exit statuses, shared by all its commands, its help texts and its one line on
// standard error.
namespace runner {

constexpr int succeeded = 0;
constexpr int outputFailed = 1;    // standard output or a file could not be written
constexpr int badInput = 2;        // the command line or an input file was refused
constexpr int someCasesFailed = 3; // a sweep's or a merge's rows are written, some with an error
// A stop by a signal exits with 128 + the signal (interrupt.h).
constexpr int interrupted = 130; // 128 + SIGINT
constexpr int terminated = 143;  // 128 + SIGTERM

// Every status any command returns, as each --help lists it. A new status is a new row here.
struct ExitStatus {
    int status;
    const char* meaning;
};
inline constexpr ExitStatus exitStatuses[] = {
    {succeeded, "done (sweep: every case ran)"},
    {outputFailed, "standard output or a file could not be written"},
    {badInput, "bad input: one line on standard error names the problem, nothing is written"},
    {someCasesFailed, "a sweep's or a merge's rows are written, some with an error"},
    {interrupted, "stopped by SIGINT (Ctrl-C): what was written ends with a whole row"},
    {terminated, "stopped by SIGTERM: what was written ends with a whole row"},
};

// The parser's help, its usage line naming `command` (empty for a single flight), then the exit
// statuses.
QString helpText(const QCommandLineParser& parser, const char* command);

// The parser's error with any unknown option quoted as every input is: short and printable.
QString parseError(const QCommandLineParser& parser);

// Writes "vintorel-sim: problem", or "vintorel-sim command: problem" when `command` is not empty,
// as one line on standard error; returns `status`.
int complain(const char* command, const QString& problem, int status);

} // namespace runner
