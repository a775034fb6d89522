#include "sweep.h"

#include "assessedflight.h"
#include "cases.h"
#include "complaint.h"
#include "flightoptions.h"
#include "output.h"
#include "plan.h"

#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtConcurrent>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <deque>
#include <memory>

namespace {

using runner::badInput;
using runner::outputFailed;
constexpr int succeeded = 0;
constexpr int someCasesFailed = 3;

// The signal that asked the sweep to stop, 0 while none has. Lock-free, so a handler may set it.
std::atomic<int> stopRequested {0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void requestStop(int signal)
{
    stopRequested = signal;
}

int complain(const QString& problem, int status)
{
    return runner::complain("sweep", problem, status);
}

bool write(std::FILE* out, const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

// The cores this process may run on (a batch system may give it fewer than the machine has).
int usableCores()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, QThread::idealThreadCount());
}

// A CSV cell: quoted when it holds a comma or a quote; a row never spans lines.
std::string csvCell(QString text)
{
    text.replace('\n', ' ').replace('\r', ' ');
    if (!text.contains(',') && !text.contains('"'))
        return text.toStdString();
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return '"' + text.toStdString() + '"';
}

// Case c of a sweep in N shards belongs to shard ((c − 1) mod N) + 1: round robin, so shards of
// a sweep whose cases grow longer along an axis take about the same time.
struct Shard {
    long long index = 1; // K, 1 … count
    long long count = 1; // N
    bool given = false;

    long long casesOf(long long total) const { return total >= index ? (total - index) / count + 1 : 0; }
};

QString parseShard(const QString& text, Shard& out)
{
    const QStringList parts = text.split('/');
    bool okIndex = false;
    bool okCount = false;
    if (parts.size() == 2) {
        out.index = parts[0].trimmed().toLongLong(&okIndex);
        out.count = parts[1].trimmed().toLongLong(&okCount);
    }
    if (!okIndex || !okCount || out.count < 1 || out.index < 1 || out.index > out.count)
        return QStringLiteral("--shard %1: expected K/N with 1 ≤ K ≤ N").arg(text);
    out.given = true;
    return {};
}

// The first line of a shard's output, which lets --merge check that it has every case once.
QString shardLine(const Shard& shard, long long total, const QString& fingerprint)
{
    return QStringLiteral("# vintorel-sim sweep shard %1/%2 of %3 cases, sweep %4")
        .arg(shard.index)
        .arg(shard.count)
        .arg(total)
        .arg(fingerprint);
}

// ---- One case ------------------------------------------------------------------------------

struct CaseRow {
    std::string text; // the whole row with its newline
    bool failed = false;
    // For --plot: the last varied value, the figure, and the other varied values.
    bool plotted = false;
    double x = 0;
    double y = 0;
    QString curve;
};

struct Sweep {
    RunPlan base;
    CaseList cases;
    Shard shard;
    int jobs = 1;
    bool progress = false;
    QString fingerprint;
    QString plotPath; // empty: no plot
    QString plotY;    // the report's key the plot draws
};

// A scalar of the report as a cell: numbers as the CSV runner writes them, absent ones empty.
void appendCell(std::string& out, const QJsonValue& value)
{
    out += ',';
    switch (value.type()) {
    case QJsonValue::Double:
        appendNumber(out, value.toDouble());
        break;
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        break;
    case QJsonValue::String:
        out += csvCell(value.toString());
        break;
    default:
        break;
    }
}

// Flies case c to its end, exactly as a single run of the same settings would.
CaseRow flyCase(const Sweep& sweep, long long c)
{
    RunPlan plan = sweep.base;
    const QStringList values = sweep.cases.values(c);
    const QStringList& names = sweep.cases.names();
    for (int i = 0; i < names.size(); ++i)
        plan.settings.push_back({names[i], values[i], false, sweep.cases.origin(c)});

    CaseRow row;
    row.text = std::to_string(c);
    for (const QString& v : values)
        row.text += ',' + csvCell(v);
    const FlightOutcome outcome = flyForReport(plan);
    row.failed = !outcome.problem.isEmpty();
    if (row.failed) {
        row.text += std::string(std::size_t(reportScalarKeys().size()) + 1, ','); // no figures, no warnings
    } else {
        const QJsonObject report = outcome.report.toJson();
        for (const QString& key : reportScalarKeys())
            appendCell(row.text, report.value(key));
        QStringList codes;
        for (const FlightWarning& w : outcome.report.warnings)
            codes << QString::fromLatin1(warningCode(w.kind));
        row.text += ',' + csvCell(codes.join(';'));
        const QJsonValue y = report.value(sweep.plotY);
        if (!sweep.plotPath.isEmpty() && y.isDouble()) {
            row.x = values.last().toDouble(&row.plotted);
            row.y = y.toDouble();
            QStringList others;
            for (int i = 0; i + 1 < names.size(); ++i)
                others << names[i] + '=' + values[i];
            row.curve = others.join(QStringLiteral(", "));
        }
    }
    row.text += ',' + csvCell(outcome.problem) + '\n';
    return row;
}

// ---- Progress ------------------------------------------------------------------------------

// "sweep: 37 of 240 cases, 00:01:12 left" on standard error, at most ten times a second, erased
// at the end.
class Progress {
public:
    Progress(bool shown, long long total)
        : shown(shown)
        , total(total)
    {
        clock.start();
    }

