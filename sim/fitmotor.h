#pragma once

#include <QStringList>

// `vintorel-sim fit-motor STAND.csv [--write-params FILE]`: fits the four motor cubics to a
// thrust-stand file and prints them with their residuals. `arguments` as
// QCoreApplication::arguments(), the program first, then "fit-motor". Returns the exit status:
// 0, 2 on bad input (one line on standard error, nothing else written), 1 when output fails.
int fitMotor(const QStringList& arguments);

// True when the command line asks for fit-motor.
bool isFitMotor(const QStringList& arguments);
