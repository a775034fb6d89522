#include "sweep.h"

#include "assessedflight.h"
#include "cases.h"
#include "output.h"
#include "plan.h"
#include "safefile.h"

#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtConcurrent>

#include <sys/resource.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <memory>

namespace {

bool write(std::FILE* out, const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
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
    const RunPlan plan = casePlan(sweep, c);
    const QStringList values = sweep.cases.values(c);
    const QStringList& names = sweep.cases.names();

    CaseRow row;
    row.text = std::to_string(c);
    for (const QString& v : values)
        row.text += ',' + csvCell(v);
    const FlightOutcome outcome = flyForReport(plan, sweep.stop); // a stopped case is not written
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
        if (!sweep.plotY.isEmpty() && y.isDouble()) {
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

// ---- The sweep -----------------------------------------------------------------------------

bool stopping(const Sweep& sweep)
{
    return sweep.stop && *sweep.stop != 0;
}

SweepOutcome badInput(const QString& problem)
{
    return {SweepOutcome::BadInput, {problem}, {}};
}

SweepOutcome outputFailure()
{
    return {SweepOutcome::OutputFailed, {QStringLiteral("cannot write to standard output")}, {}};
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
    const QString irregular = fileio::checkInput(s.path);
    if (!irregular.isEmpty())
        return QStringLiteral("cannot read %1: %2").arg(fileio::excerpt(s.path), irregular);
    QFile file(s.path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1: %2").arg(fileio::excerpt(s.path), file.errorString());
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

} // namespace

int usableCores()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, QThread::idealThreadCount());
}

RunPlan casePlan(const Sweep& sweep, long long c)
{
    RunPlan plan = sweep.base;
    const QStringList values = sweep.cases.values(c);
    const QStringList& names = sweep.cases.names();
    for (int i = 0; i < names.size(); ++i)
        plan.settings.push_back({names[i], values[i], false, sweep.cases.origin(c)});
    return plan;
}

SweepOutcome flySweep(const Sweep& sweep, std::FILE* out)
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
        return outputFailure();

    QThreadPool pool;
    pool.setMaxThreadCount(sweep.jobs);
    // A few cases per thread in flight keep every core busy while the rows leave in case order;
    // memory holds only these, however many cases there are.
    const std::size_t ahead = std::size_t(sweep.jobs) * 4;
    std::deque<QFuture<CaseRow>> running;
    long long next = sweep.shard.index;
    long long done = 0;
    const long long rows = sweep.shard.casesOf(total);
    bool anyFailed = false;
    SweepOutcome outcome;
    SweepCurves& curves = outcome.curves; // a point a case
    curves.xName = sweep.cases.names().last();
    curves.yName = sweep.plotY;
    bool writing = true;
    if (sweep.progress)
        sweep.progress(0, rows);
    // A stop asked for (Ctrl-C, or a batch system's end of the job) writes no row after the ones
    // written; the cases under way run to their end unwritten.
    while (writing && !stopping(sweep)) {
        while (running.size() < ahead && next <= total) {
            const long long c = next;
            next += sweep.shard.count;
            running.push_back(QtConcurrent::run(
                &pool, [&sweep, c] { return stopping(sweep) ? CaseRow {} : flyCase(sweep, c); }));
        }
        if (running.empty())
            break;
        const CaseRow row = running.front().result();
        running.pop_front();
        if (stopping(sweep))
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
        if (sweep.progress)
            sweep.progress(++done, rows);
    }
    pool.waitForDone();
    if (!writing)
        return outputFailure();
    if (stopping(sweep)) {
        outcome.kind = SweepOutcome::Stopped;
        return outcome;
    }
    if (curves.labels.size() == 1 && curves.labels.first().isEmpty())
        curves.labels.first() = sweep.plotY;
    outcome.kind = anyFailed ? SweepOutcome::SomeCasesFailed : SweepOutcome::Done;
    return outcome;
}

SweepOutcome mergeShards(const QStringList& paths, std::FILE* sink)
{
    if (paths.isEmpty())
        return badInput(QStringLiteral("--merge: give the shard outputs"));
    std::vector<ShardFile> files(std::size_t(paths.size()));
    for (int i = 0; i < paths.size(); ++i) {
        files[std::size_t(i)].path = paths[i];
        const QString problem = scanShard(files[std::size_t(i)]);
        if (!problem.isEmpty())
            return badInput(problem);
    }
    const ShardFile& one = files.front();
    for (const ShardFile& f : files) {
        if (f.shard.count != one.shard.count || f.total != one.total || f.fingerprint != one.fingerprint
            || f.header != one.header)
            return badInput(QStringLiteral("%1 and %2 are shards of different sweeps").arg(one.path, f.path));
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
        for (QString& problem : problems)
            problem.prepend(QStringLiteral("--merge: "));
        return {SweepOutcome::BadInput, problems, {}};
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
            return badInput(QStringLiteral("cannot read %1: %2").arg(f->path, f->file->errorString()));
        f->file->readLine();
        f->file->readLine();
    }
    if (!write(sink, one.header.toStdString()))
        return outputFailure();
    bool anyFailed = false;
    std::string out;
    for (long long c = 1; c <= one.total; ++c) {
        const QByteArray row = ofShard[std::size_t((c - 1) % one.shard.count)]->file->readLine();
        // The error is the last cell: a row that ran ends with its comma.
        anyFailed = anyFailed || !row.endsWith(",\n");
        out.append(row.constData(), std::size_t(row.size()));
        if (out.size() > (1 << 16)) {
            if (!write(sink, out))
                return outputFailure();
            out.clear();
        }
    }
    if (!write(sink, out))
        return outputFailure();
    return {anyFailed ? SweepOutcome::SomeCasesFailed : SweepOutcome::Done, {}, {}};
}
