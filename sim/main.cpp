// vintorel-sim: the window's physics without the window, as fast as it computes, CSV on stdout.
#include "assessedflight.h"
#include "complaint.h"
#include "envelopecommand.h"
#include "fitmotor.h"
#include "flightoptions.h"
#include "interrupt.h"
#include "output.h"
#include "parameterset.h"
#include "plan.h"
#include "plotfile.h"
#include "progress.h"
#include "safefile.h"
#include "settable.h"
#include "sweepcommand.h"
#include "sweepplot.h"
#include "windsamples.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

using runner::badInput;
using runner::outputFailed;

int complain(const QString& problem, int status)
{
    return runner::complain("", problem, status);
}

bool write(const std::string& text)
{
    return fileio::writeRows(STDOUT_FILENO, text);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "envelope") == 0)
        return runEnvelope(argc, argv); // makes its own application object, with widgets for the heat map
    const std::unique_ptr<QCoreApplication> application = makeRunnerApplication(argc, argv);
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("vintorel-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VINTOREL_VERSION));
    if (isFitMotor(QCoreApplication::arguments()))
        return fitMotor(QCoreApplication::arguments());
    if (app.arguments().value(1) == QLatin1String("sweep"))
        return runSweep(app.arguments(), stdout, drawSweepPlot);
    if (app.arguments().value(1) == QLatin1String("wind"))
        return runWindSamples(app.arguments(), stdout);

    RunPlan plan;
    const ParseOutcome outcome = parseCommandLine(QCoreApplication::arguments(), plan);
    switch (outcome.action) {
    case ParseOutcome::Help:
    case ParseOutcome::Version:
        std::fputs(qUtf8Printable(outcome.message), stdout);
        return 0;
    case ParseOutcome::List:
        std::fputs(qUtf8Printable(settableList()), stdout);
        return 0;
    case ParseOutcome::Error:
        return complain(outcome.message, badInput);
    case ParseOutcome::Run:
        break;
    }

    // Every input is checked on a trial flight before the first row, so bad input writes no CSV.
    std::vector<Column> columns;
    FlightPlot plot;
    {
        Flight trial;
        QString problem = trial.start(plan);
        if (problem.isEmpty())
            problem = resolveColumns(plan, trial, columns);
        if (problem.isEmpty())
            problem = plot.start(plan, trial, columns);
        if (problem.isEmpty())
            problem = trial.checkScripted();
        if (!problem.isEmpty())
            return complain(problem, badInput);
    }
    // Every output is checked before the first row, against its real folder and permissions and
    // against the inputs it must not overwrite: a path that cannot be written is bad input. The
    // report itself is written at the end, whole, so an interrupted run leaves the old one.
    const struct {
        const char* option;
        const QString& path;
    } outputs[] = {{"--report", plan.reportPath}, {"--write-params", plan.writeParamsPath}};
    for (const auto& output : outputs) {
        const QString problem
            = output.path.isEmpty() ? QString() : fileio::checkOutput(output.path, plan.inputFiles);
        if (!problem.isEmpty())
            return complain(QStringLiteral("%1 %2: cannot write: %3")
                                .arg(QLatin1String(output.option), fileio::excerpt(output.path), problem),
                badInput);
    }

    AssessedFlight assessed;
    assessed.start(plan);
    const Flight& flight = assessed.flight();
    if (!plan.writeParamsPath.isEmpty()) {
        const QString problem
            = writeParameterSet(plan.writeParamsPath, parameterSetComment(), flight.parameterSet());
        if (!problem.isEmpty())
            return complain(QStringLiteral("--write-params %1: cannot write: %2")
                                .arg(fileio::excerpt(plan.writeParamsPath), problem),
                outputFailed);
    }
    // SIGINT or SIGTERM ends the flight after the tick under way: the rows so far go out whole.
    const runner::StopOnSignals stopOnSignals;
    ProgressLine progress(plan, plan.progress || isatty(fileno(stderr)));
    std::string out;
    appendHeader(out, columns);
    const SimState atStart = flight.state();
    appendRow(out, columns, flight, atStart, plan.units);
    plot.add(flight, atStart);
    bool writing = true;
    long long msBefore = flight.elapsedMs();
    QString problem;
    if (!runner::stopRequest())
        problem = assessed.fly([&](const SimState& s) {
            plot.add(flight, s);
            const bool due = plan.every > 0 ? flight.ticks() % plan.every == 0
                                            : flight.elapsedMs() / 1000 > msBefore / 1000;
            msBefore = flight.elapsedMs();
            if (due || assessed.finished())
                appendRow(out, columns, flight, s, plan.units);
            if (out.size() > (1 << 16)) {
                writing = write(out);
                out.clear();
            }
            progress.update(flight);
            // SIGINT or SIGTERM ends the flight after the tick under way.
            return writing && !runner::stopRequest();
        });
    if (!problem.isEmpty())
        return complain(problem, badInput);
    progress.erase();
    if (!writing || !write(out) || std::fflush(stdout) != 0 || std::ferror(stdout))
        return complain(QStringLiteral("cannot write the CSV to standard output"), outputFailed);
    if (const int signal = runner::stopRequest())
        return complain(QStringLiteral("stopped by %1 at %2 s of simulated time; the rows written are whole")
                            .arg(QLatin1String(signal == SIGINT ? "SIGINT" : "SIGTERM"))
                            .arg(double(flight.elapsedMs()) / 1000),
            runner::stoppedStatus(signal));

    const QString plotProblem = plot.write();
    if (!plotProblem.isEmpty())
        return complain(plotProblem, outputFailed);

    const FlightReport report = assessed.report();
    if (plan.summary)
        std::fputs(qUtf8Printable(reportText(report)), stderr);
    if (!plan.reportPath.isEmpty()) {
        const QString problem
            = fileio::writeDocument(plan.reportPath, QJsonDocument(report.toJson()).toJson());
        if (!problem.isEmpty())
            return complain(QStringLiteral("--report %1: cannot write: %2")
                                .arg(fileio::excerpt(plan.reportPath), problem),
                outputFailed);
    }
    return 0;
}
