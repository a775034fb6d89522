/*
 * Turns command-line text into a RunPlan, stopping at the first problem, which is passed back as a
 * message. FlightOptions registers the flight options with a parser when constructed and reads
 * them back once that parser has parsed, timing first and settings second. The single-flight
 * parser adds its own output options around it and calls the two halves separately, checking its
 * own options in between. The plan is filled step by step, so after an error it may be partly
 * filled.
 */
#include "flightoptions.h"

#include "batterycurve.h"
#include "complaint.h"
#include "safefile.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

// Every option member is constructed whatever the parts are, but the parser learns only those the
// parts ask for. The reading methods therefore test parts before asking about an option that only
// a whole flight has.
FlightOptions::FlightOptions(QCommandLineParser& parser, Parts which)
    : parts(which)
    , rate("rate", "Physics rate: 1, 2, 5, 10, 20, 25, 40 or 50 (default 50).", "HZ")
    , ticks("ticks", "Fly N ticks.", "N")
    , seconds("seconds", "Fly S seconds of simulated time (default 10).", "S")
    , until("until",
          "End the flight at the first tick where CONDITION has happened: battery-empty, touched-down, "
          "inverted, or with batteryPack on battery-reserve or battery-cutoff. Repeatable; --seconds or "
          "--ticks still end it.",
          "CONDITION")
    , params("params", "Read NAME = VALUE lines, as --set, from FILE.", "FILE")
    , set("set", "Set a member in the panel's units, through its binding.", "NAME=VALUE")
    , raw("raw", "Store a member's value as is.", "NAME=VALUE")
    , at("at", "Apply NAME=VALUE, as --set, from simulated time SECONDS on.", "SECONDS:NAME=VALUE")
    , statsFrom("stats-from",
          "Gather the report's hold and wind statistics from simulated time SECONDS on, or from the first "
          "tick of an event: hold-arrived (within the hold's tolerance of its point) or height-reached "
          "(within 0.5 m of the target height). Default: from the start.",
          "SECONDS|EVENT")
{
    if (parts == WholeFlight)
        parser.addOptions({rate, ticks, seconds, until, params, set, raw, at, statsFrom});
    else
        parser.addOptions({params, set, raw});
}

// Settings are read only if the timing had no problem, so a bad --rate is reported before any
// parameter file is opened.
QString FlightOptions::read(const QCommandLineParser& parser, RunPlan& plan) const
{
    const QString problem = readTiming(parser, plan);
    return problem.isEmpty() ? readSettings(parser, plan) : problem;
}

QString FlightOptions::readTiming(const QCommandLineParser& parser, RunPlan& plan) const
{
    // With Settings alone the timing options were never registered, so there is nothing to read
    // and the plan keeps its timing as it came.
    if (parts != WholeFlight)
        return {};
    if (parser.isSet(rate)) {
        const QString problem = readRate(parser.value(rate), plan.rate);
        if (!problem.isEmpty())
            return problem;
    }
    // Both options set the flight's length, so giving the two together is refused rather than
    // letting one win. --rate combines with either.
    if (parser.isSet(ticks) && parser.isSet(seconds))
        return QStringLiteral("--ticks and --seconds exclude each other");
    if (parser.isSet(ticks)) {
        // countTicks marks the length as given in ticks; it is set only here, so with --seconds or
        // neither option it stays as the caller had it.
        plan.countTicks = true;
        return readTicks(QStringLiteral("--ticks"), parser.value(ticks), plan.ticks);
    }
    if (parser.isSet(seconds))
        return readSeconds(QStringLiteral("--seconds"), parser.value(seconds), plan.seconds);
    // Without --ticks or --seconds the plan's own length stands.
    return {};
}

