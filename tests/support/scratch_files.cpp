/*
 * Reads, writes and lists test files, and caps the size a process may write. Writing a fixture
 * goes through writeAll() and ends the program on failure, whereas readAll() and writeAll() leave
 * a failure to the caller.
 */
#include "scratch_files.h"

#include <QDirIterator>
#include <QFile>
#include <QtGlobal>

#include <csignal>

namespace testkit {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString writeFixture(const QString& path, const QByteArray& bytes)
{
    if (!writeAll(path, bytes))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

ScratchFolder::ScratchFolder()
{
    if (!dir.isValid())
        qFatal("cannot make a scratch folder: %s", qPrintable(dir.errorString()));
}

QString ScratchFolder::write(const QString& name, const QByteArray& bytes) const
{
    return writeFixture(filePath(name), bytes);
}

QMap<QString, QByteArray> ScratchFolder::contents() const
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir.path()).relativeFilePath(path), readAll(path));
    }
    // A folder left behind is a change too.
    QDirIterator folders(dir.path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    // The slash added to each path keeps an empty folder apart from an empty file: "a/" against
    // "a".
    while (folders.hasNext())
        files.insert(QDir(dir.path()).relativeFilePath(folders.next()) + '/', {});
    return files;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    // By default this signal kills the process; ignored, the write fails with an error instead. It
    // stays ignored after the destructor.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    // Only the soft limit is lowered, so the destructor can raise it again without privileges.
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &saved);
}

} // namespace testkit
