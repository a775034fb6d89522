// The Python module `vintorel._core`: the runner's flights, sweeps, envelope and motor fits as
// calls that return Python objects. The package `vintorel` (__init__.py) wraps them in the
// documented API; everything here mirrors what the runner does with the same inputs, so results
// are the runner's, bit for bit.
#include "assessedflight.h"
#include "envelope.h"
#include "fields.h"
#include "inputpanel.h"
#include "inputs.h"
#include "motorfit.h"
#include "output.h"
#include "plan.h"
#include "polar.h"
#include "safefile.h"
#include "sweep.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace py = pybind11;

namespace {

// Problems come back as the runner's one-line messages; Python wants them typed.
[[noreturn]] void raiseProblem(const QString& problem)
{
    const std::string text = problem.toStdString();
    if (problem.contains(QLatin1String(": unknown name")))
        throw py::key_error(text);
    throw py::value_error(text);
}

py::object toPython(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return py::none();
    case QJsonValue::Bool:
        return py::bool_(v.toBool());
    case QJsonValue::Double:
        return py::float_(v.toDouble());
    case QJsonValue::String:
        return py::str(v.toString().toStdString());
    case QJsonValue::Array: {
        py::list list;
        for (const QJsonValue& e : v.toArray())
            list.append(toPython(e));
        return std::move(list);
    }
    case QJsonValue::Object: {
        py::dict dict;
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            dict[py::str(it.key().toStdString())] = toPython(it.value());
        return std::move(dict);
    }
    }
    return py::none();
}

// Ctrl-C reaches Python only between bytecodes: a long call looks for it now and then, under the
// interpreter's lock, and leaves with the interpreter's own KeyboardInterrupt.
constexpr long long ticksBetweenSignalChecks = 4096; // some 10 ms of flying

bool interruptedByPython()
{
    py::gil_scoped_acquire locked;
    return PyErr_CheckSignals() != 0;
}

// The report as --report writes it, its scalars in the report's own order, then the warnings.
py::dict reportDict(const FlightReport& report)
{
    // Straight from the report's figures: a JSON object of it would cost a one-tick flight more
    // than its tick.
    py::dict d;
    for (const ReportFigure& f : reportFigures())
        d[py::str(f.key)] = toPython(f.value(report));
    d["warnings"] = toPython(report.warningsJson());
    return d;
}

// What the Python layer hands over: every value as the text the runner would read, so that both
// refuse the same values with the same words.
struct FlyRequest {
    std::string rate;                                        // --rate; empty: 50
    std::string ticks;                                       // --ticks; empty: a flight of `seconds`
    std::string seconds;                                     // --seconds; empty: 10 s, or `ticks`
    std::vector<std::pair<std::string, std::string>> params; // --set, in order
    std::vector<std::pair<std::string, std::string>> raw;    // --raw, in order
    std::vector<std::string> at;                             // --at SECONDS:NAME=VALUE, in order
    std::vector<std::string> until;                          // --until
    std::string statsFrom;                                   // --stats-from; empty: from the start
    std::string every;                                       // --every; empty: a row each simulated second
    std::optional<std::string> columns;                      // --columns; none: the default columns
};

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// A refused option value: always a bad value, never an unknown name.
void check(const QString& problem)
{
    if (!problem.isEmpty())
        throw py::value_error(problem.toStdString());
}

