#pragma once

#include "assessment.h"
#include "flight.h"
#include "plan.h"
#include "report.h"

#include <QString>

#include <atomic>

// A flight with its assessment: the runner's loop for the CSV, the summary and the report alike.
// The assessment only reads the record, so the trajectory is the plain flight's, bit for bit.
class AssessedFlight {
public:
    QString start(const RunPlan& plan); // as Flight::start
    QString step();                     // one tick of the flight, then its assessment
    // Ticks as step() makes them, in batches under one take of the record's lock (Flight::steps),
    // until the flight is finished or afterTick(record) returns false; the problem of a refused
    // scripted change, or an empty string.
    template <class AfterTick> QString fly(AfterTick&& afterTick)
    {
        bool goOn = true;
        QString problem;
        while (goOn && problem.isEmpty() && !finished())
            problem = inner.steps(ticksPerBatch, [&](const SimState& s) {
                assess(s);
                return (goOn = afterTick(s)) && !untilHappened();
            });
        return problem;
    }
    // At the plan's end (--seconds or --ticks), or once a --until condition has happened.
    bool finished() const { return inner.finished() || untilHappened(); }
    // "seconds", "ticks", or the code of the --until condition that held; empty while running.
    QString stoppedBy() const;
    FlightReport report() const;

    const Flight& flight() const { return inner; }

private:
    static constexpr long long ticksPerBatch = 4096;

    void assess(const SimState& s); // after each tick, under the record's lock
    bool untilHappened() const { return !runPlan->until.empty() && anyUntilHappened(); }
    bool anyUntilHappened() const;

    Flight inner;
    FlightAssessment assessment;
    const RunPlan* runPlan = nullptr;
    std::size_t scriptedAssessed = 0; // scripted changes applied before the last assessed tick
};

// The plan's every input checked on a trial flight (settings, then every scripted change in time
// order), so that a bad input is known before the first tick; an empty string or the problem.
QString checkPlan(const RunPlan& plan);

struct FlightOutcome {
    QString problem;      // the input problem; empty when the flight ran
    bool stopped = false; // asked to stop before its end: no report
    FlightReport report;
};

// Flies the plan to its end with the assessment and returns the report, or the input problem.
// Writes nothing and keeps no shared state: flights may run on many threads at once. A nonzero
// `stop` (read before every tick, from any thread) ends the flight at its next tick.
FlightOutcome flyForReport(const RunPlan& plan, const std::atomic<int>* stop = nullptr);