// Appends to the plan's lists rather than replacing them, so calling it twice on one plan would
// enter the conditions, settings and changes twice.
QString FlightOptions::readSettings(const QCommandLineParser& parser, RunPlan& plan) const
{
    // Taking an empty list for a settings-only command skips the loop without asking the parser
    // about an option it doesn't have.
    const QStringList conditions = parts == WholeFlight ? parser.values(until) : QStringList();
    for (const QString& text : conditions) {
        Warning w;
        const QString problem = readStopCondition(QStringLiteral("--until"), text, w);
        if (!problem.isEmpty())
            return problem;
        plan.until.push_back(w);
    }
    if (parts == WholeFlight && parser.isSet(statsFrom)) {
        const QString problem
            = readStatsFrom(QStringLiteral("--stats-from"), parser.value(statsFrom), plan.statsFrom);
        if (!problem.isEmpty())
            return problem;
    }

    // Files first, so that --set and --raw override them; those two keep their command-line order.
    for (const QString& path : parser.values(params)) {
        const QString problem = readParameterFile(path, plan.settings);
        if (!problem.isEmpty())
            return problem;
        // Noted once the file has been read, so that the plan lists the files the flight depends
        // on.
        plan.inputFiles << path;
    }
    // The parser keeps the values of --set and --raw in separate lists, while optionNames() gives
    // the order in which options appeared. Counting how many of each were taken merges them again:
    // for --set a=1 --raw b=2 --set c=3 the loop takes set value 0, raw value 0, then set value 1,
    // and so stores a, b, c.
    QHash<QString, int> taken;
    const QStringList setValues = parser.values(set);
    const QStringList rawValues = parser.values(raw);
    for (const QString& option : parser.optionNames()) {
        const bool isSet = option == QLatin1String("set");
        // Other options also appear in optionNames() and must not advance either count.
        if (!isSet && option != QLatin1String("raw"))
            continue;
        // A name not yet in the hash starts at 0, and the increment after use moves on to that
        // option's next value.
        const QString text = (isSet ? setValues : rawValues).value(taken[option]++);
        const QString flag = isSet ? QStringLiteral("--set") : QStringLiteral("--raw");
        Assignment a {{}, {}, !isSet, flag};
        // An empty value is refused too: "payloadMass=" gets the same message as text without an
        // equals sign.
        if (!splitAssignment(text, a.name, a.text) || a.text.isEmpty())
            return QStringLiteral("%1 \"%2\": expected NAME=VALUE").arg(flag, fileio::excerpt(text));
        plan.settings.push_back(a);
    }
    const QStringList changes = parts == WholeFlight ? parser.values(at) : QStringList();
    for (const QString& text : changes) {
        ScriptedChange change;
        const QString problem = readScripted(QStringLiteral("--at"), text, change);
        if (!problem.isEmpty())
            return problem;
        plan.scripted.push_back(change);
    }
    // Orders the changes by time whatever order they were typed in. The sort must be stable so
    // that changes at the same moment keep their command-line order: 5:a=1, 2:b=1, 5:a=2 becomes
    // 2:b=1, 5:a=1, 5:a=2, and a ends at 2.
    std::stable_sort(plan.scripted.begin(), plan.scripted.end(),
        [](const ScriptedChange& a, const ScriptedChange& b) { return a.atSeconds < b.atSeconds; });
    // A battery curve is read as the flight starts or at its change: an output over it would lose it.
    for (const Assignment& a : plan.settings)
        if (a.name == batteryCurveName)
            plan.inputFiles << a.text;
    // A curve named in an --at change is an input as much as one set at the start, so both lists
    // are searched.
    for (const ScriptedChange& c : plan.scripted)
        if (c.change.name == batteryCurveName)
            plan.inputFiles << c.change.text;
    return {};
}