RunPlan planFor(const FlyRequest& r)
{
    RunPlan plan;
    if (!r.rate.empty())
        check(readRate(q(r.rate), plan.rate));
    if (!r.ticks.empty() && !r.seconds.empty())
        throw py::value_error("ticks and seconds exclude each other");
    if (!r.ticks.empty()) {
        plan.countTicks = true;
        check(readTicks(QStringLiteral("ticks"), q(r.ticks), plan.ticks));
    }
    if (!r.seconds.empty())
        check(readSeconds(QStringLiteral("seconds"), q(r.seconds), plan.seconds));
    if (!r.every.empty())
        check(readEvery(QStringLiteral("every"), q(r.every), plan.every));
    for (const std::string& code : r.until) {
        Warning w;
        check(readStopCondition(QStringLiteral("until"), q(code), w));
        plan.until.push_back(w);
    }
    if (!r.statsFrom.empty())
        check(readStatsFrom(QStringLiteral("stats_from"), q(r.statsFrom), plan.statsFrom));
    for (const auto& [name, text] : r.params)
        plan.settings.push_back({q(name), q(text), false, QStringLiteral("params")});
    for (const auto& [name, text] : r.raw)
        plan.settings.push_back({q(name), q(text), true, QStringLiteral("raw")});
    for (const std::string& text : r.at) {
        ScriptedChange change;
        check(readScripted(QStringLiteral("at"), q(text), change));
        plan.scripted.push_back(change);
    }
    std::stable_sort(plan.scripted.begin(), plan.scripted.end(),
        [](const ScriptedChange& a, const ScriptedChange& b) { return a.atSeconds < b.atSeconds; });
    if (r.columns)
        check(readNames(QStringLiteral("columns"), q(*r.columns), plan.columns));
    return plan;
}

// Python keeps a flight's rows in memory, the runner streams them: more values than this (800 MB
// as float64) are refused before the flight, a mistyped length more likely than a study.
constexpr double mostRowValues = 100'000'000;

// The most rows a flight can keep: the first, one per due tick, the last. `started` has the
// plan's settings applied and no scripted change yet; a scripted rate may reach any offered rate.
double mostRows(const RunPlan& plan, const Flight& started)
{
    const bool rateChanges = std::any_of(plan.scripted.begin(), plan.scripted.end(),
        [](const ScriptedChange& c) { return c.change.name == QLatin1String("physicsRate"); });
    const double rate = started.state().physicsRate;
    const double fastest = rateChanges ? 50 : rate; // ticks/s
    const double slowest = rateChanges ? 1 : rate;
    const double ticks = plan.countTicks ? double(plan.ticks) : std::ceil(plan.seconds * fastest) + 1;
    const double seconds = plan.countTicks ? double(plan.ticks) / slowest : plan.seconds;
    const double due
        = plan.every > 0 ? std::floor(ticks / double(plan.every)) : std::min(ticks, std::floor(seconds) + 1);
    return due + 2;
}

// The flown rows, one growing buffer per column, filled as the runner fills its CSV.
struct FlownRows {
    std::vector<std::string> names;
    std::vector<std::vector<double>> values;
    std::vector<double> seconds; // each row's simulated time, s, whatever the columns
};

// A flight's rows come indexed by their time, as the time column shows it.
const Column rowTime {QStringLiteral("time"), Column::Time, nullptr, false};

py::array_t<double> arrayOf(std::vector<double>&& values)
{
    // The array takes the buffer over rather than a copy of it.
    auto* column = new std::vector<double>(std::move(values));
    const py::capsule owner(column, [](void* p) { delete static_cast<std::vector<double>*>(p); });
    return py::array_t<double>(py::ssize_t(column->size()), column->data(), owner);
}

