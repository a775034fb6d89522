#pragma once

#include <QString>

// The runner's exit statuses shared by its commands, and its one line on standard error.
namespace runner {

constexpr int outputFailed = 1; // standard output or a file could not be written
constexpr int badInput = 2;     // the command line or an input file was refused

// Writes "vintorel-sim: problem", or "vintorel-sim command: problem" when `command` is not empty,
// as one line on standard error; returns `status`.
int complain(const char* command, const QString& problem, int status);

} // namespace runner
