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
#include "polarcommand.h"
#include "progress.h"
#include "safefile.h"
#include "settable.h"
#include "sweepcommand.h"
#include "sweepplot.h"
#include "windsamples.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace {

using runner::badInput;
using runner::outputFailed;

using runner::succeeded;

int complain(const QString& problem, int status)
{
    return runner::complain("", problem, status);
}

bool write(const std::string& text)
{
    return fileio::writeRows(STDOUT_FILENO, text);
}

int cannotWriteCsv(int error)
{
    return complain(QStringLiteral("cannot write the CSV to standard output: %1")
                        .arg(QString::fromLocal8Bit(std::strerror(error))),
        outputFailed);
}

// Whether two output names reach one file: the same file when it exists, else the same path. Standard
// output is no file.
bool oneFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty() || a == QLatin1String("-") || b == QLatin1String("-"))
        return false;
    const QFileInfo first(a), second(b);
    if (first.exists() && second.exists())
        return fileio::sameFile(a, b);
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

// The first output of the flight's that cannot be written, or that another output would replace
// whole, as its message; empty when there is none.
QString outputProblem(const RunPlan& plan)
{
    const struct {
        const char* option;
        const QString& path;
    } outputs[] = {{"--report", plan.reportPath}, {"--write-params", plan.writeParamsPath}};
    for (const auto& output : outputs) {
        const QString problem
            = output.path.isEmpty() ? QString() : fileio::checkOutput(output.path, plan.inputFiles);
        if (!problem.isEmpty())
            return QStringLiteral("%1 %2: cannot write: %3")
                .arg(QLatin1String(output.option), fileio::excerpt(output.path), problem);
    }
    // In the order they are written.
    const struct {
        const char* option;
        const QString& path;
    } files[] = {
        {"--write-params", plan.writeParamsPath}, {"--plot", plan.plotPath}, {"--report", plan.reportPath}};
    for (std::size_t later = 1; later < std::size(files); ++later)
        for (std::size_t earlier = 0; earlier < later; ++earlier)
            if (oneFile(files[earlier].path, files[later].path))
                return QStringLiteral("%1 %2: cannot write: it is the file of %3 as well")
                    .arg(QLatin1String(files[later].option), fileio::excerpt(files[later].path),
                        QLatin1String(files[earlier].option));
    return {};
}

