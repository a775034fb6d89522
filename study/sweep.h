#pragma once

#include "assessedflight.h"
#include "cases.h"
#include "plan.h"

#include <QStringList>

#include <atomic>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

// Case c of a sweep in N shards belongs to shard ((c − 1) mod N) + 1: round robin, so shards of
// a sweep whose cases grow longer along an axis take about the same time.
struct Shard {
    long long index = 1; // K, 1 … count
    long long count = 1; // N
    bool given = false;  // the output then starts with the shard's line, for the merge

    long long casesOf(long long total) const { return total >= index ? (total - index) / count + 1 : 0; }
};

// What a sweep's plot draws: a report figure against the last varied member, one curve per
// combination of the others. Plain data: the program that links the plotting code draws it.
struct SweepCurves {
    QString xName;                                          // the last varied member
    QString yName;                                          // the report's key
    QStringList labels;                                     // one per curve: "batteryMass=9"
    std::vector<std::vector<std::pair<double, double>>> xy; // per curve, in case order
};

// Many independent flights of the same settings, one report row each.
struct Sweep {
    RunPlan base; // what every case shares, checked beforehand (checkPlan)
    CaseList cases;
    Shard shard;
    int jobs = 1;        // cases flown at a time
    QString fingerprint; // names the sweep in a shard's first line, so the merge can tell sweeps apart
    QString plotY;       // the report's key collected as curves; empty: none
    // Nonzero: no row after the ones written, and no case starts. Read from every thread.
    const std::atomic<int>* stop = nullptr;
    // After the header and after each row, on the thread that runs the sweep: rows written, rows in all.
    std::function<void(long long done, long long total)> progress;
    // With each row written, on the thread that runs the sweep: the case and how it flew.
    std::function<void(long long c, const FlightOutcome& outcome)> caseFlown;
};

struct SweepOutcome {
    enum Kind { Done, SomeCasesFailed, Stopped, OutputFailed, BadInput } kind = Done;
    QStringList problems; // OutputFailed and BadInput: what went wrong, a line each
    SweepCurves curves;   // with plotY: a point for each case that has the figure
};

// "K/N" with 1 ≤ K ≤ N, as --shard takes it; `what` names the option in the message. An empty
// string or the problem.
QString readShard(const QString& what, const QString& text, Shard& out);

// A shard count may not pass the case count: an empty string or the problem.
QString checkShardCount(const QString& what, const QString& text, const Shard& shard, long long cases);

// What names an input file in a sweep's fingerprint: the checksum of its contents, so that shards of
// one path whose file changed between them are different sweeps; the path when it cannot be read.
QString inputIdentity(const QString& path);

// The fingerprint of a shard's first line from the options that decide the rows, in their order
// (name, value, name, value, …; input files by inputIdentity).
QString sweepFingerprint(const QStringList& identity);

// The cores this process may run on (a batch system may give it fewer than the machine has): the
// default number of cases flown at a time.
int usableCores();

// The plan case c (1 … cases.count()) flies: the sweep's own settings, then the case's values as
// --set applies them.
RunPlan casePlan(const Sweep& sweep, long long c);

// Flies the cases of the sweep's shard and writes the CSV to `out` in case order: case (numbered
// from 1), the varied values, the report's scalar figures, warnings and error (empty when the case
// ran). Each case flies exactly as a single run of the same settings would; cases share nothing,
// and memory holds only the few in flight.
SweepOutcome flySweep(const Sweep& sweep, std::FILE* out);

// The outputs of shards 1 … N of one sweep put back into case order, byte for byte the sweep's
// output without shards. Every file is checked before the first byte is written.
SweepOutcome mergeShards(const QStringList& paths, std::FILE* out);