    void update(long long done)
    {
        if (!shown || (lastDrawnMs >= 0 && clock.elapsed() - lastDrawnMs < 100 && done < total))
            return;
        lastDrawnMs = clock.elapsed();
        QString line = QStringLiteral("sweep: %1 of %2 cases").arg(done).arg(total);
        if (done > 0) {
            const long long left
                = (long long)(double(clock.elapsed()) / double(done) * double(total - done) / 1000);
            line += QStringLiteral(", %1:%2:%3 left")
                        .arg(left / 3600, 2, 10, QChar('0'))
                        .arg(left / 60 % 60, 2, 10, QChar('0'))
                        .arg(left % 60, 2, 10, QChar('0'));
        }
        draw(line);
    }

    void erase()
    {
        if (shown && width > 0)
            draw({});
    }

private:
    void draw(const QString& line)
    {
        const QByteArray text = line.toUtf8();
        std::fprintf(stderr, "\r%-*s\r%s", width, "", text.constData());
        std::fflush(stderr);
        width = int(line.size());
    }

    bool shown;
    long long total;
    QElapsedTimer clock;
    qint64 lastDrawnMs = -1;
    int width = 0;
};

// ---- The sweep -----------------------------------------------------------------------------

int runCases(const Sweep& sweep, std::FILE* out, SweepPlotter plotter)
{
    const long long total = sweep.cases.count();
    std::string head;
    if (sweep.shard.given)
        head += shardLine(sweep.shard, total, sweep.fingerprint).toStdString() + '\n';
    head += "case";
    for (const QString& name : sweep.cases.names())
        head += ',' + csvCell(name);
    for (const QString& key : reportScalarKeys())
        head += ',' + key.toStdString();
    head += ",warnings,error\n";
    if (!write(out, head))
        return complain(QStringLiteral("cannot write to standard output"), outputFailed);

    // Ctrl-C, or a batch system's end of the job: no row after the ones written; the cases under
    // way run to their end unwritten.
    stopRequested = 0;
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);