py::tuple fly(const FlyRequest& request)
{
    const RunPlan plan = planFor(request);
    std::vector<Column> columns;
    {
        Flight trial;
        QString problem = trial.start(plan);
        if (problem.isEmpty())
            problem = resolveColumns(plan, trial, columns);
        if (!problem.isEmpty())
            raiseProblem(problem);
        const double rows = mostRows(plan, trial);
        if (rows * double(columns.size()) > mostRowValues)
            throw py::value_error(
                QStringLiteral("this flight may keep %1 rows of %2 columns, more than the %3 "
                               "values fly() keeps in memory: choose a larger every, fewer "
                               "columns or a shorter flight")
                    .arg(QString::number(rows, 'f', 0))
                    .arg(columns.size())
                    .arg(QString::number(mostRowValues, 'f', 0))
                    .toStdString());
        problem = trial.checkScripted();
        if (!problem.isEmpty())
            raiseProblem(problem);
    }
    FlownRows rows;
    for (const Column& c : columns)
        rows.names.push_back(c.header.toStdString());
    rows.values.resize(columns.size());

    FlightReport report;
    QString problem;
    bool interrupted = false;
    {
        py::gil_scoped_release unlocked;
        AssessedFlight assessed;
        assessed.start(plan);
        const Flight& flight = assessed.flight();
        const auto addRow = [&](const SimState& s) {
            for (std::size_t i = 0; i < columns.size(); ++i)
                rows.values[i].push_back(columnValue(columns[i], flight, s, plan.units));
            rows.seconds.push_back(columnValue(rowTime, flight, s, plan.units));
        };
        addRow(flight.state());
        // Python's signals are looked at before the first tick and then every so many ticks.
        const auto interruptDue
            = [&] { return flight.ticks() % ticksBetweenSignalChecks == 0 && interruptedByPython(); };
        interrupted = !assessed.finished() && interruptDue();
        long long secondBefore = flight.elapsedMs() / 1000;
        if (!interrupted)
            problem = assessed.fly([&](const SimState& s) {
                const long long second = flight.elapsedMs() / 1000;
                const bool due = plan.every > 0 ? flight.ticks() % plan.every == 0 : second > secondBefore;
                secondBefore = second;
                if (due || assessed.finished())
                    addRow(s);
                interrupted = !assessed.finished() && interruptDue();
                return !interrupted;
            });
        report = assessed.report();
    }
    if (interrupted)
        throw py::error_already_set(); // the KeyboardInterrupt the signal check raised
    if (!problem.isEmpty())
        raiseProblem(problem);

    py::dict arrays;
    for (std::size_t i = 0; i < columns.size(); ++i)
        arrays[py::str(rows.names[i])] = arrayOf(std::move(rows.values[i]));
    return py::make_tuple(reportDict(report), arrays, rows.names, arrayOf(std::move(rows.seconds)));
}

// The panel's inputs, as --list shows them.
py::list inputs()
{
    const InputPanel atStart; // what the form's widgets hold as the window opens
    py::list out;
    for (const Input& p : inputCatalogue()) {
        py::dict d;
        d["name"] = p.name;
        d["label"] = p.label;
        d["page"] = p.page;
        d["group"] = p.group;
        d["unit"] = p.unit;
        d["minimum"] = p.minimum;
        d["maximum"] = p.maximum;
        const auto [lowest, highest] = atStart.accepted(p); // what a flight takes, as --list shows
        d["lowest"] = lowest;
        d["highest"] = highest;
        d["start"] = inputKind(p) == InputKind::Switch ? py::object(py::bool_(atStart.value(p) != 0))
                                                       : py::object(py::float_(atStart.value(p)));
        d["decimals"] = p.decimals;
        out.append(d);
    }
    return out;
}

// Every column --columns takes, as --list-columns shows it.
py::list columns()
{
    QStringList defaults;
    for (const Column& c : defaultColumns(true))
        defaults << c.header;
    py::list out;
    for (const Column& c : allColumns()) {
        py::dict d;
        d["name"] = c.header.toStdString();
        d["unit"] = columnUnit(c, Units::SI).toStdString();
        d["raw_unit"] = columnUnit(c, Units::Raw).toStdString();
        d["default"] = defaults.contains(c.header);
        out.append(d);
    }
    return out;
}

// A thrust-stand file's cubics, as fit-motor fits them.
py::dict fitMotor(const std::string& path)
{
    std::vector<motordata::QuantityFit> fits;
    QStringList ignored;
    QString problem;
    {
        py::gil_scoped_release unlocked;
        problem = motordata::fitStandFile(q(path), fits, &ignored);
    }
    if (!problem.isEmpty()) {
        // A file that cannot be opened is the system's refusal; anything else is its content.
        if (!QFileInfo(q(path)).isReadable()) {
            PyErr_SetString(PyExc_OSError, problem.toUtf8().constData());
            throw py::error_already_set();
        }
        throw py::value_error(problem.toStdString());
    }
    py::dict out;
    for (const motordata::QuantityFit& f : fits) {
        py::dict d;
        d["member"] = motordata::polyName(f.series.quantity);
        d["unit"] = motordata::unitName(f.series.quantity);
        d["source"] = f.series.source.toStdString();
        d["coefficients"] = f.fit.coefficients;
        d["duty"] = f.series.duty;
        d["measured"] = f.series.value;
        d["residuals"] = f.fit.residuals;
        d["rmsResidual"] = f.fit.rmsResidual;
        d["largestResidual"] = f.fit.largestResidual;
        d["largestAtDuty"] = f.fit.largestAtDuty;
        d["rSquared"] = f.fit.rSquared;
        out[py::str(motordata::quantityName(f.series.quantity))] = d;
    }
    return out;
}

