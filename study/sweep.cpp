#include "sweep.h"

#include "assessedflight.h"
#include "cases.h"
#include "output.h"
#include "plan.h"
#include "safefile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonValue>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtConcurrent>

#include <sys/resource.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>

namespace {

// Rows go out in blocks of whole rows, one system call each, so that whatever ends the program
// (a signal, kill -9, a batch system's time limit) the output ends with a whole row.
bool write(std::FILE* out, const std::string& text)
{
    return std::fflush(out) == 0 && fileio::writeRows(fileno(out), text);
}

// A line of a shard file read back with "\r\n" as "\n".
QByteArray withoutCarriageReturn(QByteArray line)
{
    if (line.endsWith("\r\n"))
        line.remove(line.size() - 2, 1);
    return line;
}

// A CSV cell: quoted when it holds a comma or a quote; control characters escaped as a message
// escapes them, so a row never spans lines and never holds a NUL.
std::string csvCell(const QString& raw)
{
    QString text = fileio::printable(raw);
    if (!text.contains(',') && !text.contains('"'))
        return text.toStdString();
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return '"' + text.toStdString() + '"';
}

// The last line of a shard's output, after its rows: how many there are and the checksum of the
// header and the rows, so that the merge refuses a shard cut short or altered.
QString shardTrailer(const Shard& shard, long long rows, const QByteArray& checksum)
{
    return QStringLiteral("# end of sweep shard %1/%2: %3 rows, sha1 %4")
        .arg(shard.index)
        .arg(shard.count)
        .arg(rows)
        .arg(QString::fromLatin1(checksum.toHex()));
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
    bool stopped = false; // the sweep was stopped before this case finished: no row
    // For --plot: the last varied value, the figure, and the other varied values.
    bool plotted = false;
    double x = 0;
    double y = 0;
    QString curve;
    long long number = 0;  // the case
    FlightOutcome outcome; // kept for Sweep::caseFlown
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
    row.number = c;
    row.text = std::to_string(c);
    for (const QString& v : values)
        row.text += ',' + csvCell(v);
    const FlightOutcome outcome = flyForReport(plan, sweep.stop);
    row.stopped = outcome.stopped;
    row.failed = !outcome.problem.isEmpty();
    if (row.failed) {
        row.text += std::string(std::size_t(reportScalarKeys().size()) + 1, ','); // no figures, no warnings
    } else {
        // Each figure straight from the report, in the keys' order: the row a JSON object of the
        // report would give, without building one for every case.
        QJsonValue y;
        for (const ReportFigure& f : reportFigures()) {
            const QJsonValue value = f.value(outcome.report);
            appendCell(row.text, value);
            if (!sweep.plotY.isEmpty() && sweep.plotY == QLatin1String(f.key))
                y = value;
        }
        QStringList codes;
        for (const FlightWarning& w : outcome.report.warnings)
            codes << QString::fromLatin1(warningCode(w.kind));
        row.text += ',' + csvCell(codes.join(';'));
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
    if (sweep.caseFlown)
        row.outcome = outcome;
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

// `error`: errno of the write that failed.
SweepOutcome outputFailure(int error = errno)
{
    return {SweepOutcome::OutputFailed,
        {QStringLiteral("cannot write to standard output: %1")
                .arg(QString::fromLocal8Bit(std::strerror(error)))},
        {}};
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
    bool empty = false;    // no byte at all: a task that failed before its first line
    bool finished = false; // ends with a trailer
    QString altered;       // the trailer does not match the rows: the problem
    std::unique_ptr<QFile> file;
};

// "shard 2/3 of 12 cases", as its first line says.
QString shardName(const ShardFile& s)
{
    return QStringLiteral("shard %1/%2 of %3 cases").arg(s.shard.index).arg(s.shard.count).arg(s.total);
}

bool isBlank(const QByteArray& line)
{
    return line.trimmed().isEmpty();
}

// Reads `file` to its end: true when every line left is blank.
bool onlyBlankLinesLeft(QFile& file)
{
    while (!file.atEnd())
        if (!isBlank(file.readLine()))
            return false;
    return true;
}

// Reads a shard output's first lines, its case numbers and its trailer; an empty string or the
// problem. A file without a trailer (the shard did not finish) reads, with `finished` false.
QString scanShard(ShardFile& s)
{
    const QString irregular = fileio::checkInput(s.path);
    const QString name = fileio::excerpt(s.path);
    if (!irregular.isEmpty())
        return QStringLiteral("cannot read %1: %2").arg(name, irregular);
    QFile file(s.path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1: %2").arg(name, file.errorString());
    if (file.size() == 0) {
        s.empty = true;
        return {};
    }
    static const QRegularExpression first(
        QStringLiteral("^# vintorel-sim sweep shard (\\d+)/(\\d+) of (\\d+) cases, sweep ([0-9a-f]+)\n$"));
    const QRegularExpressionMatch m = first.match(QString::fromUtf8(withoutCarriageReturn(file.readLine())));
    if (!m.hasMatch())
        return QStringLiteral("%1:1: not the output of a sweep --shard").arg(name);
    s.shard.index = m.captured(1).toLongLong();
    s.shard.count = m.captured(2).toLongLong();
    s.shard.given = true;
    s.total = m.captured(3).toLongLong();
    s.fingerprint = m.captured(4);
    if (s.total < 1 || s.total > mostSweepCases || s.shard.count < 1 || s.shard.index < 1
        || s.shard.index > s.shard.count || s.shard.count > s.total)
        return QStringLiteral("%1:1: no such shard").arg(name);
    s.header = withoutCarriageReturn(file.readLine());
    if (!s.header.startsWith("case,") || !s.header.endsWith('\n'))
        return QStringLiteral("%1:2: expected the header of a sweep").arg(name);
    QCryptographicHash checksum(QCryptographicHash::Sha1);
    checksum.addData(s.header);
    int lineNumber = 2;
    while (!file.atEnd()) {
        const QByteArray row = withoutCarriageReturn(file.readLine());
        ++lineNumber;
        const QString where = QStringLiteral("%1:%2: ").arg(name, QString::number(lineNumber));
        if (!row.endsWith('\n'))
            return where + QStringLiteral("a row cut short");
        if (row.startsWith('#')) {
            const QString expected
                = shardTrailer(s.shard, (long long)(s.cases.size()), checksum.result()) + '\n';
            if (QString::fromUtf8(row) != expected)
                s.altered = where
                    + QStringLiteral("the trailer does not match the %1 rows before it: the file was changed")
                          .arg(s.cases.size());
            if (!onlyBlankLinesLeft(file))
                return where + QStringLiteral("a line after the trailer");
            s.finished = true;
            break;
        }
        // An editor's or a shell's blank line at the end is no row; one among the rows is refused.
        if (isBlank(row)) {
            if (!onlyBlankLinesLeft(file))
                return where + QStringLiteral("a blank line among the rows");
            break;
        }
        bool ok = false;
        const long long c = row.left(row.indexOf(',')).toLongLong(&ok);
        if (!ok || c < 1 || c > s.total || (c - 1) % s.shard.count != s.shard.index - 1)
            return where + QStringLiteral("not a case of shard %1/%2").arg(s.shard.index).arg(s.shard.count);
        if (!s.cases.empty() && c <= s.cases.back())
            return where + QStringLiteral("case %1 out of order").arg(c);
        s.cases.push_back(c);
        checksum.addData(row);
    }
    return {};
}

} // namespace

QString readShard(const QString& what, const QString& text, Shard& out)
{
    const QStringList parts = text.split('/');
    bool okIndex = false;
    bool okCount = false;
    if (parts.size() == 2) {
        out.index = parts[0].trimmed().toLongLong(&okIndex);
        out.count = parts[1].trimmed().toLongLong(&okCount);
    }
    if (!okIndex || !okCount || out.count < 1 || out.index < 1 || out.index > out.count)
        return QStringLiteral("%1 %2: expected K/N with 1 ≤ K ≤ N").arg(what, fileio::excerpt(text));
    out.given = true;
    return {};
}

QString checkShardCount(const QString& what, const QString& text, const Shard& shard, long long cases)
{
    if (shard.count <= cases)
        return {};
    return QStringLiteral("%1 %2: %3 shards for %4 cases; at most one shard a case")
        .arg(what, fileio::excerpt(text))
        .arg(shard.count)
        .arg(cases);
}

QString inputIdentity(const QString& path)
{
    QByteArray contents;
    if (!fileio::readInput(path, fileio::inputFileLimit, contents).isEmpty())
        return path;
    return QString::fromLatin1(QCryptographicHash::hash(contents, QCryptographicHash::Sha1).toHex());
}

QString sweepFingerprint(const QStringList& identity)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(identity.join(QChar(0)).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(12));
}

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
    curves.xName = sweep.cases.names().isEmpty() ? QString() : sweep.cases.names().last();
    curves.yName = sweep.plotY;
    bool writing = true;
    int writeError = 0;
    if (sweep.progress)
        sweep.progress(0, rows);
    // The trailer's checksum covers the header and the rows.
    QCryptographicHash checksum(QCryptographicHash::Sha1);
    const std::size_t header = sweep.shard.given ? head.find('\n') + 1 : 0;
    checksum.addData(head.data() + header, int(head.size() - header));
    // A stop asked for (Ctrl-C, or a batch system's end of the job) starts no case; the cases under
    // way end at their next tick. Every case finished before the first one that did not is written.
    while (writing) {
        while (!stopping(sweep) && running.size() < ahead && next <= total) {
            const long long c = next;
            next += sweep.shard.count;
            running.push_back(QtConcurrent::run(&pool, [&sweep, c] {
                CaseRow notFlown;
                notFlown.stopped = true;
                return stopping(sweep) ? notFlown : flyCase(sweep, c);
            }));
        }
        if (running.empty())
            break;
        const CaseRow row = running.front().result();
        running.pop_front();
        if (row.stopped)
            break;
        writing = write(out, row.text);
        writeError = errno;
        checksum.addData(row.text.data(), int(row.text.size()));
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
        if (sweep.caseFlown)
            sweep.caseFlown(row.number, row.outcome);
        ++done; // counted with or without a progress to tell
        if (sweep.progress)
            sweep.progress(done, rows);
    }
    pool.waitForDone();
    if (!writing)
        return outputFailure(writeError);
    if (done < rows) {
        outcome.kind = SweepOutcome::Stopped;
        return outcome;
    }
    if (sweep.shard.given
        && !write(out, shardTrailer(sweep.shard, done, checksum.result()).toStdString() + '\n'))
        return outputFailure();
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
        // The shards are read side by side, each from its own file: a pipe gives one stream.
        if (fileio::isStandardStream(paths[i]))
            return badInput(QStringLiteral(
                "--merge -: the shard outputs are read from their files, not from standard input"));
        files[std::size_t(i)].path = paths[i];
        const QString problem = scanShard(files[std::size_t(i)]);
        if (!problem.isEmpty())
            return badInput(problem);
    }
    // A file without a byte is a task that failed before its first line: named, and the cases of
    // its shard are named below as missing, as for a shard without a file.
    QStringList problems;
    const ShardFile* first = nullptr;
    for (const ShardFile& f : files) {
        if (f.empty)
            problems << QStringLiteral("--merge: %1 is empty: its task wrote nothing")
                            .arg(fileio::excerpt(f.path));
        else if (!first)
            first = &f;
    }
    if (!first) {
        problems << QStringLiteral(
            "--merge: no file holds a shard's first line, so the missing cases are unknown");
        return {SweepOutcome::BadInput, problems, {}};
    }
    const ShardFile& one = *first;
    for (const ShardFile& f : files) {
        if (f.empty)
            continue;
        if (f.shard.count != one.shard.count || f.total != one.total)
            return badInput(
                QStringLiteral("%1 is %2 and %3 is %4: the %5 counts differ")
                    .arg(fileio::excerpt(one.path), shardName(one), fileio::excerpt(f.path), shardName(f),
                        f.shard.count != one.shard.count ? QStringLiteral("shard") : QStringLiteral("case")));
        if (f.fingerprint != one.fingerprint || f.header != one.header)
            return badInput(
                QStringLiteral("%1 and %2 are shards of different sweeps (other options or input files)")
                    .arg(fileio::excerpt(one.path), fileio::excerpt(f.path)));
    }

