/*
 * Samples the wind at a fixed point and writes it as CSV. A Flight is started only to check the
 * settings and turn them into a record; the loop then works on a copy of that record, calling
 * stepWind alone, so no flight dynamics run. Rows gather in a string that is written out in
 * blocks, and a stop request ends the loop but not the writing of what has gathered. Everything
 * that can be refused is refused before the header goes out.
 */
#include "windsamples.h"

#include "complaint.h"
#include "flight.h"
#include "flightcsv.h"
#include "flightoptions.h"
#include "guards.h"
#include "interrupt.h"
#include "safefile.h"
#include "wind.h"

#include <QCommandLineParser>

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr const char* command = "wind";

// A finite number at least `lowest`, or false.
bool readNumber(const QString& text, double lowest, double& out)
{
    bool ok = false;
    out = text.toDouble(&ok);
    return ok && std::isfinite(out) && out >= lowest;
}

} // namespace

int runWindSamples(const QStringList& arguments, std::FILE* out)
{
    const auto refuse
        = [](const QString& problem) { return runner::complain(command, problem, runner::badInput); };
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The wind field as a probe standing still at a height meets it, one row per tick: time, u, v\n"
        "and w in s and m/s along the world axes, with the record's wind inputs and the wind on."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption heightOption(
        "height", "The probe's height above the ground, m (default 10).", "H");
    const QCommandLineOption secondsOption("seconds", "Seconds of wind (default 60).", "S");
    parser.addOptions({heightOption, secondsOption});
    const FlightOptions settings(parser, FlightOptions::Settings);
    if (!parser.parse(arguments))
        return refuse(runner::parseError(parser));
    if (parser.isSet(help))
        return std::fputs(qUtf8Printable(runner::helpText(parser, command)), out) < 0 ? runner::outputFailed
                                                                                      : 0;
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("unexpected argument \"%1\"")
                          .arg(fileio::excerpt(parser.positionalArguments().first())));
    RunPlan plan;
    double height = 10, seconds = 60;
    // Without the option the right side is not evaluated and the default height stays.
    if (parser.isSet(heightOption) && !readNumber(parser.value(heightOption), 0, height))
        return refuse(QStringLiteral("--height %1: expected a height of at least 0 m")
                          .arg(fileio::excerpt(parser.value(heightOption))));
    if (parser.isSet(secondsOption)
        && (!readNumber(parser.value(secondsOption), 0, seconds) || seconds > 1e7))
        return refuse(QStringLiteral("--seconds %1: expected 0 … 10000000 s")
                          .arg(fileio::excerpt(parser.value(secondsOption))));
    const QString settingsProblem = settings.read(parser, plan);
    if (!settingsProblem.isEmpty())
        return refuse(settingsProblem);

    Flight flight;
    const QString problem = flight.start(plan);
    if (!problem.isEmpty())
        return refuse(problem);
    // The changes below touch this copy and not the flight. They come after the settings, so the
    // wind is on and the probe at rest whatever --set asked for.
    SimState s = flight.state();
    s.windEnabled = true;
    s.positionX = 0;
    s.positionY = 0;
    s.positionZ = height;
    s.velocityX = s.velocityY = s.velocityZ = 0;
    const int hz = s.physicsRate;
    // 60 s at 1000 Hz are 60000 rows, timed 0 to 59.999. The longest span allowed gives
    // 10000000000 rows at that rate, more than a 32-bit int holds.
    const long long rows = std::llround(seconds * hz);

    const auto cannotWrite = [](int error) {
        return runner::complain(command,
            QStringLiteral("cannot write the CSV to standard output: %1")
                .arg(QString::fromLocal8Bit(std::strerror(error))),
            runner::outputFailed);
    };
    // Rows leave in blocks of whole rows (fileio::writeRows), so a stop, a full disk or a file-size
    // limit leaves the CSV ending with a whole row.
    const auto write = [out](const std::string& block) {
        // writeRows goes to the descriptor, past the stream's buffer, so anything still buffered
        // must leave first to keep the order.
        return std::fflush(out) == 0 && fileio::writeRows(fileno(out), block);
    };
    // SIGINT or SIGTERM ends the samples after the row under way.
    const runner::StopOnSignals stopOnSignals;
    std::string text = "time,u,v,w\n";
    // A reference into the record, so that the count read after stepWind is the new one.
    const guard::KeptValues& kept = s.guardKept;
    long long keptTicks = 0;
    long long k = 0;
    for (; k < rows && !runner::stopRequest(); ++k) {
        const std::uint64_t keptBefore = kept.total();
        stepWind(s);
        // Adds one per tick however many values were replaced in it, so the warning can speak of
        // ticks.
        keptTicks += kept.total() != keptBefore;
        // Time is computed from the row number and not summed up, so rounding errors do not grow
        // with the length of the run.
        appendNumber(text, double(k) / hz);
        for (double v : {s.windX, s.windY, s.windZ}) {
            text += ',';
            appendNumber(text, v);
        }
        text += '\n';
        // The record's clocks are moved by hand, since no flight step does it: 2 ms a tick at 500
        // Hz. The row above has the wind of the clock before this move.
        s.flightTime = s.flightTime.addMSecs(1000 / hz);
        s.flightClockMs += 1000 / hz;
        // Tested only after a complete row, so a block is a little over 65536 bytes and never ends
        // inside a row.
        if (text.size() > (1 << 16)) {
            if (!write(text))
                return cannotWrite(errno);
            text.clear();
        }
    }
    // The header goes out with the first block, or alone when there are no rows.
    if (!write(text))
        return cannotWrite(errno);
    // A wind that overflows (a steep shear far from 10 m) is no calm: the rows hold the last finite one.
    if (keptTicks > 0)
        runner::complain(command,
            QStringLiteral("warning: the wind had no finite value in %1 ticks, which repeat the last one")
                .arg(keptTicks),
            runner::succeeded);
    // By now the rows gathered are written, and k is their number: a stop after 1500 rows at 500
    // Hz is reported at 3 s.
    if (const int signal = runner::stopRequest())
        return runner::complain(command,
            QStringLiteral("stopped by %1 at %2 s of wind; the rows written are whole")
                .arg(QLatin1String(runner::signalName(signal)))
                .arg(double(k) / hz),
            runner::stoppedStatus(signal));
    return 0;
}
