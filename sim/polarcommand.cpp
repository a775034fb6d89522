/*
 * Runs the polar subcommand from its arguments to its exit status. The options are read and
 * checked first, the craft's points are then computed for all speeds, and only after that does the
 * CSV go out, followed by the picture if one is asked for. A problem with the arguments or the
 * calculation therefore ends as bad input before any row is written, while a failed write ends as
 * an output failure.
 */
#include "polarcommand.h"

#include "ImageFile.h"
#include "PolarPlot.h"
#include "complaint.h"
#include "flightoptions.h"
#include "polar.h"
#include "safefile.h"

#include <QCommandLineParser>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include <unistd.h>

namespace {

using runner::badInput;
using runner::outputFailed;

int complain(const QString& problem, int status)
{
    return runner::complain("polar", problem, status);
}

// A finite number of the option's, or the problem naming it.
QString readNumber(
    const QCommandLineParser& parser, const QCommandLineOption& option, std::optional<double>& to)
{
    // An option not given leaves the target empty, which lets the caller tell it from a given 0.
    if (!parser.isSet(option))
        return {};
    bool ok = false;
    const QString text = parser.value(option);
    const double v = text.toDouble(&ok);
    // The conversion accepts text such as "inf" and "nan", so a successful parse alone does not
    // make the number usable.
    if (!ok || !std::isfinite(v))
        return QStringLiteral("--%1 %2: expected a number")
            .arg(option.names().first(), fileio::excerpt(text));
    to = v;
    return {};
}

// The curve takes the feasible points only, while the marks are positions in the full list. Look
// them up in the points passed in, not in the shortened curve, where the same position may be
// another speed.
PolarPlotData plotData(const std::vector<PolarPoint>& points)
{
    PolarPlotData data;
    for (const PolarPoint& p : points)
        if (p.feasible)
            data.feasible.emplace_back(p.speed, p.powerW);
    const PolarMarks m = polarMarks(points);
    // A mark that was not found is left out of the picture. One at 12 m/s is labelled "best range
    // 12 m/s" and sits on that point's speed and power.
    const auto mark = [&](const char* what, const std::optional<std::size_t>& at) {
        if (at)
            data.marks.push_back({QStringLiteral("%1 %2 m/s").arg(QLatin1String(what)).arg(points[*at].speed),
                QPointF(points[*at].speed, points[*at].powerW)});
    };
    mark("best range", m.bestRange);
    // The tangent is asked for only when there is a best-range point.
    data.rangeTangent = m.bestRange.has_value();
    mark("best endurance", m.bestEndurance);
    mark("largest", m.largest);
    return data;
}

} // namespace

int runPolar(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Power against airspeed: the craft trimmed in steady level flight at each airspeed (free, or on\n"
        "the tether held still in a wind of that speed), its duties, tilt, pitch, power and forces as CSV\n"
        "on standard output, a speed the controller cannot fly marked infeasible with the reason."));
    parser.addHelpOption();
    const QCommandLineOption speeds(
        QStringLiteral("speeds"), QStringLiteral("Airspeeds, m/s."), QStringLiteral("FROM:TO:STEP"));
    const QCommandLineOption heading(QStringLiteral("heading"),
        QStringLiteral("Direction of flight, or the one the wind blows towards on the tether, deg from "
                       "world X (default 0)."),
        QStringLiteral("DEG"));
    const QCommandLineOption span(QStringLiteral("span"),
        QStringLiteral("On the tether: the station's distance from the mast foot, m (default: the "
                       "record's position)."),
        QStringLiteral("M"));
    const QCommandLineOption height(QStringLiteral("height"),
        QStringLiteral("On the tether: the station's height, m (default: the record's)."),
        QStringLiteral("M"));
    const FlightOptions settings(parser, FlightOptions::Settings);
    // The program's start-up looks for this option's name in the raw arguments to decide whether
    // to create the widgets application that drawing needs. Renaming it here alone would leave the
    // drawing without one.
    const QCommandLineOption image(QStringLiteral("image"),
        QStringLiteral("Also draw the power against the speed into FILE (.png or .svg)."),
        QStringLiteral("FILE"));
    parser.addOptions({speeds, heading, span, height, image});
    // Parsing without processing returns control on an error or a help request, so the message and
    // the exit status stay with this function.
    if (!parser.parse(arguments))
        return complain(runner::parseError(parser), badInput);
    // Help comes before the checks below, so it works without the required speeds.
    if (parser.isSet(QStringLiteral("help")))
        return std::fputs(qUtf8Printable(runner::helpText(parser, "polar")), stdout) < 0 ? outputFailed : 0;
    if (!parser.positionalArguments().isEmpty())
        return complain(QStringLiteral("unexpected argument %1")
                            .arg(fileio::excerpt(parser.positionalArguments().first())),
            badInput);
    if (!parser.isSet(speeds))
        return complain(QStringLiteral("--speeds is needed"), badInput);
    std::vector<double> values;
    QString problem = polarSpeeds(parser.value(speeds), values);
    if (!problem.isEmpty())
        return complain(
            QStringLiteral("--speeds \"%1\": %2").arg(fileio::excerpt(parser.value(speeds)), problem),
            badInput);
    std::optional<double> headingDeg, spanM, heightM;
    // Each option is paired with the variable it fills, and the first unreadable number ends the
    // command.
    for (const auto& [option, to] :
        {std::pair {&heading, &headingDeg}, std::pair {&span, &spanM}, std::pair {&height, &heightM}}) {
        problem = readNumber(parser, *option, *to);
        if (!problem.isEmpty())
            return complain(problem, badInput);
    }
    // Only values that were given are compared; 0 passes for both.
    if ((spanM && *spanM < 0) || (heightM && *heightM < 0))
        return complain(QStringLiteral("--span and --height are not negative"), badInput);

    RunPlan plan;
    problem = settings.read(parser, plan);
    if (!problem.isEmpty())
        return complain(problem, badInput);
    // The image's name and file are checked before the work, in its real folder and against the input.
    if (parser.isSet(image)) {
        // The file name's ending is checked before its folder, so an unsupported format is
        // reported first even when the path cannot be written either.
        const QString path = parser.value(image);
        if (!isImageFileName(path))
            return complain(
                QStringLiteral("--image %1: the plot is written as .png or .svg").arg(fileio::excerpt(path)),
                badInput);
        const QString unwritable = fileio::checkOutput(path, plan.inputFiles);
        if (!unwritable.isEmpty())
            return complain(
                QStringLiteral("--image %1: cannot write: %2").arg(fileio::excerpt(path), unwritable),
                badInput);
    }

    std::vector<PolarPoint> points;
    // The heading falls back to 0 here, but span and height are passed on still optional, so that
    // an omitted one remains distinct from 0.
    problem = polarOf(plan, values, headingDeg.value_or(0), spanM, heightM, points);
    if (!problem.isEmpty())
        return complain(problem, badInput);
    // Rows and summary go out as one text, with the summary lines after the last row.
    if (!fileio::writeRows(STDOUT_FILENO, polarCsv(points) + polarSummary(points)))
        return complain(QStringLiteral("cannot write the CSV to standard output: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(errno))),
            outputFailed);
    // The CSV is already out at this point, so a picture that fails changes the exit status but
    // takes no rows back.
    if (parser.isSet(image)) {
        problem = writePolarPlotFile(parser.value(image), plotData(points), QSize(900, 550));
        if (!problem.isEmpty())
            return complain(problem, outputFailed);
    }
    return 0;
}