    QThreadPool pool;
    pool.setMaxThreadCount(sweep.jobs);
    // A few cases per thread in flight keep every core busy while the rows leave in case order;
    // memory holds only these, however many cases there are.
    const std::size_t ahead = std::size_t(sweep.jobs) * 4;
    std::deque<QFuture<CaseRow>> running;
    long long next = sweep.shard.index;
    long long done = 0;
    bool anyFailed = false;
    SweepCurves curves {sweep.plotPath, sweep.cases.names().last(), sweep.plotY, {}, {}}; // a point a case
    bool writing = true;
    Progress progress(sweep.progress, sweep.shard.casesOf(total));
    progress.update(0);
    while (writing && !stopRequested) {
        while (running.size() < ahead && next <= total) {
            const long long c = next;
            next += sweep.shard.count;
            running.push_back(QtConcurrent::run(
                &pool, [&sweep, c] { return stopRequested ? CaseRow {} : flyCase(sweep, c); }));
        }
        if (running.empty())
            break;
        const CaseRow row = running.front().result();
        running.pop_front();
        if (stopRequested)
            break;
        writing = write(out, row.text);
        anyFailed = anyFailed || row.failed;
        if (row.plotted) {
            int index = curves.labels.indexOf(row.curve);
            if (index < 0) {
                index = curves.labels.size();
                curves.labels << row.curve;
                curves.xy.emplace_back();
            }
            curves.xy[std::size_t(index)].emplace_back(row.x, row.y);
        }
        progress.update(++done);
    }
    pool.waitForDone();
    progress.erase();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (!writing)
        return complain(QStringLiteral("cannot write to standard output"), outputFailed);
    if (stopRequested)
        return 128 + stopRequested;
    if (!sweep.plotPath.isEmpty()) {
        if (curves.labels.size() == 1 && curves.labels.first().isEmpty())
            curves.labels.first() = sweep.plotY;
        const QString problem = plotter(curves);
        if (!problem.isEmpty())
            return complain(problem, outputFailed);
    }
    return anyFailed ? someCasesFailed : succeeded;
}

// ---- Merging shard outputs -----------------------------------------------------------------

// "3, 7, 11" or "3, 7, 11, … (60 in all)".
QString caseNumbers(const std::vector<long long>& cases)
{
    QStringList shown;
    for (std::size_t i = 0; i < cases.size() && i < 10; ++i)
        shown << QString::number(cases[i]);
    QString text = shown.join(QStringLiteral(", "));
    if (cases.size() > 10)
        text += QStringLiteral(", … (%1 in all)").arg(cases.size());
    return text;
}

struct ShardFile {
    QString path;
    Shard shard;
    long long total = 0;
    QString fingerprint;
    QByteArray header;
    std::vector<long long> cases;
    std::unique_ptr<QFile> file;
};

