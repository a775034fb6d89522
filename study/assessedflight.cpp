#include "assessedflight.h"

QString AssessedFlight::start(const RunPlan& plan)
{
    runPlan = &plan;
    return inner.start(plan);
}

QString AssessedFlight::step()
{
    const std::size_t scriptedBefore = inner.scriptedApplied();
    const bool first = inner.ticks() == 0;
    return inner.step([&](const SimState& s) {
        assessment.afterTick(
            s, inner.elapsedMs(), *guard::counting(), first || inner.scriptedApplied() != scriptedBefore);
    });
}

bool AssessedFlight::finished() const
{
    return !stoppedBy().isEmpty();
}

QString AssessedFlight::stoppedBy() const
{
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
    while (!flight.finished()) {
        if (stop && stop->load(std::memory_order_relaxed) != 0) {
            outcome.stopped = true;
            return outcome;
        }
        outcome.problem = flight.step();
        if (!outcome.problem.isEmpty())
            return outcome;
    }
    outcome.report = flight.report();
    return outcome;
}
