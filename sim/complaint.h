#pragma once

#include <QString>

// The runner's exit statuses shared by its commands, and its one line on standard error.
namespace runner {

// One cause, one status, whatever the command; a stop by a signal exits with 128 + the signal
// (interrupt.h): 130 after SIGINT, 143 after SIGTERM.
constexpr int succeeded = 0;
constexpr int outputFailed = 1;    // standard output or a file could not be written
constexpr int badInput = 2;        // the command line or an input file was refused
constexpr int someCasesFailed = 3; // a sweep's or a merge's rows are written, some with an error

// The table above as every command's --help ends with it.
QString exitStatusHelp();

// Writes "vintorel-sim: problem", or "vintorel-sim command: problem" when `command` is not empty,
// as one line on standard error; returns `status`.
int complain(const char* command, const QString& problem, int status);

} // namespace runner
