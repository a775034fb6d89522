#pragma once

#include "SimState.h"
#include "flightcsv.h"
#include "safefile.h"

#include <QFile>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Records a flight as CSV, one row per tick, in SI (the runner's format with --units si), on a
// thread of its own. The worker hands over each tick's record with push(), which copies it into a
// bounded queue: the worker never waits for the disk.
//
// The file is a log: written under its own name from the first row, every batch of rows at once
// as it is formatted (many times a second), always whole rows, so a crash or kill -9 leaves every
// row written before it and anyone may watch the file grow.
//
// When the queue is full, the disk has fallen a whole queue behind the flight. The recording then
// ends at the last row queued: those rows are still written, so the file holds every tick from its
// first row up to that one, never a gap. A write error (a full disk) ends the recording too; the
// file keeps the whole rows written before it. Either way the flight goes on.
class FlightRecorder {
public:
    enum class Outcome {
        Recording,   // taking rows
        Complete,    // finished as asked; the file holds every row
        DiskTooSlow, // the queue filled; the file holds every row up to lastTick()
        WriteFailed, // the file could not be written; it keeps the whole rows written before
    };

    // A minute of rows at the top physics rate, about 5 MB.
    static constexpr std::size_t defaultCapacity = 3000;

    explicit FlightRecorder(std::vector<Column> columns, std::size_t capacity = defaultCapacity);
    ~FlightRecorder(); // finish()

    FlightRecorder(const FlightRecorder&) = delete;
    FlightRecorder& operator=(const FlightRecorder&) = delete;

    // Opens `path` as fileio::openLog does (a regular file from its start, a FIFO that someone
    // reads, a device). Returns an empty string or the reason.
    fileio::Problem open(const QString& path);

    // Queues the header and the first row and starts the writer; called once, after open()
    // succeeded, with the lock that the worker pushes under, so no tick falls between the first
    // row and the next. `batteryBar` is what the battery bar shows for the first row; later rows
    // follow the charge as the bar does. `ended` is called on the writer thread when the
    // recording ends by itself (DiskTooSlow, WriteFailed); the owner then calls finish().
    void begin(long long tick, long long elapsedMs, const SimState& first, int batteryBar,
        std::function<void()> ended = {});

    // After each tick, on the worker: copies the record into the queue. No allocation, no disk.
    void push(long long tick, long long elapsedMs, const SimState& s);

    // Stops taking rows, writes the queued ones and closes the file. Waits for the writer. Returns
    // the outcome; calling it again returns the same.
    Outcome finish();

    Outcome outcome() const;
    fileio::Problem problem() const; // WriteFailed: the system's reason
    long long lastTick() const;      // the tick of the last row taken
    std::size_t queuedRows() const;  // taken, not yet written
    QString fileName() const { return path; }

private:
    struct Row {
        long long tick = 0;
        long long elapsedMs = 0;
        SimState state;
    };

    void write();
    void keepWholeRows(const std::string& text); // after a failed write of `text`

    const std::vector<Column> columns;
    QString path;
    QFile file;            // used by the writer thread only while it runs
    qint64 wholeBytes = 0; // bytes of whole rows written; writer thread only
    std::thread writer;
    std::function<void()> ended;
    int bar = 100; // battery bar, %, as it moves with the rows; writer thread only

    mutable std::mutex mutex; // guards everything below
    std::condition_variable rowsQueued;
    std::vector<Row> ring; // the queue: `count` rows from `head`, allocated once
    std::size_t head = 0;
    std::size_t count = 0;
    bool accepting = false; // push() takes rows
    bool stopping = false;  // finish() was called
    bool overrun = false;
    Outcome result = Outcome::Recording;
    fileio::Problem reason;
    long long lastTaken = 0;
};