// A sweep's cell as Python sees it: a number when it reads as one, else the text.
py::object caseValue(const QString& text)
{
    bool number = false;
    const double v = text.toDouble(&number);
    if (number)
        return py::float_(v);
    if (text == QLatin1String("true") || text == QLatin1String("false"))
        return py::bool_(text == QLatin1String("true"));
    return py::str(text.toStdString());
}

struct SweepRequest {
    FlyRequest flight;
    std::vector<std::string> vary;                  // "NAME=V1,V2,…", as --vary takes it
    std::string cases;                              // a cases file; empty: none
    std::vector<std::string> caseNames;             // cases as data: the names, …
    std::vector<std::vector<std::string>> caseRows; // … one row of value texts a case, …
    std::vector<std::string> caseOrigins;           // … and where each came from; empty: cases[i]
    std::string jobs;                               // --jobs; empty: every core this process may use
    bool force = false;                             // --force: more than casesWithoutForce cases
    std::string shard;                              // --shard K/N; empty: every case
    std::string out;                                // the CSV written as the runner writes it; empty: none
    std::vector<std::pair<std::string, std::string>> identity; // the runner's options that name the sweep
};

void raiseOSError(const QString& problem)
{
    PyErr_SetString(PyExc_OSError, problem.toUtf8().constData());
    throw py::error_already_set();
}

// Cases as data in a cases file's terms: the header and one line a row, as the fingerprint holds it.
QByteArray casesText(const SweepRequest& r)
{
    QStringList lines;
    QStringList header;
    for (const std::string& name : r.caseNames)
        header << q(name);
    lines << header.join(',');
    for (const std::vector<std::string>& row : r.caseRows) {
        QStringList cells;
        for (const std::string& cell : row)
            cells << q(cell);
        lines << cells.join(',');
    }
    return (lines.join('\n') + '\n').toUtf8();
}

// The sweep as the runner would set it up from the same options, checked as it checks them and
// refused with its messages: KeyError for an unknown name, OSError for a file, ValueError else.
Sweep sweepPlan(const SweepRequest& request)
{
    Sweep plan;
    plan.base = planFor(request.flight);
    for (const std::string& v : request.vary) {
        const QString problem = plan.cases.addVary(q(v));
        if (!problem.isEmpty())
            raiseProblem(problem);
    }
    if (!request.cases.empty()) {
        const QString problem = plan.cases.readCasesFile(q(request.cases));
        if (!problem.isEmpty()) {
            if (!QFileInfo(q(request.cases)).isReadable())
                raiseOSError(problem);
            raiseProblem(problem);
        }
    }
    if (!request.caseNames.empty() || !request.caseRows.empty()) {
        QStringList names, origins;
        for (const std::string& name : request.caseNames)
            names << q(name);
        for (const std::string& origin : request.caseOrigins)
            origins << q(origin);
        std::vector<QStringList> rows;
        rows.reserve(request.caseRows.size());
        for (const std::vector<std::string>& row : request.caseRows) {
            QStringList cells;
            for (const std::string& cell : row)
                cells << q(cell);
            rows.push_back(cells);
        }
        const QString problem = plan.cases.addRows(names, rows, origins);
        if (!problem.isEmpty())
            raiseProblem(problem);
    }
    check(checkCaseCount(plan.cases.count(), request.force, {}));
    plan.jobs = usableCores();
    if (!request.jobs.empty())
        check(readJobs(QStringLiteral("jobs"), q(request.jobs), plan.jobs));
    if (!request.shard.empty()) {
        check(readShard(QStringLiteral("shard"), q(request.shard), plan.shard));
        check(checkShardCount(QStringLiteral("shard"), q(request.shard), plan.shard, plan.cases.count()));
    }
    {
        const QString problem = checkPlan(plan.base);
        if (!problem.isEmpty())
            raiseProblem(problem);
    }
    for (const QString& name : plan.cases.names())
        if (!CaseList::isSettable(name))
            throw py::key_error(("vary " + name + ": unknown name").toStdString());
    if (!request.out.empty()) {
        QStringList inputs = plan.base.inputFiles; // never written over by the rows they give
        if (!request.cases.empty())
            inputs << q(request.cases);
        const QString unwritable = fileio::checkOutput(q(request.out), inputs);
        if (!unwritable.isEmpty())
            raiseOSError(
                QStringLiteral("out %1: cannot write: %2").arg(fileio::excerpt(q(request.out)), unwritable));
    }
    // The runner's fingerprint: input files by what they hold; cases as data as the file of them.
    QStringList identity;
    for (const auto& [name, value] : request.identity) {
        identity << q(name);
        if (name == "cases" && request.cases.empty())
            identity << QString::fromLatin1(
                QCryptographicHash::hash(casesText(request), QCryptographicHash::Sha1).toHex());
        else if (name == "cases" || name == "params")
            identity << inputIdentity(q(value));
        else
            identity << q(value);
    }
    plan.fingerprint = sweepFingerprint(identity);
    return plan;
}