// A single flight: CSV on standard output, and the report, plot and parameter set it asks for.
int fly(const QStringList& arguments)
{
    RunPlan plan;
    const ParseOutcome outcome = parseCommandLine(arguments, plan);
    switch (outcome.action) {
    case ParseOutcome::Help:
    case ParseOutcome::Version:
        std::fputs(qUtf8Printable(outcome.message), stdout);
        return succeeded;
    case ParseOutcome::List:
        std::fputs(qUtf8Printable(settableList()), stdout);
        return succeeded;
    case ParseOutcome::ListColumns:
        std::fputs(qUtf8Printable(columnList()), stdout);
        return succeeded;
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
    if (const QString problem = outputProblem(plan); !problem.isEmpty())
        return complain(problem, badInput);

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
    const bool hasLength = plan.countTicks ? plan.ticks > 0 : plan.seconds > 0;
    ProgressLine progress(hasLength && (plan.progress || isatty(fileno(stderr))));
    std::string out;
    appendHeader(out, columns);
    if (plan.unitRow)
        appendUnitRow(out, columns, plan.units);
    const SimState atStart = flight.state();
    appendRow(out, columns, flight, atStart, plan.units);
    plot.add(flight, atStart);
    bool writing = true;
    int writeError = 0;                                              // errno of the write that failed
    long long nextSecondMs = (flight.elapsedMs() / 1000 + 1) * 1000; // where a second's row falls due
    QString problem;
    if (!runner::stopRequest())
        problem = assessed.fly([&](const SimState& s) {
            plot.add(flight, s);
            bool due;
            if (plan.every > 0) {
                due = flight.ticks() % plan.every == 0;
            } else {
                due = flight.elapsedMs() >= nextSecondMs;
                if (due)
                    nextSecondMs = (flight.elapsedMs() / 1000 + 1) * 1000;
            }
            if (due || assessed.finished())
                appendRow(out, columns, flight, s, plan.units);
            if (out.size() > (1 << 16)) {
                writing = write(out);
                writeError = errno;
                out.clear();
            }
            // The wall clock is read once in so many ticks.
            if (flight.ticks() % 256 == 0 && progress.due())
                progress.draw(
                    QStringLiteral("simulated %1 s").arg(double(flight.elapsedMs()) / 1000, 0, 'f', 1),
                    plan.countTicks ? double(flight.ticks()) / double(plan.ticks)
                                    : double(flight.elapsedMs()) / 1000 / plan.seconds);
            // SIGINT or SIGTERM ends the flight after the tick under way.
            return writing && !runner::stopRequest();
        });
    if (!problem.isEmpty())
        return complain(problem, badInput);
    progress.erase();
    if (!writing)
        return cannotWriteCsv(writeError);
    if (!write(out) || std::fflush(stdout) != 0 || std::ferror(stdout))
        return cannotWriteCsv(errno);
    // A stop asked for while the plot or the report is written (a FIFO's open waits for its reader)
    // ends the run there, as during the flight: no report.
    const auto stopped = [&](int signal) {
        return complain(QStringLiteral("stopped by %1 at %2 s of simulated time; the rows written are whole")
                            .arg(QLatin1String(runner::signalName(signal)))
                            .arg(double(flight.elapsedMs()) / 1000),
            runner::stoppedStatus(signal));
    };
    if (const int signal = runner::stopRequest())
        return stopped(signal);

    const QString plotProblem = plot.write();
    if (const int signal = runner::stopRequest())
        return stopped(signal);
    if (!plotProblem.isEmpty())
        return complain(plotProblem, outputFailed);

    const FlightReport report = assessed.report();
    if (plan.summary)
        std::fputs(qUtf8Printable(reportText(report)), stderr);
    if (!plan.reportPath.isEmpty()) {
        const QString problem = fileio::writeDocument(plan.reportPath, report.toJsonText());
        if (const int signal = runner::stopRequest(); signal && !problem.isEmpty())
            return stopped(signal);
        if (!problem.isEmpty())
            return complain(QStringLiteral("--report %1: cannot write: %2")
                                .arg(fileio::excerpt(plan.reportPath), problem),
                outputFailed);
    }
    return succeeded;
}

// The subcommands, after the program's name; anything else is a single flight.
struct Command {
    const char* name;
    int (*run)(const QStringList& arguments); // the program, then the command's own arguments
    const char* drawingOption;                // with it, the command draws with widgets
};

int sweep(const QStringList& arguments)
{
    return runSweep(arguments, stdout, drawSweepPlot);
}

int wind(const QStringList& arguments)
{
    return runWindSamples(arguments, stdout);
}

const Command commands[] = {
    {"sweep", sweep, "plot"},
    {"wind", wind, nullptr},
    {"envelope", runEnvelope, "image"},
    {"polar", runPolar, "image"},
    {"fit-motor", fitMotor, nullptr},
};
const Command flight {"", fly, "plot"};

bool asksFor(int argc, char** argv, const char* option)
{
    const QByteArray name = QByteArray("--") + option;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == name || a.startsWith(name + '='))
            return true;
    }
    return false;
}

// A plain application object, or, when the command draws, a widgets application on the offscreen
// platform, which the plotting code needs and which needs no display.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv, const Command& command)
{
    if (!command.drawingOption || !asksFor(argc, argv, command.drawingOption))
        return std::make_unique<QCoreApplication>(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform's start-up notes (a missing runtime folder and the like) would break the
    // runner's rule of one line on standard error, and they concern nothing it does.
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    return app;
}

} // namespace

int main(int argc, char* argv[])
{
    // Past a file-size limit (ulimit -f) a write fails with EFBIG, which every writer reports and
    // after which a CSV keeps its whole rows, instead of the signal ending the program mid-row.
    std::signal(SIGXFSZ, SIG_IGN);
    const Command* command = &flight;
    for (const Command& c : commands)
        if (argc > 1 && qstrcmp(argv[1], c.name) == 0)
            command = &c;
    const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv, *command);
    QCoreApplication::setApplicationName(QStringLiteral("vintorel-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VINTOREL_VERSION));
    QStringList arguments = QCoreApplication::arguments();
    if (command != &flight)
        arguments.removeAt(1);
    return command->run(arguments);
}