// Requests that fly nothing are answered first, and the plan is filled only after them. The
// outcome's message holds text for Error, Help and Version and is empty for the rest.
ParseOutcome parseCommandLine(const QStringList& arguments, RunPlan& plan)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Flies the simulator without a window, as fast as it computes, and writes CSV to standard output.\n"
        "NAME is a member of the state record as named in the code (payloadMass, motors[2].enabled,\n"
        "liftPoly[0], ...). --set takes the control panel's units and conversion, and rounds to the\n"
        "decimals the input's box shows (payloadMass=5.123456 is 5.1235, as the window's box holds it;\n"
        "the duty boxes and ESC limits follow the duty step's decimals once dutyStep is set); members\n"
        "without a panel input take SI, as --units si prints them. Switches take true, false, 1 or 0.\n"
        "The stored velocityX, velocityY and velocityZ point against the motion (each tick subtracts them\n"
        "from the position): a craft moving to +X shows a negative velocityX, a climbing one a negative\n"
        "velocityZ. The columns worldVelocityX, worldVelocityY and worldVelocityZ give the rate of change\n"
        "of the position in m/s, height the metres above the ground (0 resting on it); both in SI always.\n"
        "vintorel-sim fit-motor STAND.csv: the motor cubics fitted to thrust-stand data (see its --help).\n"
        "vintorel-sim sweep --vary NAME=VALUES...: many flights, one report row each (see its --help).\n"
        "vintorel-sim envelope --span FROM:TO:STEP --height FROM:TO:STEP: where the tethered craft can hold\n"
        "station, as CSV and a heat map (see its --help).\n"
        "vintorel-sim polar --speeds FROM:TO:STEP: the power, duties and tilt of steady level flight at\n"
        "each airspeed, as CSV and a plot (see its --help).\n"
        "vintorel-sim wind --height H --seconds S: the wind a probe standing still meets (see its --help)."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption list("list",
        "List every NAME --set takes, with its panel label, page, unit, range and start value, and stop.");
    parser.addOption(list);
    const QCommandLineOption listColumns(
        "list-columns", "List every column --columns takes, with its unit in SI and as stored, and stop.");
    parser.addOption(listColumns);
    // Constructing this adds the flight options to the parser, so it has to happen before parse();
    // otherwise --rate and the others would be rejected as unknown.
    const FlightOptions flight(parser);
    const QCommandLineOption every(
        "every", "Write a row every K ticks (default: every simulated second).", "K");
    const QCommandLineOption columns("columns",
        "Comma-separated names: members, tick, time, battery, worldVelocityX/Y/Z, height; or \"all\" for "
        "all of them.",
        "LIST");
    const QCommandLineOption units(
        "units", "si (default): per-tick members in SI; raw: as stored.", "si|raw");
    const QCommandLineOption unitRow(
        "unit-row", "Write a second header row with each column's unit (in the --units chosen).");
    const QCommandLineOption summary("summary", "Write the flight's report as text to standard error.");
    const QCommandLineOption report("report", "Write the flight's report as JSON to FILE.", "FILE");
    const QCommandLineOption progress(
        "progress", "Show a progress line on standard error (the default when it is a terminal).");
    const QCommandLineOption plot("plot",
        "Draw the flown columns at every tick against time into FILE, a .png or .svg image, one plot "
        "per column (1200 pixels wide, 200 high each).",
        "FILE");
    const QCommandLineOption plotColumns(
        "plot-columns", "The columns --plot draws, comma-separated (default: those of the CSV).", "LIST");
    const QCommandLineOption writeParams("write-params",
        "Write the panel's inputs as flown (after --params and --set) to FILE, as the window saves them.",
        "FILE");
    parser.addOptions(
        {every, columns, units, unitRow, summary, report, progress, plot, plotColumns, writeParams});

    // An unknown option or a missing value ends here, even when --help is also given.
    if (!parser.parse(arguments))
        return {ParseOutcome::Error, runner::parseError(parser)};
    // Help, version and the two lists are tested in this order, and the first one present wins.
    // Values are checked only later, so --help together with a bad --rate still shows the help.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))
        return {ParseOutcome::Help, runner::helpText(parser, "")};
    if (parser.isSet(version))
        return {ParseOutcome::Version, QStringLiteral("vintorel-sim %1\n").arg(VINTOREL_VERSION)};
    if (parser.isSet(list))
        return {ParseOutcome::List, {}};
    if (parser.isSet(listColumns))
        return {ParseOutcome::ListColumns, {}};
    if (!parser.positionalArguments().isEmpty())
        return {ParseOutcome::Error,
            QStringLiteral("unexpected argument \"%1\"")
                .arg(fileio::excerpt(parser.positionalArguments().first()))};

    // In the order the options were checked before they were shared with the sweep, so a command
    // line with several problems names the same one.
    QString problem = flight.readTiming(parser, plan);
    if (!problem.isEmpty())
        return {ParseOutcome::Error, problem};
    if (parser.isSet(every)) {
        problem = readEvery(QStringLiteral("--every"), parser.value(every), plan.every);
        if (!problem.isEmpty())
            return {ParseOutcome::Error, problem};
    }
    // Surrounding spaces are dropped but case counts: " si " is accepted, "SI" is refused. Past
    // the check only two texts remain, so anything but si means raw.
    if (parser.isSet(units)) {
        const QString u = parser.value(units).trimmed();
        if (u != "si" && u != "raw")
            return {ParseOutcome::Error,
                QStringLiteral("--units \"%1\": expected si or raw").arg(fileio::excerpt(u))};
        plan.units = u == "si" ? Units::SI : Units::Raw;
    }
    if (parser.isSet(columns)) {
        const QString listProblem
            = readNames(QStringLiteral("--columns"), parser.value(columns), plan.columns);
        if (!listProblem.isEmpty())
            return {ParseOutcome::Error, listProblem};
    }
    plan.unitRow = parser.isSet(unitRow);
    plan.summary = parser.isSet(summary);
    if (parser.isSet(plot)) {
        plan.plotPath = parser.value(plot);
        // suffix() is the part after the last dot, here in lower case: "run.1.SVG" gives svg and
        // passes, while a name without a dot gives an empty suffix and is refused.
        const QString suffix = QFileInfo(plan.plotPath).suffix().toLower();
        if (suffix != QLatin1String("png") && suffix != QLatin1String("svg"))
            return {ParseOutcome::Error,
                QStringLiteral("--plot \"%1\": expected a file name ending in .png or .svg")
                    .arg(fileio::excerpt(plan.plotPath))};
    }
    if (parser.isSet(plotColumns)) {
        // Column names for a plot that isn't drawn would have no effect, so they are refused
        // instead of being silently dropped.
        if (!parser.isSet(plot))
            return {ParseOutcome::Error, QStringLiteral("--plot-columns needs --plot FILE")};
        const QString listProblem
            = readNames(QStringLiteral("--plot-columns"), parser.value(plotColumns), plan.plotColumns);
        if (!listProblem.isEmpty())
            return {ParseOutcome::Error, listProblem};
    }
    plan.progress = parser.isSet(progress);
    plan.writeParamsPath = parser.value(writeParams);
    // value() gives an empty string for an option that wasn't used, so isSet is needed to tell a
    // --report with an empty name, which is an error, from no --report at all.
    plan.reportPath = parser.value(report);
    if (parser.isSet(report) && plan.reportPath.isEmpty())
        return {ParseOutcome::Error, QStringLiteral("--report: expected a file name")};
    // Settings come last, so parameter files are opened only when the timing and output options
    // have passed their checks.
    problem = flight.readSettings(parser, plan);
    if (!problem.isEmpty())
        return {ParseOutcome::Error, problem};
    return {ParseOutcome::Run, {}};
}
