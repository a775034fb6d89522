#include "flightrecorder.h"

#include "safefile.h"
#include "telemetry.h"

#include <algorithm>

FlightRecorder::FlightRecorder(std::vector<Column> columnsToWrite, std::size_t capacity)
    : columns(std::move(columnsToWrite))
    , ring(std::max<std::size_t>(capacity, 1))
{ }

FlightRecorder::~FlightRecorder()
{
    finish();
}

fileio::Problem FlightRecorder::open(const QString& fileName)
{
    path = fileName;
    return fileio::openLog(file, path);
}

void FlightRecorder::begin(long long tick, long long elapsedMs, const SimState& first, int batteryBar,
    std::function<void()> endedByItself)
{
    bar = batteryBar;
    ended = std::move(endedByItself);
    {
        std::lock_guard<std::mutex> lock(mutex);
        ring[0] = {tick, elapsedMs, first};
        head = 0;
        count = 1;
        accepting = true;
        lastTaken = tick;
    }
    writer = std::thread([this] { write(); });
}

void FlightRecorder::push(long long tick, long long elapsedMs, const SimState& s)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!accepting)
            return;
        if (count == ring.size()) {
            accepting = false;
            overrun = true;
        } else {
            Row& row = ring[(head + count) % ring.size()];
            row.tick = tick;
            row.elapsedMs = elapsedMs;
            row.state = s;
            ++count;
            lastTaken = tick;
        }
    }
    rowsQueued.notify_one();
}

void FlightRecorder::write()
{
    std::string text;
    appendHeader(text, columns);
    bool firstRow = true;
    bool ok = true;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        rowsQueued.wait(lock, [this] { return count > 0 || !accepting; });
        if (count == 0)
            break;
        // The rows from head on are the writer's until head moves past them, so they are
        // formatted without the lock while the worker goes on queueing behind them.
        const std::size_t first = head;
        const std::size_t n = count;
        lock.unlock();
        for (std::size_t i = 0; i < n; ++i) {
            Row& row = ring[(first + i) % ring.size()];
            if (!firstRow) {
                const int percent = updateBattery(row.state, bar);
                if (percent >= 0)
                    bar = percent;
            }
            firstRow = false;
            appendRow(text, columns, RowSource {row.tick, row.elapsedMs, bar, row.state}, Units::SI);
        }
        // Through the descriptor, so that a failure keeps the system's errno (a full disk, a limit).
        ok = fileio::writeWhole(file.handle(), text.data(), text.size());
        const int error = errno;
        if (ok)
            wholeBytes += qint64(text.size());
        else
            keepWholeRows(text);
        text.clear();
        lock.lock();
        if (!ok)
            reason = fileio::Problem::system(error);
        head = (head + n) % ring.size();
        count -= n;
        if (!ok)
            break;
    }
    const bool byItself = !ok || (overrun && !stopping);
    accepting = false;
    if (!ok) {
        result = Outcome::WriteFailed;
    } else {
        result = overrun ? Outcome::DiskTooSlow : Outcome::Complete;
    }
    lock.unlock();
    if (byItself && ended)
        ended();
}

void FlightRecorder::keepWholeRows(const std::string& text)
{
    // A write cut short by a full disk may end inside a row: the file ends with the last whole one
    // that reached it.
    if (file.isSequential())
        return;
    const qint64 reached = file.size() - wholeBytes;
    if (reached <= 0)
        return;
    const std::size_t rowEnd = text.rfind('\n', std::size_t(reached - 1));
    const qint64 keep = wholeBytes + (rowEnd == std::string::npos ? 0 : qint64(rowEnd) + 1);
    if (file.size() > keep)
        file.resize(keep);
}

FlightRecorder::Outcome FlightRecorder::finish()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
        accepting = false;
    }
    rowsQueued.notify_one();
    if (writer.joinable())
        writer.join();
    // The writer has stopped; the file is this thread's now. Every row went out unbuffered.
    file.close();
    return outcome();
}

FlightRecorder::Outcome FlightRecorder::outcome() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return result;
}

fileio::Problem FlightRecorder::problem() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return reason;
}

long long FlightRecorder::lastTick() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return lastTaken;
}

std::size_t FlightRecorder::queuedRows() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return count;
}