    // One file a shard, each finished, and every case of each shard in its file.
    std::vector<ShardFile*> ofShard(std::size_t(one.shard.count), nullptr);
    for (ShardFile& f : files) {
        if (f.empty)
            continue;
        ShardFile*& slot = ofShard[std::size_t(f.shard.index - 1)];
        if (slot)
            problems << QStringLiteral("--merge: shard %1/%2 is in two files, %3 and %4")
                            .arg(f.shard.index)
                            .arg(f.shard.count)
                            .arg(fileio::excerpt(slot->path), fileio::excerpt(f.path));
        else
            slot = &f;
    }
    for (long long k = 1; k <= one.shard.count; ++k) {
        const ShardFile* f = ofShard[std::size_t(k - 1)];
        if (f && !f->altered.isEmpty()) {
            problems << QStringLiteral("--merge: ") + f->altered;
            continue;
        }
        if (f && !f->finished)
            problems << QStringLiteral("--merge: %1 ends without its trailer: shard %2/%3 did not finish")
                            .arg(fileio::excerpt(f->path))
                            .arg(k)
                            .arg(one.shard.count);
        std::vector<long long> missing;
        std::size_t present = 0;
        for (long long c = k; c <= one.total; c += one.shard.count) {
            if (f && present < f->cases.size() && f->cases[present] == c)
                ++present;
            else
                missing.push_back(c);
        }
        if (!missing.empty())
            problems << QStringLiteral("--merge: missing cases %1 (shard %2/%3%4)")
                            .arg(caseNumbers(missing))
                            .arg(k)
                            .arg(one.shard.count)
                            .arg(f ? QStringLiteral(" in ") + fileio::excerpt(f->path)
                                   : QStringLiteral(": no file given"));
    }
    if (!problems.isEmpty())
        return {SweepOutcome::BadInput, problems, {}};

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
            return badInput(
                QStringLiteral("cannot read %1: %2").arg(fileio::excerpt(f->path), f->file->errorString()));
        f->file->readLine();
        f->file->readLine();
    }
    if (!write(sink, one.header.toStdString()))
        return outputFailure();
    bool anyFailed = false;
    std::string out;
    for (long long c = 1; c <= one.total; ++c) {
        const QByteArray row
            = withoutCarriageReturn(ofShard[std::size_t((c - 1) % one.shard.count)]->file->readLine());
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
