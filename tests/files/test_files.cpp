// Input files and the flight recorder, without a window.
#include "fields.h"
#include "flightcsv.h"
#include "flightrecorder.h"
#include "inputs.h"
#include "parameterset.h"
#include "scratch_files.h"
#include "steps.h"
#include "telemetry.h"

#include <QtTest>

#include <atomic>
#include <cstring>
#include <new>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

using testkit::FileSizeLimit;
using testkit::readAll;
using testkit::writeAll;

// The rows the recorder should have written for `states`, as the runner writes them: the battery
// column starts at the bar given and then follows the charge.
QByteArray expectedCsv(const std::vector<Column>& columns, std::vector<SimState> states, int bar)
{
    std::string text;
    appendHeader(text, columns);
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (i > 0) {
            const int percent = updateBattery(states[i], bar);
            if (percent >= 0)
                bar = percent;
        }
        appendRow(text, columns, RowSource {(long long)(i), (long long)(i)*20, bar, states[i]}, Units::SI);
    }
    return QByteArray::fromStdString(text);
}

// A flight's records, tick after tick, with the battery draining fast enough to move the bar.
std::vector<SimState> flightStates(int ticks)
{
    SimState s;
    s.batteryMass = 0.01; // 0.2 Wh: the bar falls within a few hundred ticks
    std::vector<SimState> out {s};
    for (int i = 0; i < ticks; ++i) {
        tick(s);
        out.push_back(s);
    }
    return out;
}

} // namespace

class TestFiles : public QObject {
    Q_OBJECT

    testkit::ScratchFolder dir;

private slots:
    void readsNamesValuesAndLines();
    void refusesTheWholeFile_data();
    void refusesTheWholeFile();
    void writesUnderATemporaryName();
    void valueTextReadsBack_data();
    void valueTextReadsBack();
    void setOrderListsEveryInputOnce();

    void everyInputAndColumnHasAUnit_data();
    void everyInputAndColumnHasAUnit();
    void unitRowHasACellPerColumn();
    void recorderWritesEveryRow();
    void fullQueueEndsTheRecordingWithoutAGap();
    void writeErrorKeepsTheRowsWritten();
    void killedRecordingKeepsWholeRows();
};

void TestFiles::readsNamesValuesAndLines()
{
    const QString path = dir.filePath("read.params");
    QVERIFY(writeAll(path,
        "# a comment\n"
        "\n"
        "payloadMass = 8   # kg\n"
        "  liftPoly[0]=-0.7931\n"
        "motors[2].enabled = true#no space\n"));
    std::vector<SetLine> lines;
    const SetFileProblem problem = readParameterSet(path, lines);
    QCOMPARE(problem.kind, SetFileProblem::None);
    QCOMPARE(int(lines.size()), 3);
    QCOMPARE(lines[0].name, QString("payloadMass"));
    QCOMPARE(lines[0].value, QString("8"));
    QCOMPARE(lines[0].line, 3);
    QCOMPARE(lines[1].name, QString("liftPoly[0]"));
    QCOMPARE(lines[1].value, QString("-0.7931"));
    QCOMPARE(lines[1].line, 4);
    QCOMPARE(lines[2].value, QString("true"));
    QCOMPARE(lines[2].line, 5);
}

void TestFiles::refusesTheWholeFile_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::newRow("no equals sign") << QByteArray("payloadMass = 8\npayloadMass 8\n") << 2;
    QTest::newRow("no name") << QByteArray("# set\n= 8\n") << 2;
    QTest::newRow("no value") << QByteArray("payloadMass = 8\n\nbodyMass =   # kg\n") << 3;
}

void TestFiles::refusesTheWholeFile()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    const QString path = dir.filePath("bad.params");
    QVERIFY(writeAll(path, text));
    std::vector<SetLine> lines {{"kept", "1", 1}};
    const SetFileProblem problem = readParameterSet(path, lines);
    QCOMPARE(problem.kind, SetFileProblem::NotAnAssignment);
    QCOMPARE(problem.line, line);
    QCOMPARE(int(lines.size()), 1); // nothing appended, not even the good lines before
    QCOMPARE(readParameterSet(dir.filePath("missing.params"), lines).kind, SetFileProblem::Unreadable);
}

void TestFiles::writesUnderATemporaryName()
{
    const QString path = dir.filePath("saved.params");
    QVERIFY(writeAll(path, "old\n"));
    const std::vector<SetLine> lines {{"payloadMass", "8", 0}, {"cableConnected", "true", 0}};
    QCOMPARE(writeParameterSet(path, {"first", "second"}, lines), QString());
    QCOMPARE(readAll(path), QByteArray("# first\n# second\npayloadMass = 8\ncableConnected = true\n"));
    std::vector<SetLine> back;
    QCOMPARE(readParameterSet(path, back).kind, SetFileProblem::None);
    QCOMPARE(back[1].name, QString("cableConnected"));

    // A file that cannot be written reports why and leaves what was there.
    {
        FileSizeLimit limit(8);
        QVERIFY(!writeParameterSet(path, {}, lines).isEmpty());
    }
    QCOMPARE(readAll(path), QByteArray("# first\n# second\npayloadMass = 8\ncableConnected = true\n"));
    QVERIFY(!writeParameterSet(dir.filePath("no/such/folder.params"), {}, lines).isEmpty());
}