// A case's row: case, the varied values, the report's scalars (None when the case did not fly),
// warnings (a list of codes) and error (None when it flew).
py::dict caseRow(const Sweep& plan, long long c, const FlightOutcome& o)
{
    py::dict row;
    row["case"] = c;
    const QStringList& names = plan.cases.names();
    const QStringList values = plan.cases.values(c);
    for (int i = 0; i < names.size(); ++i)
        row[py::str(names[i].toStdString())] = caseValue(values[i]);
    const QJsonObject report = o.report.toJson();
    py::list codes;
    for (const QString& key : reportScalarKeys())
        row[py::str(key.toStdString())] = o.problem.isEmpty() ? toPython(report.value(key)) : py::none();
    for (const FlightWarning& w : o.report.warnings)
        codes.append(warningCode(w.kind));
    row["warnings"] = codes;
    row["error"] = o.problem.isEmpty() ? py::object(py::none()) : py::str(o.problem.toStdString());
    return row;
}

// Runs `work` off the interpreter's lock while this thread keeps an ear on Ctrl-C, which sets
// `stop`; true when it was pressed (the KeyboardInterrupt is then pending).
template <typename Work> bool runListening(std::atomic<int>& stop, Work work)
{
    bool interrupted = false;
    py::gil_scoped_release unlocked;
    std::atomic<bool> done {false};
    std::thread worker([&] {
        work();
        done = true;
    });
    while (!done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!interrupted && interruptedByPython()) {
            interrupted = true;
            stop = 1;
        }
    }
    worker.join();
    return interrupted;
}

// With `out`, the sweep as the runner writes it (a shard with its first line and trailer), put in
// place whole once every row is there; the rows also come back.
py::list sweepToFile(Sweep& plan, const std::string& path)
{
    std::atomic<int> stop {0};
    plan.stop = &stop;
    std::vector<std::pair<long long, FlightOutcome>> flown;
    plan.caseFlown = [&flown](long long c, const FlightOutcome& o) { flown.emplace_back(c, o); };
    std::FILE* scratch = std::tmpfile();
    if (!scratch)
        raiseOSError(QStringLiteral("out %1: no temporary file: %2")
                         .arg(fileio::excerpt(q(path)), QString::fromLocal8Bit(std::strerror(errno))));
    SweepOutcome outcome;
    QString problem;
    const bool interrupted = runListening(stop, [&] {
        outcome = flySweep(plan, scratch);
        if (outcome.kind != SweepOutcome::Done && outcome.kind != SweepOutcome::SomeCasesFailed)
            return;
        QFile written;
        QByteArray bytes;
        if (!written.open(scratch, QIODevice::ReadOnly) || !written.seek(0))
            problem = written.errorString();
        else
            bytes = written.readAll();
        if (problem.isEmpty())
            problem = fileio::writeDocument(q(path), bytes);
    });
    std::fclose(scratch);
    if (interrupted)
        throw py::error_already_set();
    if (outcome.kind == SweepOutcome::OutputFailed)
        raiseOSError(outcome.problems.join('\n'));
    if (!problem.isEmpty())
        raiseOSError(QStringLiteral("out %1: cannot write: %2").arg(fileio::excerpt(q(path)), problem));
    py::list rows;
    for (const auto& [c, o] : flown)
        rows.append(caseRow(plan, c, o));
    return rows;
}

