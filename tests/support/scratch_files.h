#pragma once

#include <QByteArray>
#include <QString>

#include <sys/resource.h>

namespace testkit {

// The whole file at `path`; empty when it cannot be read.
QByteArray readAll(const QString& path);

// Writes `bytes` to `path` whole; false when it could not.
bool writeAll(const QString& path, const QByteArray& bytes);

// Writes a file the test cannot go on without and returns its path; stops the test program when
// it cannot be written.
QString writeFixture(const QString& path, const QByteArray& bytes);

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
