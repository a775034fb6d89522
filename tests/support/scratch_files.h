#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace testkit {

// The whole file at `path`; empty when it cannot be read.
QByteArray readAll(const QString& path);

// Writes `bytes` to `path` whole; false when it could not.
bool writeAll(const QString& path, const QByteArray& bytes);

// Writes a file the test cannot go on without and returns its path; stops the test program when
// it cannot be written.
QString writeFixture(const QString& path, const QByteArray& bytes);

// A fresh folder for a test's files, removed with all it holds when the test is done. Every test
// that needs files takes its folder from here. Stops the test program when none can be made.
class ScratchFolder {
public:
    ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    QString path() const { return dir.path(); }
    QString filePath(const QString& name) const { return dir.filePath(name); }
    // Writes a fixture file `name` (see writeFixture) and returns its path.
    QString write(const QString& name, const QByteArray& bytes) const;
    // Every file below the folder with what it holds, by its path inside the folder: two of these
    // compare equal when a run wrote, removed and changed nothing there.
    QMap<QString, QByteArray> contents() const;

private:
    QTemporaryDir dir;
};

// Files larger than `bytes` cannot be written while it is in force (EFBIG, as on a full disk).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved {};
};

} // namespace testkit