// The sweep's cases (those of its shard, if one is given) flown on `jobs` threads, each exactly as
// `vintorel-sim sweep` flies it; the rows in case order.
py::list sweep(const SweepRequest& request)
{
    Sweep plan = sweepPlan(request);
    if (!request.out.empty())
        return sweepToFile(plan, request.out);

    const long long count = plan.shard.casesOf(plan.cases.count());
    const auto caseAt = [&plan](long long i) { return plan.shard.index + i * plan.shard.count; };
    std::vector<FlightOutcome> outcomes(std::size_t(count > 0 ? count : 0));
    std::atomic<long long> next {0};
    std::atomic<int> stop {0};
    const bool interrupted = runListening(stop, [&] {
        std::vector<std::thread> workers;
        const int threads = std::max(1, int(std::min<long long>(plan.jobs, count)));
        for (int j = 0; j < threads; ++j)
            workers.emplace_back([&] {
                for (long long i; !stop && (i = next++) < count;)
                    outcomes[std::size_t(i)] = flyForReport(casePlan(plan, caseAt(i)), &stop);
            });
        for (std::thread& w : workers)
            w.join();
    });
    if (interrupted)
        throw py::error_already_set();
    py::list rows;
    for (long long i = 0; i < count; ++i)
        rows.append(caseRow(plan, caseAt(i), outcomes[std::size_t(i)]));
    return rows;
}

// The cases a sweep would fly, checked as it checks them: their count, names, and with `withRows`
// each one's values and origin, so that a cluster's workers get the cases a file holds.
py::dict sweepCases(const SweepRequest& request, bool withRows)
{
    const Sweep plan = sweepPlan(request);
    py::dict out;
    const long long count = plan.cases.count();
    out["count"] = count;
    py::list names;
    for (const QString& name : plan.cases.names())
        names.append(name.toStdString());
    out["names"] = names;
    if (withRows) {
        py::list rows, origins;
        for (long long c = 1; c <= count; ++c) {
            py::list cells;
            for (const QString& v : plan.cases.values(c))
                cells.append(v.toStdString());
            rows.append(cells);
            origins.append(plan.cases.origin(c).toStdString());
        }
        out["rows"] = rows;
        out["origins"] = origins;
    }
    return out;
}