void TestFiles::valueTextReadsBack_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("duty") << 0.55 << "0.55";
    QTest::newRow("coefficient") << -0.7931 << "-0.7931";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("whole") << 1000000000.0 << "1000000000";
    QTest::newRow("tiny") << 1.25e-9 << "1.25e-09";
    QTest::newRow("seventeen digits") << 0.30000000000000004 << "0.30000000000000004";
}

void TestFiles::valueTextReadsBack()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(valueText(value, InputKind::Number), text);
    double back = 0;
    QCOMPARE(parseValue(text, InputKind::Number, back), ValueProblem::None);
    QVERIFY(std::memcmp(&back, &value, sizeof value) == 0);
}

void TestFiles::setOrderListsEveryInputOnce()
{
    const auto& order = setOrder();
    QCOMPARE(order.size(), inputCatalogue().size());
    for (const Input& p : inputCatalogue())
        QCOMPARE(int(std::count(order.begin(), order.end(), &p)), 1);
    // The ESC limits bound the duty boxes and give the response time its range: they come first.
    const auto at = [&](const char* name) {
        return std::find(order.begin(), order.end(), findInput(QLatin1String(name))) - order.begin();
    };
    QVERIFY(at("escDutyMax") < at("escResponseMs"));
    QVERIFY(at("dutyStep") < at("motors[0].dutyTarget"));
}

// One table gives every unit: the catalogue the inputs' (as typed), the columns' in both modes.
void TestFiles::everyInputAndColumnHasAUnit_data()
{
    QTest::addColumn<QString>("si");
    QTest::addColumn<QString>("raw");
    for (const Input& p : inputCatalogue())
        QTest::newRow(qPrintable("input " + QLatin1String(p.name)))
            << QString::fromUtf8(p.unit) << QString::fromUtf8(p.unit);
    for (const Column& c : allColumns())
        QTest::newRow(qPrintable("column " + c.header))
            << columnUnit(c, Units::SI) << columnUnit(c, Units::Raw);
}

void TestFiles::everyInputAndColumnHasAUnit()
{
    QFETCH(QString, si);
    QFETCH(QString, raw);
    QVERIFY(!si.trimmed().isEmpty());
    QVERIFY(!raw.trimmed().isEmpty());
    QVERIFY2(!si.contains('"') && !raw.contains('"'), "a quote would need escaping in the unit row");
}

// The second header row lines up with the first, a unit holding a comma quoted as one cell.
void TestFiles::unitRowHasACellPerColumn()
{
    const std::vector<Column> columns = allColumns();
    for (const Units units : {Units::SI, Units::Raw}) {
        std::string header;
        std::string row;
        appendHeader(header, columns);
        appendUnitRow(row, columns, units);
        QVERIFY(row.back() == '\n');
        QStringList cells;
        QString cell;
        bool quoted = false;
        for (const QChar ch : QString::fromStdString(row).chopped(1)) {
            if (ch == '"')
                quoted = !quoted;
            else if (ch == ',' && !quoted)
                cells << std::exchange(cell, QString());
            else
                cell += ch;
        }
        cells << cell;
        QCOMPARE(cells.size(), int(columns.size()));
        QCOMPARE(cells.at(QString::fromStdString(header).split(',').indexOf("batteryChemistry")),
            QStringLiteral("0 NMC, 1 LiPo, 2 file"));
        QCOMPARE(cells.at(QString::fromStdString(header).split(',').indexOf("velocityZ")),
            units == Units::SI ? QStringLiteral("m/s") : QStringLiteral("m/s ÷ rate"));
    }
}

void TestFiles::recorderWritesEveryRow()
{
    const std::vector<SimState> states = flightStates(600);
    const std::vector<Column> columns = defaultColumns(true);
    const QString path = dir.filePath("flight.csv");
    {
        const std::size_t capacity = 16; // a short queue, so the writer goes round it many times
        FlightRecorder recorder(columns, capacity);
        QCOMPARE(recorder.open(path), QString());
        recorder.begin(0, 0, states[0], 100);
        for (std::size_t i = 1; i < states.size(); ++i) {
            while (recorder.queuedRows() == capacity) // as the worker's pacing would, let the writer follow
                QThread::usleep(100);
            recorder.push((long long)(i), (long long)(i)*20, states[i]);
        }
        // A log under its own name: the rows are there as they are written, before the end.
        QTRY_VERIFY(readAll(path).count('\n') > 500);
        QCOMPARE(recorder.finish(), FlightRecorder::Outcome::Complete);
    }
    const QByteArray csv = readAll(path);
    QCOMPARE(csv, expectedCsv(columns, states, 100));
    QVERIFY(!csv.trimmed().endsWith(",100,")); // the battery column moved with the charge
}

