#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// No sweep holds more cases than this: a list or a cases file that gives more is refused.
constexpr long long mostSweepCases = 100'000'000;

// The cases of a sweep: the cross product of --vary lists, or the rows of a cases file. A case is
// one value text per varied name, applied as --set would apply it after the sweep's own settings.
//
// Case order of a cross product: the first --vary changes slowest, the last fastest, as nested
// loops written in the order of the options. Cases are numbered from 1.
class CaseList {
public:
    // "NAME=V1,V2,…", where each item is a value or a range FROM:TO:STEP (see rangeValues):
    // "payloadMass=0.0001,1:12:1".
    // Every value is checked as checkValueAlone (flight.h) does, so a sweep never starts with one
    // it would refuse. An empty string or the problem; a problem leaves the list unchanged.
    QString addVary(const QString& text);

    // A CSV file: a header of member names, then one case a row. Blank lines and lines starting
    // with '#' are skipped; every value is checked as by addVary. An empty string or the problem
    // with the file and line.
    QString readCasesFile(const QString& path);

    // Cases given as data, as a cases file's header and rows would give them: the same checks, the
    // same messages. `origins` names each row for messages ("cases.csv:3"); empty: "cases[i]",
    // i counted from 0. An empty string or the problem; a problem leaves the list unchanged.
    QString addRows(
        const QStringList& names, const std::vector<QStringList>& rows, const QStringList& origins = {});

    const QStringList& names() const { return varied; }
    long long count() const;
    QStringList values(long long caseNumber) const; // 1 … count()
    QString origin(long long caseNumber) const;     // where the values were written, for messages

    // Whether a name can be set at all (a member of the record or a panel input).
    static bool isSettable(const QString& name);

private:
    QStringList varied;
    std::vector<QStringList> axes; // --vary: the values of each name
    std::vector<QStringList> rows; // cases file: the values of each case
    std::vector<int> lines;        // cases file: the line of each case
    QStringList rowOrigins;        // cases as data: where each row came from
    QString casesPath;
};