// Reads a shard output's first lines and its case numbers; an empty string or the problem.
QString scanShard(ShardFile& s)
{
    QFile file(s.path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1: %2").arg(s.path, file.errorString());
    static const QRegularExpression first(
        QStringLiteral("^# vintorel-sim sweep shard (\\d+)/(\\d+) of (\\d+) cases, sweep ([0-9a-f]+)\n$"));
    const QRegularExpressionMatch m = first.match(QString::fromUtf8(file.readLine()));
    if (!m.hasMatch())
        return QStringLiteral("%1:1: not the output of a sweep --shard").arg(s.path);
    s.shard.index = m.captured(1).toLongLong();
    s.shard.count = m.captured(2).toLongLong();
    s.shard.given = true;
    s.total = m.captured(3).toLongLong();
    s.fingerprint = m.captured(4);
    if (s.shard.count < 1 || s.shard.index < 1 || s.shard.index > s.shard.count)
        return QStringLiteral("%1:1: no such shard").arg(s.path);
    s.header = file.readLine();
    if (!s.header.startsWith("case,") || !s.header.endsWith('\n'))
        return QStringLiteral("%1:2: expected the header of a sweep").arg(s.path);
    int lineNumber = 2;
    while (!file.atEnd()) {
        const QByteArray row = file.readLine();
        ++lineNumber;
        const QString where = QStringLiteral("%1:%2: ").arg(s.path).arg(lineNumber);
        if (!row.endsWith('\n'))
            return where + QStringLiteral("a row cut short");
        bool ok = false;
        const long long c = row.left(row.indexOf(',')).toLongLong(&ok);
        if (!ok || c < 1 || c > s.total || (c - 1) % s.shard.count != s.shard.index - 1)
            return where + QStringLiteral("not a case of shard %1/%2").arg(s.shard.index).arg(s.shard.count);
        if (!s.cases.empty() && c <= s.cases.back())
            return where + QStringLiteral("case %1 out of order").arg(c);
        s.cases.push_back(c);
    }
    return {};
}

int merge(const QStringList& paths, std::FILE* sink)
{
    if (paths.isEmpty())
        return complain(QStringLiteral("--merge: give the shard outputs"), badInput);
    std::vector<ShardFile> files(std::size_t(paths.size()));
    for (int i = 0; i < paths.size(); ++i) {
        files[std::size_t(i)].path = paths[i];
        const QString problem = scanShard(files[std::size_t(i)]);
        if (!problem.isEmpty())
            return complain(problem, badInput);
    }
    const ShardFile& one = files.front();
    for (const ShardFile& f : files) {
        if (f.shard.count != one.shard.count || f.total != one.total || f.fingerprint != one.fingerprint
            || f.header != one.header)
            return complain(
                QStringLiteral("%1 and %2 are shards of different sweeps").arg(one.path, f.path), badInput);
    }

    // Every case exactly once: per shard, the cases of its files against the cases it should have.
    QStringList problems;
    std::vector<ShardFile*> ofShard(std::size_t(one.shard.count), nullptr);
    for (long long k = 1; k <= one.shard.count; ++k) {
        std::vector<long long> present;
        QStringList given;
        for (ShardFile& f : files) {
            if (f.shard.index != k)
                continue;
            present.insert(present.end(), f.cases.begin(), f.cases.end());
            given << f.path;
            ofShard[std::size_t(k - 1)] = &f;
        }
        std::sort(present.begin(), present.end());
        std::vector<long long> twice;
        for (std::size_t i = 1; i < present.size(); ++i)
            if (present[i] == present[i - 1] && (twice.empty() || twice.back() != present[i]))
                twice.push_back(present[i]);
        present.erase(std::unique(present.begin(), present.end()), present.end());
        std::vector<long long> missing;
        auto p = present.begin();
        for (long long c = k; c <= one.total; c += one.shard.count) {
            if (p != present.end() && *p == c)
                ++p;
            else
                missing.push_back(c);
        }
        if (!twice.empty())
            problems << QStringLiteral("cases %1 appear more than once (shard %2/%3 in %4)")
                            .arg(caseNumbers(twice))
                            .arg(k)
                            .arg(one.shard.count)
                            .arg(given.join(QStringLiteral(", ")));
        if (!missing.empty())
            problems << QStringLiteral("missing cases %1 (shard %2/%3%4)")
                            .arg(caseNumbers(missing))
                            .arg(k)
                            .arg(one.shard.count)
                            .arg(given.isEmpty() ? QStringLiteral(": no file given")
                                                 : QStringLiteral(" in ") + given.join(QStringLiteral(", ")));
    }
    if (!problems.isEmpty()) {
        for (const QString& problem : problems)
            complain(QStringLiteral("--merge: ") + problem, badInput);
        return badInput;
    }

    // Every shard is open at once while the rows interleave; a sweep of many shards needs more
    // open files than the usual soft limit.
    rlimit files_limit {};
    if (getrlimit(RLIMIT_NOFILE, &files_limit) == 0 && files_limit.rlim_cur < files_limit.rlim_max) {
        files_limit.rlim_cur = files_limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files_limit);
    }
    for (ShardFile* f : ofShard) {
        if (!f)
            continue; // a shard without cases
        f->file = std::make_unique<QFile>(f->path);
        if (!f->file->open(QIODevice::ReadOnly))
            return complain(
                QStringLiteral("cannot read %1: %2").arg(f->path, f->file->errorString()), badInput);
        f->file->readLine();
        f->file->readLine();
    }
    if (!write(sink, one.header.toStdString()))
        return complain(QStringLiteral("cannot write to standard output"), outputFailed);
    bool anyFailed = false;
    std::string out;
    for (long long c = 1; c <= one.total; ++c) {
        const QByteArray row = ofShard[std::size_t((c - 1) % one.shard.count)]->file->readLine();
        // The error is the last cell: a row that ran ends with its comma.
        anyFailed = anyFailed || !row.endsWith(",\n");
        out.append(row.constData(), std::size_t(row.size()));
        if (out.size() > (1 << 16)) {
            if (!write(sink, out))
                return complain(QStringLiteral("cannot write to standard output"), outputFailed);
            out.clear();
        }
    }
    if (!write(sink, out))
        return complain(QStringLiteral("cannot write to standard output"), outputFailed);
    return anyFailed ? someCasesFailed : succeeded;
}

} // namespace