void TestFiles::fullQueueEndsTheRecordingWithoutAGap()
{
    const std::vector<SimState> states = flightStates(2000);
    const std::vector<Column> columns = defaultColumns(false);
    const QString path = dir.filePath("overrun.csv");
    std::atomic<int> endings {0};
    FlightRecorder recorder(columns, 2);
    QCOMPARE(recorder.open(path), QString());
    recorder.begin(0, 0, states[0], 100, [&] { ++endings; });
    // Pushed without a pause, far faster than a writer formats and writes rows.
    for (std::size_t i = 1; i < states.size(); ++i)
        recorder.push((long long)(i), (long long)(i)*20, states[i]);
    QTRY_COMPARE(endings.load(), 1); // ended by itself, before being asked to finish
    QCOMPARE(recorder.finish(), FlightRecorder::Outcome::DiskTooSlow);
    const long long last = recorder.lastTick();
    QVERIFY(last < (long long)(states.size()) - 1);
    // Every row up to the last one taken, in order, none after it.
    QCOMPARE(readAll(path),
        expectedCsv(columns, std::vector<SimState>(states.begin(), states.begin() + last + 1), 100));
}

// The whole rows of `csv`, which must be the first rows the recorder would write for `states`.
static int wholeRowsOf(
    const QByteArray& csv, const std::vector<Column>& columns, const std::vector<SimState>& states)
{
    const int lines = csv.count('\n');
    if (lines < 1 || !csv.endsWith('\n') || std::size_t(lines) > states.size() + 1)
        return -1;
    const std::vector<SimState> written(states.begin(), states.begin() + (lines - 1));
    return csv == expectedCsv(columns, written, 100) ? lines - 1 : -1;
}

// A full disk stops the recording: the file keeps every whole row written before it, and a row cut
// short by the disk is taken back.
void TestFiles::writeErrorKeepsTheRowsWritten()
{
    const std::vector<SimState> states = flightStates(400);
    const std::vector<Column> columns = defaultColumns(false);
    const QString path = dir.filePath("failed.csv");
    QVERIFY(writeAll(path, "an earlier recording\n"));
    std::atomic<int> endings {0};
    FlightRecorder recorder(columns);
    QCOMPARE(recorder.open(path), QString());
    {
        FileSizeLimit limit(4096); // some 20 rows
        recorder.begin(0, 0, states[0], 100, [&] { ++endings; });
        for (std::size_t i = 1; i < states.size(); ++i) {
            recorder.push((long long)(i), (long long)(i)*20, states[i]);
            QThread::usleep(100);
        }
        QTRY_COMPARE(endings.load(), 1);
    }
    QCOMPARE(recorder.finish(), FlightRecorder::Outcome::WriteFailed);
    QVERIFY(!recorder.problem().isEmpty());
    const QByteArray csv = readAll(path);
    QVERIFY(csv.size() <= 4096);
    const int rows = wholeRowsOf(csv, columns, states);
    QVERIFY2(rows >= 10, qPrintable(QString::number(rows)));
    QCOMPARE(QDir(dir.path()).entryList({"failed.csv*"}, QDir::Files), QStringList {"failed.csv"});
}

// kill -9 in the middle of a recording: the file holds whole rows, at least every row taken a second
// before the kill. The recording runs in a child process, which the test kills.
void TestFiles::killedRecordingKeepsWholeRows()
{
    const std::vector<SimState> states = flightStates(3000);
    const std::vector<Column> columns = defaultColumns(false);
    const QString path = dir.filePath("killed.csv");
    // How many rows the child has taken, shared with it.
    auto* taken = static_cast<std::atomic<long>*>(
        mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    QVERIFY(taken != MAP_FAILED);
    new (taken) std::atomic<long>(0);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        FlightRecorder recorder(columns);
        if (!recorder.open(path).isEmpty())
            _exit(1);
        recorder.begin(0, 0, states[0], 100);
        *taken = 1;
        for (std::size_t i = 1; i < states.size(); ++i) {
            usleep(2000); // as the worker's pacing would
            recorder.push((long long)(i), (long long)(i)*20, states[i]);
            *taken = long(i) + 1;
        }
        pause(); // the parent kills it before the flight's end
        _exit(0);
    }
    QTRY_VERIFY(*taken > 20);
    const long takenASecondBefore = *taken;
    QTest::qWait(1000);
    QVERIFY(*taken < long(states.size())); // still recording
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    QVERIFY(WIFSIGNALED(status));
    munmap(taken, sizeof(std::atomic<long>));
    const int rows = wholeRowsOf(readAll(path), columns, states);
    QVERIFY2(rows >= takenASecondBefore,
        qPrintable(
            QStringLiteral("%1 rows, %2 taken a second before the kill").arg(rows).arg(takenASecondBefore)));
}

QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"