// Shards' outputs merged in case order as `vintorel-sim sweep --merge` merges them: the merged CSV
// as text, written to `out` as well when it is given. The runner's messages, a line each.
std::string merge(const std::vector<std::string>& paths, const std::string& out)
{
    QStringList files;
    for (const std::string& path : paths)
        files << q(path);
    if (!out.empty()) {
        const QString unwritable = fileio::checkOutput(q(out), files);
        if (!unwritable.isEmpty())
            raiseOSError(QStringLiteral("out %1: cannot write: %2").arg(fileio::excerpt(q(out)), unwritable));
    }
    std::FILE* scratch = std::tmpfile();
    if (!scratch)
        raiseOSError(
            QStringLiteral("merge: no temporary file: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    SweepOutcome outcome;
    QByteArray bytes;
    QString problem;
    {
        py::gil_scoped_release unlocked;
        outcome = mergeShards(files, scratch);
        QFile merged;
        if (outcome.kind == SweepOutcome::Done || outcome.kind == SweepOutcome::SomeCasesFailed) {
            if (!merged.open(scratch, QIODevice::ReadOnly) || !merged.seek(0))
                problem = merged.errorString();
            else
                bytes = merged.readAll();
            if (problem.isEmpty() && !out.empty())
                problem = fileio::writeDocument(q(out), bytes);
        }
    }
    std::fclose(scratch);
    if (outcome.kind == SweepOutcome::BadInput) {
        const QString text = outcome.problems.join('\n');
        // A shard that cannot be read is the system's refusal; anything else is its content.
        if (outcome.problems.size() == 1 && text.startsWith(QLatin1String("cannot read ")))
            raiseOSError(text);
        throw py::value_error(text.toStdString());
    }
    if (outcome.kind == SweepOutcome::OutputFailed)
        raiseOSError(outcome.problems.join('\n'));
    if (!problem.isEmpty())
        raiseOSError(QStringLiteral("out %1: cannot write: %2").arg(fileio::excerpt(q(out)), problem));
    return bytes.toStdString();
}

std::vector<double> rangeOf(const std::string& what, const std::string& text)
{
    std::vector<double> values;
    const QString problem = envelopeAxis(q(text), values);
    if (!problem.isEmpty())
        throw py::value_error(what + " \"" + text + "\": " + problem.toStdString());
    return values;
}

// The envelope's cells, spans varying fastest, as `vintorel-sim envelope` computes them.
// `firstHeight`, `heightCount` (-1: the rest): only those rows of the grid, for a cluster's batches.
py::list envelope(const std::string& span, const std::string& height, const FlyRequest& request,
    const std::string& field, long long firstHeight, long long heightCount)
{
    const RunPlan plan = planFor(request);
    tether::EnvelopeField shown = tether::EnvelopeField::Power;
    if (!field.empty() && !tether::parseEnvelopeField(q(field), shown))
        throw py::value_error("field \"" + field + "\": not a quantity of the envelope's map");
    const std::vector<double> spans = rangeOf("span", span);
    std::vector<double> heights = rangeOf("height", height);
    if (firstHeight < 0 || firstHeight > (long long)heights.size())
        throw py::value_error("height rows from " + std::to_string(firstHeight) + ": the grid has "
            + std::to_string(heights.size()));
    heights.erase(heights.begin(), heights.begin() + firstHeight);
    if (heightCount >= 0 && heightCount < (long long)heights.size())
        heights.resize(std::size_t(heightCount));
    tether::Envelope grid;
    QString problem;
    bool interrupted = false;
    {
        py::gil_scoped_release unlocked;
        // Ctrl-C starts no position more; the interpreter's KeyboardInterrupt then leaves the call.
        EnvelopeStream stream;
        stream.stop = [&interrupted] { return interrupted = interruptedByPython(); };
        problem = envelopeOf(
            plan, spans, heights, grid, !field.empty() && shown == tether::EnvelopeField::MaxWind, stream);
    }
    if (interrupted)
        throw py::error_already_set();
    if (!problem.isEmpty())
        raiseProblem(problem);
    const QStringList columns = envelopeColumns();
    py::list rows;
    for (const tether::StationPoint& p : grid.points) {
        const std::vector<std::optional<double>> cells = envelopeValues(p, grid.groundContact);
        py::dict row;
        for (int i = 0; i < columns.size(); ++i) {
            const std::optional<double>& v = cells[std::size_t(i)];
            row[py::str(columns[i].toStdString())] = v ? py::object(py::float_(*v)) : py::object(py::none());
        }
        row["feasible"] = p.feasible;
        const char* by = tether::infeasibleBy(p);
        row["infeasibleBy"] = *by ? py::object(py::str(by)) : py::object(py::none());
        if (!field.empty()) {
            double value = 0;
            row["value"] = tether::fieldValue(p, shown, value) ? py::object(py::float_(value))
                                                               : py::object(py::none());
        }
        rows.append(row);
    }
    return rows;
}

// The polar's rows, as `vintorel-sim polar` computes them: None for a trim's value where there is none.
py::list polar(const std::string& speeds, double headingDeg, std::optional<double> span,
    std::optional<double> height, const FlyRequest& request)
{
    const RunPlan plan = planFor(request);
    std::vector<double> values;
    QString problem = polarSpeeds(q(speeds), values);
    if (!problem.isEmpty())
        throw py::value_error("speeds \"" + speeds + "\": " + problem.toStdString());
    if (!std::isfinite(headingDeg) || (span && !(*span >= 0)) || (height && !(*height >= 0)))
        throw py::value_error("heading is a finite angle, span and height are not negative");
    std::vector<PolarPoint> points;
    {
        py::gil_scoped_release unlocked;
        problem = polarOf(plan, values, headingDeg, span, height, points);
    }
    if (!problem.isEmpty())
        raiseProblem(problem);
    const PolarMarks marks = polarMarks(points);
    py::list rows;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PolarPoint& p = points[i];
        py::dict row;
        row["speed"] = p.speed;
        row["feasible"] = p.feasible;
        row["reason"] = p.reason.empty() ? py::object(py::none()) : py::object(py::str(p.reason));
        const std::pair<const char*, double> trim[] = {{"fixedDuty", p.fixedDuty}, {"tiltDuty", p.tiltDuty},
            {"tiltDeg", p.tiltDeg}, {"pitchDeg", p.pitchDeg}, {"yawDeg", p.yawDeg}, {"power", p.powerW},
            {"thrust", p.thrustN}, {"rotorDrag", p.rotorDragN}, {"bodyDrag", p.bodyDragN}};
        for (const auto& [name, v] : trim)
            row[name] = p.trimmed ? py::object(py::float_(v)) : py::object(py::none());
        const bool cable = p.cableKnown;
        row["cableHorizForce"] = cable ? py::object(py::float_(p.cableHorizN)) : py::object(py::none());
        row["cableVertForce"] = cable ? py::object(py::float_(p.cableVertN)) : py::object(py::none());
        row["bestEndurance"] = marks.bestEndurance == i;
        row["bestRange"] = marks.bestRange == i;
        row["largest"] = marks.largest == i;
        rows.append(row);
    }
    return rows;
}

} // namespace

