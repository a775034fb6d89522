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
#include "sweep.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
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
    const QJsonObject json = report.toJson();
    py::dict d;
    for (const QString& key : reportScalarKeys())
        d[py::str(key.toStdString())] = toPython(json.value(key));
    d["warnings"] = toPython(json.value(QStringLiteral("warnings")));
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
};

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
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // The array takes the column's buffer over rather than a copy of it.
        auto* column = new std::vector<double>(std::move(rows.values[i]));
        const py::capsule owner(column, [](void* p) { delete static_cast<std::vector<double>*>(p); });
        arrays[py::str(rows.names[i])]
            = py::array_t<double>(py::ssize_t(column->size()), column->data(), owner);
    }
    return py::make_tuple(reportDict(report), arrays, rows.names);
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
    std::vector<std::string> vary; // "NAME=V1,V2,…", as --vary takes it
    std::string cases;             // a cases file; empty: none
    std::string jobs;              // --jobs; empty: every core this process may use
    bool force = false;            // --force: more than casesWithoutForce cases
};

// The sweep's cases flown on `jobs` threads, each exactly as `vintorel-sim sweep` flies it; the rows
// in case order: case, the varied values, the report's scalars, warnings and error.
py::list sweep(const SweepRequest& request)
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
            if (!QFileInfo(q(request.cases)).isReadable()) {
                PyErr_SetString(PyExc_OSError, problem.toUtf8().constData());
                throw py::error_already_set();
            }
            raiseProblem(problem);
        }
    }
    check(checkCaseCount(plan.cases.count(), request.force, {}));
    int jobs = usableCores();
    if (!request.jobs.empty())
        check(readJobs(QStringLiteral("jobs"), q(request.jobs), jobs));
    {
        const QString problem = checkPlan(plan.base);
        if (!problem.isEmpty())
            raiseProblem(problem);
    }
    for (const QString& name : plan.cases.names())
        if (!CaseList::isSettable(name))
            throw py::key_error(("vary " + name + ": unknown name").toStdString());

    const long long count = plan.cases.count();
    std::vector<FlightOutcome> outcomes(std::size_t(count > 0 ? count : 0));
    std::atomic<long long> next {1};
    std::atomic<int> stop {0};
    bool interrupted = false;
    {
        py::gil_scoped_release unlocked;
        std::vector<std::thread> workers;
        // The count of threads is fixed before the first starts: each one counts itself out as it ends.
        const int threads = std::max(1, int(std::min<long long>(jobs, count)));
        std::atomic<int> working {threads};
        for (int j = 0; j < threads; ++j)
            workers.emplace_back([&] {
                for (long long c; !stop && (c = next++) <= count;)
                    outcomes[std::size_t(c - 1)] = flyForReport(casePlan(plan, c), &stop);
                --working;
            });
        // The calling thread keeps an ear on Ctrl-C while the cases fly.
        while (working > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!interrupted && interruptedByPython()) {
                interrupted = true;
                stop = 1;
            }
        }
        for (std::thread& w : workers)
            w.join();
    }
    if (interrupted)
        throw py::error_already_set();

    py::list rows;
    const QStringList& names = plan.cases.names();
    for (long long c = 1; c <= count; ++c) {
        const FlightOutcome& o = outcomes[std::size_t(c - 1)];
        py::dict row;
        row["case"] = c;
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
        rows.append(row);
    }
    return rows;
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
py::list envelope(
    const std::string& span, const std::string& height, const FlyRequest& request, const std::string& field)
{
    const RunPlan plan = planFor(request);
    tether::EnvelopeField shown = tether::EnvelopeField::Power;
    if (!field.empty() && !tether::parseEnvelopeField(q(field), shown))
        throw py::value_error("field \"" + field + "\": not a quantity of the envelope's map");
    const std::vector<double> spans = rangeOf("span", span);
    const std::vector<double> heights = rangeOf("height", height);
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
        .def_readwrite("jobs", &SweepRequest::jobs)
        .def_readwrite("force", &SweepRequest::force);
    m.def("sweep", &sweep, "Flies a sweep; returns its rows in case order.");
    m.def("envelope", &envelope, "Computes the tether envelope over FROM:TO:STEP spans and heights.");
    m.def("inputs", &inputs, "The catalogue of inputs.");
    m.def("fit_motor", &fitMotor, "Fits a thrust-stand file.");
    m.def("fly", &fly, "Flies a request; returns (report, rows, column names).");
}
