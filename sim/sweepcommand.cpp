/*
 * Turns the sweep command line into a Sweep, has it flown or has shard outputs merged, and maps
 * the outcome to an exit status. Help and --merge return early; otherwise the flight options are
 * read first, then the cases, the jobs and shard, the plot options and the shared plan, since
 * later checks use what earlier ones filled in. Every refusal on that way returns before flySweep
 * is called, so it leaves no rows. Afterwards the progress line is erased, then a stop, a plot and
 * the remaining problems are dealt with in that order.
 */
#include "sweepcommand.h"

#include "assessedflight.h"
#include "complaint.h"
#include "flightoptions.h"
#include "interrupt.h"
#include "progress.h"
#include "report.h"
#include "safefile.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QHash>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>

namespace {

using runner::badInput;
using runner::outputFailed;
using runner::someCasesFailed;
using runner::succeeded;

// Hands back an exit status, so that a refusal can be reported and returned in one statement.
int complain(const QString& problem, int status)
{
    return runner::complain("sweep", problem, status);
}

int status(const SweepOutcome& outcome)
{
    // Problems are printed before the status is chosen, and the value complain() returns is
    // dropped here: several problems still give one status.
    for (const QString& problem : outcome.problems)
        complain(problem, outcome.kind == SweepOutcome::BadInput ? badInput : outputFailed);
    switch (outcome.kind) {
    case SweepOutcome::Done:
        return succeeded;
    case SweepOutcome::SomeCasesFailed:
        return someCasesFailed;
    case SweepOutcome::Stopped:
        return runner::stoppedStatus(runner::stopRequest());
    case SweepOutcome::OutputFailed:
        return outputFailed;
    // Bad input leaves the switch and shares the final return, which also covers a kind outside
    // the enumeration.
    case SweepOutcome::BadInput:
        break;
    }
    return badInput;
}

} // namespace

