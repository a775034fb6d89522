#include "envelopecommand.h"

#include "EnvelopeMap.h"
#include "complaint.h"
#include "envelope.h"
#include "envelopecheck.h"
#include "flightoptions.h"
#include "interrupt.h"
#include "plan.h"
#include "safefile.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include <unistd.h>

namespace {

using runner::badInput;
using runner::outputFailed;

int complain(const QString& problem, int status)
{
    return runner::complain("envelope", problem, status);
}

int cannotWriteCsv(int error)
{
    return complain(QStringLiteral("cannot write the CSV to standard output: %1")
                        .arg(QString::fromLocal8Bit(std::strerror(error))),
        outputFailed);
}

bool parseSize(const QString& text, QSize& size)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    bool okW = false, okH = false;
    if (parts.size() == 2)
        size = QSize(parts[0].toInt(&okW), parts[1].toInt(&okH));
    return okW && okH;
}

QString percent(double part, double whole)
{
    return whole != 0 ? QString::number(100 * part / whole, 'f', 1) : QStringLiteral("—");
}

// The drawn stations flown, their rows, then the summary as '#' lines.
int verifyEnvelope(const RunPlan& plan, const std::vector<double>& spans, const std::vector<double>& heights,
    const EnvelopeCheckSettings& how)
{
    std::vector<StationCheck> checks;
    QString problem = checkEnvelope(plan, spans, heights, how, checks);
    if (!problem.isEmpty())
        return complain(problem, badInput);
    std::string out = stationCheckHeader();
    // After a stop, the rows of the stations flown before the first one not flown, then the stop.
    const auto notFlown
        = std::find_if(checks.begin(), checks.end(), [](const StationCheck& c) { return !c.flown; });
    if (notFlown != checks.end()) {
        std::size_t rows = 0;
        for (auto c = checks.begin(); c != notFlown; ++c, ++rows)
            appendStationCheckRow(out, *c);
        if (!fileio::writeRows(STDOUT_FILENO, out))
            return cannotWriteCsv(errno);
        const int signal = runner::stopRequest();
        return complain(QStringLiteral("stopped by %1 after %2 of %3 stations; the rows written are whole")
                            .arg(QLatin1String(runner::signalName(signal)))
                            .arg(rows)
                            .arg(checks.size()),
            runner::stoppedStatus(signal));
    }
    std::size_t agree = 0, staticFeasible = 0, flownFeasible = 0;
    std::vector<const StationCheck*> feasible;
    for (const StationCheck& c : checks) {
        appendStationCheckRow(out, c);
        agree += c.statics.feasible == c.flownFeasible;
        if (c.statics.feasible) {
            ++staticFeasible;
            feasible.push_back(&c);
        }
        flownFeasible += c.flownFeasible;
    }
    const auto line = [&](const QString& text) { out += "# " + text.toStdString() + '\n'; };
    line(QStringLiteral("flown feasible: over the last %1 s of %2 s the mean position within %3 m of the "
                        "station and of its height, never beyond the hold's tolerance, and no "
                        "never-left-ground, height-not-reached, cannot-descend, hold-not-reached, "
                        "lost-control, cable-out-of-domain, cable-shape-lost, tether-brownout or "
                        "wind-beyond-thrust")
             .arg(how.steadyS)
             .arg(how.seconds)
             .arg(how.offsetToleranceM));
    line(QStringLiteral("agreement: %1 of %2 stations (%3 %); feasible static %4, flown %5")
             .arg(agree)
             .arg(checks.size())
             .arg(percent(double(agree), double(checks.size())))
             .arg(staticFeasible)
             .arg(flownFeasible));
    if (!feasible.empty()) {
        // The middle one of the stations feasible statically, in grid order.
        const StationCheck& at = *feasible[feasible.size() / 2];
        const auto stopped = [&](const char* flying) {
            const int signal = runner::stopRequest();
            if (!fileio::writeRows(STDOUT_FILENO, out))
                return cannotWriteCsv(errno);
            return complain(QStringLiteral("stopped by %1 while flying %2")
                                .arg(QLatin1String(runner::signalName(signal)), QLatin1String(flying)),
                runner::stoppedStatus(signal));
        };
        FarthestCheck farthest;
        problem = farthestStation(plan, at.statics.span, at.statics.height, how, farthest);
        if (!problem.isEmpty())
            return complain(problem, badInput);
        if (runner::stopRequest())
            return stopped("the farthest station");
        line(QStringLiteral("farthest feasible station at %1 m up: static %2 m, flown %3 m (%4 %)")
                 .arg(at.statics.height)
                 .arg(farthest.staticM, 0, 'f', 1)
                 .arg(farthest.flownM, 0, 'f', 1)
                 .arg(percent(farthest.flownM - farthest.staticM, farthest.staticM)));
        PayloadCheck payload;
        problem = heaviestPayload(plan, at.statics.span, at.statics.height, how, payload);
        if (!problem.isEmpty())
            return complain(problem, badInput);
        if (runner::stopRequest())
            return stopped("the heaviest payload");
        line(QStringLiteral("heaviest payload %1 m out, %2 m up: static %3 kg, flown %4 kg (%5 %)")
                 .arg(at.statics.span)
                 .arg(at.statics.height)
                 .arg(payload.staticKg, 0, 'f', 2)
                 .arg(payload.flownKg, 0, 'f', 2)
                 .arg(percent(payload.flownKg - payload.staticKg, payload.staticKg)));
    }
    if (!fileio::writeRows(STDOUT_FILENO, out))
        return cannotWriteCsv(errno);
    return 0;
}

} // namespace

