#pragma once

#include "inputs.h"
#include "safefile.h"

#include <QString>
#include <QStringList>

#include <vector>

// One line of a parameter set: "NAME = VALUE".
struct SetLine {
    QString name;  // an input as the catalogue names it, physicsRate, or a member of the record
    QString value; // as written (a batteryCurve file: as found from the set's folder)
    int line = 0;  // where it was read: 1-based line of its file
};

// Why a parameter file was refused as a whole.
struct SetFileProblem {
    enum Kind { None, Unreadable, NotAnAssignment, NotText };
    Kind kind = None;
    int line = 0;   // NotAnAssignment, NotText: the line
    QString detail; // Unreadable: the system's reason; NotAnAssignment: the line without its comment;
                    // NotText: what is wrong with the line
    fileio::NotText notText = fileio::NotText::None; // NotText: what is wrong with the line
    fileio::Problem reason;                          // Unreadable: the cause
};

// Reads "NAME = VALUE" lines, UTF-8, from a regular file of at most fileio::inputFileLimit bytes
// or standard input ("-"); '#' starts a comment, blank lines are skipped. Appends to `out` only
// when the whole file reads. A batteryCurve line's file is found from the set's folder
// (curvePathFromSet), and written relative to it.
SetFileProblem readParameterSet(const QString& path, std::vector<SetLine>& out);

// Writes `comment` ("# " before each line), then one "NAME = VALUE" per line, as
// fileio::writeDocument does: an existing file is only ever replaced by a complete set, and a
// device or a FIFO is written to, never replaced. Returns an empty string or the reason.
fileio::Problem writeParameterSet(
    const QString& path, const QStringList& comment, const std::vector<SetLine>& lines);

// The comment a saved set starts with.
QStringList parameterSetComment();

// The line of the rate box "Physics HZ:", which is a command rather than a binding.
extern const QString physicsRateName;

// The panel inputs in the order a set lists them: the catalogue's order, but the ESC limits
// and the duty step ahead of the duty boxes they bound and round, and the ESC response time after
// the limits it is computed from. Applied in this order, every binding meets the record it met
// when the set was made.
const std::vector<const Input*>& setOrder();

enum class ValueProblem { None, NotANumber, NotWhole, NotASwitch };

// Numbers as QString::toDouble reads them, finite only; integer boxes take whole numbers only;
// switches take true, false, 1 or 0.
ValueProblem parseValue(const QString& text, InputKind kind, double& out);

// The text a set holds for a value: the shortest that reads back to the same double; switches
// as true or false.
QString valueText(double value, InputKind kind);
