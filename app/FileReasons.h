#pragma once

#include <QString>

struct CurveProblem;
namespace fileio {
class Problem;
enum class NotText;
} // namespace fileio

// Why a file could not be used, in the window's Russian: one sentence, "Нет места на диске". The
// file layer gives the cause; the runner prints its English.
QString russianReason(const fileio::Problem& problem);
// The system's error (an errno) as such a sentence.
QString russianSystemReason(int error);
// What is wrong with a line of a text file that is not text, as a clause: "в ней нулевой байт".
QString russianReason(fileio::NotText why);
// Why a cell's curve file was refused, with its name and line: "«c.csv», строка 3: …".
QString russianReason(const CurveProblem& problem);
