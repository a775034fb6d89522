#pragma once

#include <QStringList>

// `vintorel-sim fit-motor STAND.csv [--write-params FILE]`: fits the four motor cubics to a
// thrust-stand file and prints them with their residuals. `arguments`: the program, then the
// command's own. Returns the exit status.
int fitMotor(const QStringList& arguments);
