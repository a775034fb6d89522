#include "safefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace fileio {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// What a file that is not regular is, for a message.
QString kindOf(const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(st.st_mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(st.st_mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

bool isStream(const struct stat& st)
{
    return S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode);
}

QString tooLarge(qint64 limit)
{
    return QStringLiteral("larger than %1 MiB, more than any such file holds").arg(limit >> 20);
}

// Reads `file` to its end, refusing more than `limit` bytes without holding them.
QString readBounded(QFile& file, qint64 limit, QByteArray& out)
{
    QByteArray data;
    char chunk[1 << 16];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0)
            return file.errorString();
        if (n == 0)
            break;
        if (data.size() + n > limit)
            return tooLarge(limit);
        data.append(chunk, int(n));
    }
    out = data;
    return {};
}

} // namespace

bool isStandardStream(const QString& path)
{
    return path == QLatin1String("-");
}

namespace {

// Opens `path` for reading without waiting (a FIFO without a writer cannot block) and checks that
// the file actually opened is a regular one. Returns the descriptor, or -1 with `problem` set.
int openRegular(const QString& path, struct stat& st, QString& problem)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = systemReason(errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0) {
        problem = systemReason(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = kindOf(st) + QStringLiteral(", not a regular file");
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

QString checkInput(const QString& path)
{
    struct stat st { };
    QString problem;
    const int fd = openRegular(path, st, problem);
    if (fd >= 0)
        ::close(fd);
    return problem;
}

QString readInput(const QString& path, qint64 limit, QByteArray& out, bool stdinAllowed)
{
    if (isStandardStream(path)) {
        if (!stdinAllowed)
            return QStringLiteral("standard input is not read here");
        QFile in;
        if (!in.open(STDIN_FILENO, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            return in.errorString();
        return readBounded(in, limit, out);
    }
    struct stat st { };
    QString problem;
    const int fd = openRegular(path, st, problem);
    if (fd < 0)
        return problem;
    if (st.st_size > limit) {
        ::close(fd);
        return tooLarge(limit);
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return readBounded(file, limit, out);
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa { };
    struct stat sb { };
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0
        && ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

QString checkOutput(const QString& path, const QStringList& inputs)
{
    if (isStandardStream(path))
        return {};
    if (path.isEmpty())
        return QStringLiteral("no file name");
    for (const QString& input : inputs)
        if (!isStandardStream(input) && sameFile(path, input))
            return QStringLiteral("is the input file %1, which it would overwrite").arg(excerpt(input));
    const QByteArray native = QFile::encodeName(path);
    struct stat st { };
    if (::stat(native.constData(), &st) == 0) {
        if (isStream(st))
            return ::access(native.constData(), W_OK) == 0 ? QString() : systemReason(errno);
        if (!S_ISREG(st.st_mode))
            return kindOf(st) + QStringLiteral(", which is not written over");
        // Opening without creating or truncating proves the permission the system itself grants.
        const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return systemReason(errno);
        ::close(fd);
    } else if (errno != ENOENT) {
        return systemReason(errno);
    }
    // The document goes to a temporary file beside the real one (a link's target) and is renamed.
    const QFileInfo target(path);
    const QString folder
        = target.isSymLink() ? QFileInfo(target.canonicalFilePath()).absolutePath() : target.absolutePath();
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("the folder %1 does not exist").arg(excerpt(folder));
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".vintorel-probe-XXXXXX")));
    if (!probe.open())
        return QStringLiteral("the folder %1 takes no new file: %2")
            .arg(excerpt(folder), probe.errorString());
    return {};
}

QString writeDocument(const QString& path, const QByteArray& bytes)
{
    if (isStandardStream(path))
        return writeWhole(STDOUT_FILENO, bytes.constData(), std::size_t(bytes.size())) ? QString()
                                                                                       : systemReason(errno);
    const QByteArray native = QFile::encodeName(path);
    struct stat st { };
    if (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (!isStream(st))
            return kindOf(st) + QStringLiteral(", which is not written over");
        // A device or a FIFO is written to, never replaced.
        const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return systemReason(errno);
        const bool ok = writeWhole(fd, bytes.constData(), std::size_t(bytes.size()));
        const int error = errno;
        ::close(fd);
        return ok ? QString() : systemReason(error);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || !writeWhole(file, bytes.constData(), bytes.size()) || !file.commit())
        return file.errorString();
    return {};
}

QString openLog(QFile& file, const QString& path)
{
    if (isStandardStream(path))
        return file.open(
                   STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)
            ? QString()
            : file.errorString();
    const QByteArray native = QFile::encodeName(path);
    struct stat st { };
    if (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !isStream(st))
        return kindOf(st) + QStringLiteral(", which is not written over");
    // Without waiting: a FIFO nobody reads is refused (ENXIO) instead of blocking the caller.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == ENXIO ? QStringLiteral("a FIFO that nobody reads") : systemReason(errno);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return {};
}

bool writeWhole(QFileDevice& file, const char* data, qint64 size)
{
    while (size > 0) {
        const qint64 written = file.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

namespace {

// writeWhole() that also says how many bytes reached the file before an error.
bool writeCounted(int fd, const char* data, std::size_t size, std::size_t& written)
{
    written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += std::size_t(n);
    }
    return true;
}

// After a write that stopped `cut` bytes into a row, a regular file is truncated back to the end of
// its last whole row (the file's position, after the bytes that reached it, less `cut`). A full disk
// or a file-size limit stops a write at a block's boundary, which is rarely a row's end.
void dropCutRow(int fd, std::size_t cut)
{
    struct stat st { };
    if (cut == 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    const off_t position = ::lseek(fd, 0, SEEK_CUR);
    // Should the truncation fail too, the cut row stays; the caller reports the failed write anyway.
    if (position >= off_t(cut) && position - off_t(cut) < st.st_size
        && ::ftruncate(fd, position - off_t(cut)) != 0)
        return;
}

} // namespace

bool writeWhole(int fd, const char* data, std::size_t size)
{
    std::size_t written = 0;
    return writeCounted(fd, data, size, written);
}

bool writeRows(int fd, const std::string& text)
{
    std::size_t from = 0;
    while (from < text.size()) {
        // The last row's end within one atomic write, or the end of a row longer than that.
        std::size_t end
            = from + PIPE_BUF >= text.size() ? text.size() : text.rfind('\n', from + PIPE_BUF - 1) + 1;
        if (end <= from)
            end = text.find('\n', from) + 1;
        if (end == 0)
            end = text.size();
        std::size_t written = 0;
        if (!writeCounted(fd, text.data() + from, end - from, written)) {
            const int error = errno; // the write's reason, for the caller's message
            const std::size_t reached = from + written;
            const std::size_t rowStart = reached == 0 ? 0 : text.rfind('\n', reached - 1) + 1;
            dropCutRow(fd, reached - rowStart);
            errno = error;
            return false;
        }
        from = end;
    }
    return true;
}

namespace {

// Up to `limit` characters of `text` (a surrogate pair counts as one), control characters escaped.
QString escaped(const QString& text, int limit)
{
    QString out;
    int characters = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (characters == limit) {
            out += QStringLiteral("…");
            break;
        }
        const QChar c = text[i];
        ++characters;
        if (c == '\n')
            out += QStringLiteral("\\n");
        else if (c == '\r')
            out += QStringLiteral("\\r");
        else if (c == '\t')
            out += QStringLiteral("\\t");
        else if (c.category() == QChar::Other_Control)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else if (c.isHighSurrogate() && i + 1 < text.size()) {
            out += c;
            out += text[++i];
        } else
            out += c;
    }
    return out;
}

} // namespace

QString excerpt(const QString& text)
{
    return escaped(text, 80);
}

QString printable(const QString& text)
{
    return escaped(text, std::numeric_limits<int>::max());
}

} // namespace fileio