PYBIND11_MODULE(_core, m)
{
    m.doc() = "The simulation core behind the vintorel package.";
    py::class_<FlyRequest>(m, "FlyRequest")
        .def(py::init<>())
        .def_readwrite("rate", &FlyRequest::rate)
        .def_readwrite("ticks", &FlyRequest::ticks)
        .def_readwrite("seconds", &FlyRequest::seconds)
        .def_readwrite("params", &FlyRequest::params)
        .def_readwrite("raw", &FlyRequest::raw)
        .def_readwrite("at", &FlyRequest::at)
        .def_readwrite("until", &FlyRequest::until)
        .def_readwrite("stats_from", &FlyRequest::statsFrom)
        .def_readwrite("every", &FlyRequest::every)
        .def_readwrite("columns", &FlyRequest::columns);
    py::class_<SweepRequest>(m, "SweepRequest")
        .def(py::init<>())
        .def_readwrite("flight", &SweepRequest::flight)
        .def_readwrite("vary", &SweepRequest::vary)
        .def_readwrite("cases", &SweepRequest::cases)
        .def_readwrite("case_names", &SweepRequest::caseNames)
        .def_readwrite("case_rows", &SweepRequest::caseRows)
        .def_readwrite("case_origins", &SweepRequest::caseOrigins)
        .def_readwrite("jobs", &SweepRequest::jobs)
        .def_readwrite("force", &SweepRequest::force)
        .def_readwrite("shard", &SweepRequest::shard)
        .def_readwrite("out", &SweepRequest::out)
        .def_readwrite("identity", &SweepRequest::identity);
    m.def("sweep", &sweep, "Flies a sweep (or one shard of it); returns its rows in case order.");
    m.def("sweep_cases", &sweepCases, "Checks a sweep and returns its cases.");
    m.def("merge", &merge, "Merges shard outputs; returns the merged CSV.");
    m.def("polar", &polar, "Trims the craft in steady level flight at FROM:TO:STEP airspeeds.",
        py::arg("speeds"), py::arg("heading"), py::arg("span"), py::arg("height"), py::arg("request"));
    m.def("envelope", &envelope, "Computes the tether envelope over FROM:TO:STEP spans and heights.",
        py::arg("span"), py::arg("height"), py::arg("request"), py::arg("field"), py::arg("first_height") = 0,
        py::arg("height_count") = -1);
    m.def(
        "axis", [](const std::string& what, const std::string& text) { return rangeOf(what, text); },
        "The values of an envelope's axis FROM:TO:STEP.");
    m.def("inputs", &inputs, "The catalogue of inputs.");
    m.def("columns", &columns, "Every column with its units.");
    m.def("fit_motor", &fitMotor, "Fits a thrust-stand file.");
    m.def("fly", &fly, "Flies a request; returns (report, rows, column names, row times in s).");
    m.def(
        "warning_codes",
        [] {
            std::vector<std::string> codes;
            for (const QString& code : warningCodes())
                codes.push_back(code.toStdString());
            return codes;
        },
        "Every warning code, in the report's table order.");
}
