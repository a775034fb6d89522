/*
 * Runs a flight and its assessment in step, so that each tick is assessed as soon as it is made,
 * and turns the result into a report. flyForReport first tries the plan on a separate flight, then
 * flies it with a stop check between ticks.
 */
#include "assessedflight.h"

#include <algorithm>

QString AssessedFlight::start(const RunPlan& plan)
{
    // Only the address is kept, so the plan must outlive this object's use of it.
    runPlan = &plan;
    assessment = FlightAssessment();
    return inner.start(plan);
}

QString AssessedFlight::step()
{
    return inner.step([&](const SimState& s) { assess(s); });
}

void AssessedFlight::assess(const SimState& s)
{
    // The lift margin's inputs may have changed: on the first tick, and after a scripted change.
    const bool changed = inner.ticks() == 1 || inner.scriptedApplied() != scriptedAssessed;
    scriptedAssessed = inner.scriptedApplied();
    assessment.afterTick(s, inner.elapsedMs(), s.guardKept, changed);
}

bool AssessedFlight::anyUntilHappened() const
{
    return std::any_of(
        runPlan->until.begin(), runPlan->until.end(), [&](Warning w) { return assessment.happened(w); });
}

QString AssessedFlight::stoppedBy() const
{
    // Conditions go before the plan's end, so one met on the last tick is named; of several, the
    // first in the plan's list wins.
    for (Warning w : runPlan->until)
        if (assessment.happened(w))
            return QString::fromLatin1(warningCode(w));
    if (inner.finished())
        return runPlan->countTicks ? QStringLiteral("ticks") : QStringLiteral("seconds");
    return {};
}

FlightReport AssessedFlight::report() const
{
    const QString by = stoppedBy();
    return assessment.report(inner.state(), inner.elapsedMs(), inner.ticks(),
        by.isEmpty() ? QStringLiteral("unfinished") : by, inner.keptValues());
}

QString checkPlan(const RunPlan& plan)
{
    Flight trial;
    QString problem = trial.start(plan);
    if (problem.isEmpty())
        problem = trial.checkScripted();
    return problem;
}

FlightOutcome flyForReport(const RunPlan& plan, const std::atomic<int>* stop)
{
    FlightOutcome outcome;
    outcome.problem = checkPlan(plan);
    if (!outcome.problem.isEmpty())
        return outcome;
    AssessedFlight flight;
    flight.start(plan);
    // A stop request ends the flight before its next tick.
    const auto stopRequested = [&] { return stop && stop->load(std::memory_order_relaxed) != 0; };
    // fly() asks only after a tick, so a stop already requested is caught here.
    if (!flight.finished() && stopRequested()) {
        outcome.stopped = true;
        return outcome;
    }
    outcome.problem = flight.fly([&](const SimState&) {
        // A stop that arrives with the last tick is ignored, and the finished flight still gives
        // its report.
        outcome.stopped = !flight.finished() && stopRequested();
        return !outcome.stopped;
    });
    if (!outcome.problem.isEmpty() || outcome.stopped)
        return outcome;
    outcome.report = flight.report();
    return outcome;
}