int runSweep(const QStringList& arguments, std::FILE* out, SweepPlotter plotter)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Flies many independent cases, each as a single run of the same settings would fly it, and\n"
        "writes one CSV row per case to standard output, in case order: case (numbered from 1), the\n"
        "varied values, the flight report's figures, warnings (codes joined by ';') and error (empty\n"
        "when the case ran).\n"
        "The cases of several --vary are their cross product: the first --vary changes slowest, the\n"
        "last fastest. A range FROM:TO:STEP gives FROM + i·STEP up to TO, rounded to the decimals\n"
        "written; a list may mix values and ranges (payloadMass=0.0001,1:12:1).\n"
        "--shard K/N flies cases K, K + N, K + 2N, …; --merge puts the outputs of shards 1 … N back\n"
        "into case order, equal byte for byte to the sweep without --shard.\n"
        "Exit status: 0 every case ran; 3 some rows have an error; 2 bad input (one line on standard\n"
        "error, no rows); 1 the output could not be written; 130 after Ctrl-C (the rows written so\n"
        "far are whole)."));
    const QCommandLineOption help = parser.addHelpOption();
    // The options of a single flight, passed on to its parser unchanged.
    const QStringList flightOptions {QStringLiteral("rate"), QStringLiteral("ticks"),
        QStringLiteral("seconds"), QStringLiteral("until"), QStringLiteral("params"), QStringLiteral("set"),
        QStringLiteral("raw"), QStringLiteral("at")};
    parser.addOptions({
        {"rate", "Physics rate of every case (default 50).", "HZ"},
        {"ticks", "Fly each case N ticks.", "N"},
        {"seconds", "Fly each case S seconds of simulated time (default 10).", "S"},
        {"until", "End a case at the first condition that holds (repeatable).", "CONDITION"},
        {"params", "Read NAME = VALUE lines, as --set, for every case.", "FILE"},
        {"set", "Set a member for every case, as a single run does.", "NAME=VALUE"},
        {"raw", "Store a member's value as is, for every case.", "NAME=VALUE"},
        {"at", "Apply NAME=VALUE from simulated time SECONDS on, in every case.", "SECONDS:NAME=VALUE"},
        {"vary", "Vary a member: V1,V2,… or FROM:TO:STEP, or both (repeatable; set after --set).",
            "NAME=VALUES"},
        {"cases", "Read the cases from a CSV file: a header of names, one case a row.", "FILE"},
        {"jobs", "Fly N cases at a time (default: the cores this process may use).", "N"},
        {"shard", "Fly only shard K of N (cases K, K + N, …), for --merge.", "K/N"},
        {"merge", "Merge the shard outputs given as arguments, in case order."},
        {"progress", "Show the progress on standard error even when it is no terminal."},
        {"plot",
            "Draw a report figure against the last varied member into FILE (.png or .svg), one "
            "curve per combination of the others.",
            "FILE"},
        {"plot-y", "The report's figure --plot draws (default enduranceS).", "KEY"},
    });
    QStringList rest = arguments;
    rest.removeAt(1); // "sweep"
    if (!parser.parse(rest))
        return complain(parser.errorText(), badInput);
    if (parser.isSet(help))
        return std::fputs(qUtf8Printable(parser.helpText()), out) < 0 ? outputFailed : succeeded;

    if (parser.isSet(QStringLiteral("merge"))) {
        for (const QString& name : parser.optionNames())
            if (name != QLatin1String("merge"))
                return complain(QStringLiteral("--merge takes only the shard outputs"), badInput);
        return merge(parser.positionalArguments(), out);
    }
    if (!parser.positionalArguments().isEmpty())
        return complain(
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()), badInput);

    Sweep sweep;
    // The flight options in their command-line order, so --set and --raw keep theirs; the same
    // list, less what only decides where and how fast cases run, names the sweep for --merge.
    QStringList flight {arguments.first()};
    QStringList identity;
    QHash<QString, int> taken;
    const QStringList notRows {QStringLiteral("jobs"), QStringLiteral("shard"), QStringLiteral("progress"),
        QStringLiteral("plot"), QStringLiteral("plot-y")};
    for (const QString& name : parser.optionNames()) {
        const QString value = parser.values(name).value(taken[name]++);
        if (flightOptions.contains(name))
            flight << "--" + name << value;
        if (!notRows.contains(name))
            identity << name << value;
    }
    const ParseOutcome outcome = parseCommandLine(flight, sweep.base);
    if (outcome.action != ParseOutcome::Run)
        return complain(outcome.message, badInput);

    for (const QString& vary : parser.values(QStringLiteral("vary"))) {
        const QString problem = sweep.cases.addVary(vary);
        if (!problem.isEmpty())
            return complain(problem, badInput);
    }
    if (parser.isSet(QStringLiteral("cases"))) {
        const QStringList files = parser.values(QStringLiteral("cases"));
        QString problem = files.size() > 1 ? QStringLiteral("--cases comes once") : QString();
        if (problem.isEmpty())
            problem = sweep.cases.readCasesFile(files.first());
        if (!problem.isEmpty())
            return complain(problem, badInput);
    }
    if (sweep.cases.count() == 0)
        return complain(QStringLiteral("give the cases with --vary or --cases"), badInput);

    sweep.jobs = usableCores();
    if (parser.isSet(QStringLiteral("jobs"))) {
        bool ok = false;
        sweep.jobs = parser.value(QStringLiteral("jobs")).trimmed().toInt(&ok);
        if (!ok || sweep.jobs < 1)
            return complain(QStringLiteral("--jobs \"%1\": expected a whole number of 1 or more")
                                .arg(parser.value("jobs")),
                badInput);
    }
    if (parser.isSet(QStringLiteral("shard"))) {
        const QString problem = parseShard(parser.value(QStringLiteral("shard")), sweep.shard);
        if (!problem.isEmpty())
            return complain(problem, badInput);
    }
    sweep.progress = parser.isSet(QStringLiteral("progress")) || isatty(STDERR_FILENO);
    if (parser.isSet(QStringLiteral("plot"))) {
        sweep.plotPath = parser.value(QStringLiteral("plot"));
        sweep.plotY = parser.isSet(QStringLiteral("plot-y")) ? parser.value(QStringLiteral("plot-y"))
                                                             : QStringLiteral("enduranceS");
        const QString suffix = QFileInfo(sweep.plotPath).suffix().toLower();
        if (!plotter)
            return complain(QStringLiteral("--plot: this program draws no plots"), badInput);
        if (suffix != QLatin1String("png") && suffix != QLatin1String("svg"))
            return complain(
                QStringLiteral("--plot %1: the plot is written as .png or .svg").arg(sweep.plotPath),
                badInput);
        if (!reportScalarKeys().contains(sweep.plotY))
            return complain(
                QStringLiteral("--plot-y \"%1\": not a figure of the report").arg(sweep.plotY), badInput);
    }
    sweep.fingerprint = QString::fromLatin1(
        QCryptographicHash::hash(identity.join(QChar(0)).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(12));

    // The settings every case shares are checked once, before the first row, as a single run does.
    const QString problem = checkPlan(sweep.base);
    if (!problem.isEmpty())
        return complain(problem, badInput);
    return runCases(sweep, out, plotter);
}