int runEnvelope(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Where the tethered craft can hold station: for each position held still and level, the cable's\n"
        "forces, the duty and power the motors need and what the tether delivers, as CSV on standard\n"
        "output."));
    parser.addHelpOption();
    const QCommandLineOption span(QStringLiteral("span"),
        QStringLiteral("Horizontal distances from the mast foot, m."), QStringLiteral("FROM:TO:STEP"));
    const QCommandLineOption height(QStringLiteral("height"), QStringLiteral("Heights above the ground, m."),
        QStringLiteral("FROM:TO:STEP"));
    // The record as a flight of the same settings starts it: the panel's conversions and ranges.
    const FlightOptions settings(parser, FlightOptions::Settings);
    const QCommandLineOption image(QStringLiteral("image"),
        QStringLiteral("Also draw a heat map into FILE.png."), QStringLiteral("FILE"));
    const QCommandLineOption field(QStringLiteral("field"),
        QStringLiteral("What the heat map shows: power (default), tension, voltage or maxWind (the largest "
                       "steady wind at 10 m along the worst heading in which the station stays feasible)."),
        QStringLiteral("NAME"));
    const QCommandLineOption size(QStringLiteral("size"),
        QStringLiteral("The heat map's size in pixels (default 900x600)."), QStringLiteral("WxH"));
    const QCommandLineOption verify(QStringLiteral("verify"),
        QStringLiteral("Fly N stations drawn evenly from the grid with the hold to a steady state and print, "
                       "per station, the static and the flown duties, power, tension and feasibility, "
                       "then a summary."),
        QStringLiteral("N"));
    const QCommandLineOption jobs(QStringLiteral("jobs"),
        QStringLiteral("With --verify: flights at a time (default: the cores this process may use)."),
        QStringLiteral("N"));
    parser.addOptions({span, height, image, field, size, verify, jobs});
    if (!parser.parse(arguments))
        return complain(runner::parseError(parser), badInput);
    if (parser.isSet(QStringLiteral("help")))
        return std::fputs(qUtf8Printable(runner::helpText(parser, "envelope")), stdout) < 0 ? outputFailed
                                                                                            : 0;
    if (!parser.positionalArguments().isEmpty())
        return complain(QStringLiteral("unexpected argument %1")
                            .arg(fileio::excerpt(parser.positionalArguments().first())),
            badInput);
    if (!parser.isSet(span) || !parser.isSet(height))
        return complain(QStringLiteral("--span and --height are both needed"), badInput);

    QString problem;
    std::vector<double> spans, heights;
    for (const auto& [option, values] : {std::pair {&span, &spans}, std::pair {&height, &heights}}) {
        const QString text = parser.value(*option);
        const QString where
            = QStringLiteral("--%1 \"%2\": ").arg(option->names().first(), fileio::excerpt(text));
        problem = envelopeAxis(text, *values);
        if (!problem.isEmpty())
            return complain(where + problem, badInput);
    }
    if (spans.size() * heights.size() > tether::maxGridPoints)
        return complain(QStringLiteral("more than %1 positions").arg(tether::maxGridPoints), badInput);
    for (double s : spans)
        if (s < 0)
            return complain(QStringLiteral("--span %1: distances from the mast are not negative")
                                .arg(fileio::excerpt(parser.value(span))),
                badInput);
    for (double h : heights)
        if (h < 0)
            return complain(QStringLiteral("--height %1: heights above the ground are not negative")
                                .arg(fileio::excerpt(parser.value(height))),
                badInput);

    tether::EnvelopeField shown = tether::EnvelopeField::Power;
    if (parser.isSet(field) && !tether::parseEnvelopeField(parser.value(field), shown))
        return complain(QStringLiteral("--field %1: power, tension, voltage or maxWind")
                            .arg(fileio::excerpt(parser.value(field))),
            badInput);
    if (parser.isSet(field) && !parser.isSet(image))
        return complain(QStringLiteral("--field needs --image"), badInput);
    QSize imageSize(900, 600);
    if (parser.isSet(size) && !parseSize(parser.value(size), imageSize))
        return complain(QStringLiteral("--size %1: expected WIDTHxHEIGHT in pixels")
                            .arg(fileio::excerpt(parser.value(size))),
            badInput);

    EnvelopeCheckSettings how;
    if (parser.isSet(verify)) {
        bool ok = false;
        const long long n = parser.value(verify).toLongLong(&ok);
        if (!ok || n < 1 || n > 1000000)
            return complain(QStringLiteral("--verify %1: a whole number of stations from 1 to 1000000")
                                .arg(fileio::excerpt(parser.value(verify))),
                badInput);
        how.stations = std::size_t(n);
        if (parser.isSet(image))
            return complain(QStringLiteral("--verify draws no heat map: leave out --image"), badInput);
    }
    if (parser.isSet(jobs)) {
        if (!parser.isSet(verify))
            return complain(QStringLiteral("--jobs needs --verify"), badInput);
        problem = readJobs(QStringLiteral("--jobs"), parser.value(jobs), how.jobs);
        if (!problem.isEmpty())
            return complain(problem, badInput);
    }

    RunPlan plan;
    problem = settings.read(parser, plan);
    if (!problem.isEmpty())
        return complain(problem, badInput);
    if (parser.isSet(verify)) {
        // SIGINT or SIGTERM starts no station more.
        const runner::StopOnSignals stopOnSignals;
        how.stop = &runner::stopRequest();
        return verifyEnvelope(plan, spans, heights, how);
    }
    // The heat map's name, size and file are checked before the work, in its real folder and
    // against the input.
    if (parser.isSet(image)) {
        const QString unwritable = fileio::checkOutput(parser.value(image), plan.inputFiles);
        if (!unwritable.isEmpty())
            return complain(QStringLiteral("--image %1: cannot write: %2")
                                .arg(fileio::excerpt(parser.value(image)), unwritable),
                badInput);
        problem = heatMapImageProblem(parser.value(image), imageSize);
        if (!problem.isEmpty())
            return complain(problem, badInput);
    }

    // The rows leave in grid order as the positions are done, in blocks of whole rows; SIGINT or
    // SIGTERM starts no position more, and the rows of those done go out.
    const runner::StopOnSignals stopOnSignals;
    tether::Envelope envelope;
    std::string out = envelopeHeader();
    std::size_t rows = 0;
    bool writing = true;
    int writeError = 0; // errno of the write that failed
    EnvelopeStream stream;
    stream.stop = [] { return runner::stopRequest() != 0; };
    stream.keepPoints = parser.isSet(image); // only the heat map needs the whole grid
    stream.point = [&](const tether::StationPoint& p, bool more) {
        appendEnvelopeRow(out, p, envelope.groundContact);
        ++rows;
        if (more && out.size() < (1 << 16))
            return true;
        writing = fileio::writeRows(STDOUT_FILENO, out);
        writeError = errno;
        out.clear();
        return writing;
    };
    // Bad input is found before the first row, so it writes no CSV.
    problem = envelopeOf(plan, spans, heights, envelope, shown == tether::EnvelopeField::MaxWind, stream);
    if (!problem.isEmpty())
        return complain(problem, badInput);
    if (!writing)
        return cannotWriteCsv(writeError);
    if (!fileio::writeRows(STDOUT_FILENO, out)) // the header, when no position was done
        return cannotWriteCsv(errno);
    const std::size_t positions = spans.size() * heights.size();
    const auto stopped = [&](int signal) {
        return complain(QStringLiteral("stopped by %1 after %2 of %3 positions; the rows written are whole")
                            .arg(QLatin1String(runner::signalName(signal)))
                            .arg(rows)
                            .arg(positions),
            runner::stoppedStatus(signal));
    };
    if (rows < positions)
        return stopped(runner::stopRequest());

    if (parser.isSet(image)) {
        problem = writeHeatMapImage(parser.value(image), envelopeGrid(envelope, shown), imageSize);
        // A FIFO's open that a signal cut short is the stop, not a failed output.
        if (const int signal = runner::stopRequest(); signal && !problem.isEmpty())
            return stopped(signal);
        if (!problem.isEmpty())
            return complain(problem, outputFailed);
    }
    return 0;
}