int runSweep(const QStringList& arguments, std::FILE* out, SweepPlotter plotter)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Flies many independent cases, each as a single run of the same settings would fly it, and\n"
        "writes one CSV row per case to standard output, in case order: case (numbered from 1), the\n"
        "varied values, the flight report's figures, warnings (codes joined by ';') and error (empty\n"
        "when the case ran). The flight's options apply to every case.\n"
        "The cases of several --vary are their cross product: the first --vary changes slowest, the\n"
        "last fastest. A range FROM:TO:STEP gives FROM + i·STEP up to TO, rounded to the decimals\n"
        "written; a list may mix values and ranges (payloadMass=0.0001,1:12:1).\n"
        "--shard K/N flies cases K, K + N, K + 2N, …; --merge puts the outputs of shards 1 … N back\n"
        "into case order, equal byte for byte to the sweep without --shard; each shard's output ends\n"
        "with a trailer of its row count and checksum, and the merge refuses a shard cut short, changed,\n"
        "given twice or missing, naming it. The shards' fingerprint holds the options and the contents\n"
        "of the --params and --cases files.\n"
        "More than 1000000 cases need --force; a shard count may not pass the case count.\n"
        "SIGINT or SIGTERM stops the sweep: the cases finished before the first one that did not are\n"
        "written, in case order."));
    const QCommandLineOption help = parser.addHelpOption();
    // The flight options get the parser before parse() runs, and their values are read from it
    // later by read().
    const FlightOptions flight(parser);
    parser.addOptions({
        {"vary", "Vary a member: V1,V2,… or FROM:TO:STEP, or both (repeatable; set after --set).",
            "NAME=VALUES"},
        {"cases", "Read the cases from a CSV file: a header of names, one case a row.", "FILE"},
        {"jobs", "Fly N cases at a time (default: the cores this process may use).", "N"},
        {"shard", "Fly only shard K of N (cases K, K + N, …), for --merge.", "K/N"},
        {"merge", "Merge the shard outputs given as arguments, in case order."},
        {"force", "Fly more than 1000000 cases."},
        {"progress", "Show the progress on standard error even when it is no terminal."},
        {"plot",
            "Draw a report figure against the last varied member into FILE (.png or .svg), one "
            "curve per combination of the others.",
            "FILE"},
        {"plot-y", "The report's figure --plot draws (default enduranceS).", "KEY"},
    });
    // parse() and not process(), which would print the error and end the program itself; here a
    // bad command line becomes a return value.
    if (!parser.parse(arguments))
        return complain(runner::parseError(parser), badInput);
    // Help comes before the checks of values and arguments, so it is shown even beside a bad
    // value. A failed write of the text counts as failed output.
    if (parser.isSet(help))
        return std::fputs(qUtf8Printable(runner::helpText(parser, "sweep")), out) < 0 ? outputFailed
                                                                                      : succeeded;

    if (parser.isSet(QStringLiteral("merge"))) {
        // Every option given is looked at, so a flight option beside --merge is refused instead of
        // being ignored. Repeating --merge itself passes.
        for (const QString& name : parser.optionNames())
            if (name != QLatin1String("merge"))
                return complain(QStringLiteral("--merge takes only the shard outputs"), badInput);
        if (parser.positionalArguments().isEmpty())
            return complain(QStringLiteral("--merge: give the shard outputs"), badInput);
        return status(mergeShards(parser.positionalArguments(), out));
    }
    if (!parser.positionalArguments().isEmpty())
        return complain(QStringLiteral("unexpected argument \"%1\"")
                            .arg(fileio::excerpt(parser.positionalArguments().first())),
            badInput);

    Sweep sweep;
    // From here on an empty problem means that the step succeeded, and the variable is reused for
    // each step.
    QString problem = flight.read(parser, sweep.base);
    if (!problem.isEmpty())
        return complain(problem, badInput);
    // The options in their command-line order, less what only decides where and how fast cases
    // run, name the sweep for --merge.
    QStringList identity;
    // How many values of each option have been used. The parser lists a name once per occurrence
    // but keeps its values in a list of their own, so the count pairs them up: in --vary a=1 --set
    // x=2 --vary b=3 the second "vary" takes index 1, b=3.
    QHash<QString, int> taken;
    // Shards of one sweep must get the same fingerprint, although one was given --shard 1/3 and
    // another 2/3, or they ran with different --jobs.
    const QStringList notRows {QStringLiteral("jobs"), QStringLiteral("shard"), QStringLiteral("progress"),
        QStringLiteral("plot"), QStringLiteral("plot-y"), QStringLiteral("force")};
    for (const QString& name : parser.optionNames()) {
        // An option without a value yields an empty string here, as value() does for an index past
        // the end.
        const QString value = parser.values(name).value(taken[name]++);
        if (name == QLatin1String("params") || name == QLatin1String("cases")) {
            // An input file counts by what it holds. A file that cannot be read is refused below.
            identity << name << inputIdentity(value);
        } else if (!notRows.contains(name)) {
            identity << name << value;
        }
    }

    // The order of these calls is the order of the options, which sets the case numbers: a=1,2
    // then b=5,6,7 gives 6 cases, and case 4 is a=2, b=5.
    for (const QString& vary : parser.values(QStringLiteral("vary"))) {
        problem = sweep.cases.addVary(vary);
        if (!problem.isEmpty())
            return complain(problem, badInput);
    }
    if (parser.isSet(QStringLiteral("cases"))) {
        const QStringList files = parser.values(QStringLiteral("cases"));
        // A second --cases is refused before any file is opened for its cases.
        problem = files.size() > 1 ? QStringLiteral("--cases comes once") : QString();
        if (problem.isEmpty())
            problem = sweep.cases.readCasesFile(files.first());
        if (!problem.isEmpty())
            return complain(problem, badInput);
        sweep.base.inputFiles << files.first(); // no output over it
    }
    problem
        = checkCaseCount(sweep.cases.count(), parser.isSet(QStringLiteral("force")), QStringLiteral("--"));
    if (!problem.isEmpty())
        return complain(problem, badInput);

    // The default stands unless --jobs replaces it; readJobs writes into the same field.
    sweep.jobs = usableCores();
    if (parser.isSet(QStringLiteral("jobs"))) {
        problem = readJobs(QStringLiteral("--jobs"), parser.value(QStringLiteral("jobs")), sweep.jobs);
        if (!problem.isEmpty())
            return complain(problem, badInput);
    }
    if (parser.isSet(QStringLiteral("shard"))) {
        const QString text = parser.value(QStringLiteral("shard"));
        // The text is parsed first and then held against the number of cases, which is why the
        // shard is read only after --vary and --cases: 5/8 is well formed but too many shards for
        // 6 cases.
        problem = readShard(QStringLiteral("--shard"), text, sweep.shard);
        if (problem.isEmpty())
            problem = checkShardCount(QStringLiteral("--shard"), text, sweep.shard, sweep.cases.count());
        if (!problem.isEmpty())
            return complain(problem, badInput);
    }
    // Output sent to a file or pipe shows no progress unless asked, since only standard error
    // counts here.
    const bool showProgress = parser.isSet(QStringLiteral("progress")) || isatty(STDERR_FILENO);
    QString plotPath;
    if (parser.isSet(QStringLiteral("plot"))) {
        plotPath = parser.value(QStringLiteral("plot"));
        sweep.plotY = parser.isSet(QStringLiteral("plot-y")) ? parser.value(QStringLiteral("plot-y"))
                                                             : QStringLiteral("enduranceS");
        // Lower case, so that a name ending in .PNG is accepted too.
        const QString suffix = QFileInfo(plotPath).suffix().toLower();
        if (!plotter)
            return complain(QStringLiteral("--plot: this program draws no plots"), badInput);
        if (suffix != QLatin1String("png") && suffix != QLatin1String("svg"))
            return complain(QStringLiteral("--plot %1: the plot is written as .png or .svg")
                                .arg(fileio::excerpt(plotPath)),
                badInput);
        // The plot path is held against the input files, so this has to follow the lines that add
        // the --cases file to them.
        const QString unwritable = fileio::checkOutput(plotPath, sweep.base.inputFiles);
        if (!unwritable.isEmpty())
            return complain(
                QStringLiteral("--plot %1: cannot write: %2").arg(fileio::excerpt(plotPath), unwritable),
                badInput);
        // A misspelt key is found now and not after the whole sweep has been flown.
        if (!reportScalarKeys().contains(sweep.plotY))
            return complain(QStringLiteral("--plot-y \"%1\": not a figure of the report")
                                .arg(fileio::excerpt(sweep.plotY)),
                badInput);
    }
    sweep.fingerprint = sweepFingerprint(identity);

    // The settings every case shares are checked once, before the first row, as a single run does.
    problem = checkPlan(sweep.base);
    if (!problem.isEmpty())
        return complain(problem, badInput);

    // Ctrl-C, or a batch system's end of the job, stops the sweep after the cases finished.
    const runner::StopOnSignals stopOnSignals;
    // The sweep gets the address of the stop flag, not its value, so a signal that arrives during
    // the flights is seen.
    sweep.stop = &runner::stopRequest();
    ProgressLine progress(showProgress);
    long long casesWritten = 0, casesInAll = 0; // for the message after a stop
    // The callback refers to locals of this function, which outlive the flySweep call below. The
    // last case is drawn even when no redraw is due, and a total of 0 counts as finished, which
    // avoids dividing by it. With 37 of 240 cases the share is 0.154, drawn as 15 %.
    sweep.progress = [&](long long done, long long total) {
        casesWritten = done;
        casesInAll = total;
        if (progress.due() || done == total)
            progress.draw(QStringLiteral("sweep: %1 of %2 cases").arg(done).arg(total),
                total > 0 ? double(done) / double(total) : 1.0);
    };
    const SweepOutcome flown = flySweep(sweep, out);
    // Erased before any message, which would otherwise be written onto the end of the progress
    // line.
    progress.erase();
    const auto stopped = [&](int signal) {
        return complain(QStringLiteral("stopped by %1 after %2 of %3 cases; the rows written are whole")
                            .arg(QLatin1String(runner::signalName(signal)))
                            .arg(casesWritten)
                            .arg(casesInAll),
            runner::stoppedStatus(signal));
    };
    // A stop is reported here and not through status(), which does not know the case counts.
    if (flown.kind == SweepOutcome::Stopped)
        return stopped(runner::stopRequest());
    // A sweep with some failed cases is still plotted. A path that is not empty also means that a
    // plotter was given, as --plot was refused without one.
    if (!plotPath.isEmpty()
        && (flown.kind == SweepOutcome::Done || flown.kind == SweepOutcome::SomeCasesFailed)) {
        const QString plotProblem = plotter(plotPath, flown.curves);
        // A FIFO's open that a signal cut short is the stop, not a failed output.
        if (const int signal = runner::stopRequest(); signal && !plotProblem.isEmpty())
            return stopped(signal);
        // A failed plot outranks failed cases in the exit status, though the rows are already
        // written.
        if (!plotProblem.isEmpty())
            return complain(plotProblem, outputFailed);
    }
    // A signal that came after the last case, with the plot written all the same, leaves the
    // sweep's own status in force.
    return status(flown);
}
