#include "safefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTextCodec>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace fileio {

Problem::Problem(Cause cause, QString text)
    : why(cause)
    , english(std::move(text))
{ }

Problem Problem::system(int error)
{
    Problem p(Cause::System, QString::fromLocal8Bit(std::strerror(error)));
    p.errorNumber = error;
    return p;
}

namespace {

QString kindText(Problem::Kind kind)
{
    switch (kind) {
    case Problem::Kind::Folder:
        return QStringLiteral("a folder");
    case Problem::Kind::Fifo:
        return QStringLiteral("a FIFO");
    case Problem::Kind::CharacterDevice:
        return QStringLiteral("a character device");
    case Problem::Kind::BlockDevice:
        return QStringLiteral("a block device");
    case Problem::Kind::Socket:
        return QStringLiteral("a socket");
    case Problem::Kind::Other:
        break;
    }
    return QStringLiteral("not a regular file");
}

// What a file that is not regular is.
Problem::Kind kindOf(const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return Problem::Kind::Folder;
    if (S_ISFIFO(st.st_mode))
        return Problem::Kind::Fifo;
    if (S_ISCHR(st.st_mode))
        return Problem::Kind::CharacterDevice;
    if (S_ISBLK(st.st_mode))
        return Problem::Kind::BlockDevice;
    if (S_ISSOCK(st.st_mode))
        return Problem::Kind::Socket;
    return Problem::Kind::Other;
}

} // namespace

Problem Problem::notRegular(Kind kind)
{
    Problem p(Cause::NotRegular, kindText(kind) + QStringLiteral(", not a regular file"));
    p.fileKind = kind;
    return p;
}

Problem Problem::notWrittenOver(Kind kind)
{
    Problem p(Cause::NotWrittenOver, kindText(kind) + QStringLiteral(", which is not written over"));
    p.fileKind = kind;
    return p;
}

Problem Problem::fifoNobodyReads()
{
    Problem p(Cause::FifoNobodyReads, QStringLiteral("a FIFO that nobody reads"));
    p.fileKind = Kind::Fifo;
    return p;
}

Problem Problem::tooLarge(qint64 limitBytes)
{
    Problem p(Cause::TooLarge,
        QStringLiteral("larger than %1 MiB, more than any such file holds").arg(limitBytes >> 20));
    p.mebibytes = limitBytes >> 20;
    return p;
}

Problem Problem::standardInputNotRead()
{
    return {Cause::StandardInputNot, QStringLiteral("standard input is not read here")};
}

Problem Problem::noFileName()
{
    return {Cause::NoFileName, QStringLiteral("no file name")};
}

Problem Problem::isInputFile(const QString& input)
{
    Problem p(Cause::IsInputFile, {});
    p.quoted = excerpt(input);
    p.english = QStringLiteral("is the input file %1, which it would overwrite").arg(p.quoted);
    return p;
}

Problem Problem::noFolder(const QString& folder)
{
    Problem p(Cause::NoFolder, {});
    p.quoted = excerpt(folder);
    p.english = QStringLiteral("the folder %1 does not exist").arg(p.quoted);
    return p;
}

Problem Problem::folderTakesNoFile(const QString& folder, int error)
{
    Problem p(Cause::FolderTakesNoFile, {});
    p.quoted = excerpt(folder);
    p.errorNumber = error;
    p.english = QStringLiteral("the folder %1 takes no new file: %2")
                    .arg(p.quoted, QString::fromLocal8Bit(std::strerror(error)));
    return p;
}

Problem Problem::fromQt(const QString& qtReason, int error)
{
    if (error != 0)
        return system(error);
    return {Cause::Unknown, qtReason};
}

namespace {

// Qt's reason for the failed call on `device`, with the errno it left if any.
Problem qtFailure(const QIODevice& device)
{
    return Problem::fromQt(device.errorString(), errno);
}

bool isStream(const struct stat& st)
{
    return S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode);
}

// Reads `file` to its end, refusing more than `limit` bytes without holding them.
Problem readBounded(QFile& file, qint64 limit, QByteArray& out)
{
    QByteArray data;
    char chunk[1 << 16];
    for (;;) {
        errno = 0;
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0)
            return qtFailure(file);
        if (n == 0)
            break;
        if (data.size() + n > limit)
            return Problem::tooLarge(limit);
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
int openRegular(const QString& path, struct stat& st, Problem& problem)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = Problem::system(errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0) {
        problem = Problem::system(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = Problem::notRegular(kindOf(st));
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

Problem checkInput(const QString& path)
{
    struct stat st { };
    Problem problem;
    const int fd = openRegular(path, st, problem);
    if (fd >= 0)
        ::close(fd);
    return problem;
}

Problem readInput(const QString& path, qint64 limit, QByteArray& out, bool stdinAllowed)
{
    if (isStandardStream(path)) {
        if (!stdinAllowed)
            return Problem::standardInputNotRead();
        QFile in;
        errno = 0;
        if (!in.open(STDIN_FILENO, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            return qtFailure(in);
        return readBounded(in, limit, out);
    }
    struct stat st { };
    Problem problem;
    const int fd = openRegular(path, st, problem);
    if (fd < 0)
        return problem;
    if (st.st_size > limit) {
        ::close(fd);
        return Problem::tooLarge(limit);
    }
    QFile file;
    errno = 0;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const Problem failed = qtFailure(file);
        ::close(fd);
        return failed;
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

Problem checkOutput(const QString& path, const QStringList& inputs)
{
    if (isStandardStream(path))
        return {};
    if (path.isEmpty())
        return Problem::noFileName();
    for (const QString& input : inputs)
        if (!isStandardStream(input) && sameFile(path, input))
            return Problem::isInputFile(input);
    const QByteArray native = QFile::encodeName(path);
    struct stat st { };
    if (::stat(native.constData(), &st) == 0) {
        if (isStream(st))
            return ::access(native.constData(), W_OK) == 0 ? Problem() : Problem::system(errno);
        if (!S_ISREG(st.st_mode))
            return Problem::notWrittenOver(kindOf(st));
        // Opening without creating or truncating proves the permission the system itself grants.
        const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return Problem::system(errno);
        ::close(fd);
    } else if (errno != ENOENT) {
        return Problem::system(errno);
    }
    // The document goes to a temporary file beside the real one (a link's target) and is renamed.
    const QFileInfo target(path);
    const QString folder
        = target.isSymLink() ? QFileInfo(target.canonicalFilePath()).absolutePath() : target.absolutePath();
    if (!QFileInfo(folder).isDir())
        return Problem::noFolder(folder);
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".vintorel-probe-XXXXXX")));
    errno = 0;
    if (!probe.open()) {
        const int error = errno;
        if (error == 0)
            return {Problem::fromQt(QStringLiteral("the folder %1 takes no new file: %2")
                                        .arg(excerpt(folder), probe.errorString()),
                0)};
        return Problem::folderTakesNoFile(folder, error);
    }
    return {};
}

Problem writeDocument(const QString& path, const QByteArray& bytes)
{
    if (isStandardStream(path))
        return writeWhole(STDOUT_FILENO, bytes.constData(), std::size_t(bytes.size()))
            ? Problem()
            : Problem::system(errno);
    const QByteArray native = QFile::encodeName(path);
    struct stat st { };
    if (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (!isStream(st))
            return Problem::notWrittenOver(kindOf(st));
        // A device or a FIFO is written to, never replaced.
        const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return Problem::system(errno);
        const bool ok = writeWhole(fd, bytes.constData(), std::size_t(bytes.size()));
        const int error = errno;
        ::close(fd);
        return ok ? Problem() : Problem::system(error);
    }
    // The bytes go to the temporary file's descriptor, so a failed write keeps the system's errno;
    // without a commit the temporary file is removed and the target stays as it was.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return qtFailure(file);
    if (!writeWhole(file.handle(), bytes.constData(), std::size_t(bytes.size())))
        return Problem::system(errno);
    errno = 0;
    if (!file.commit())
        return qtFailure(file);
    return {};
}

Problem openLog(QFile& file, const QString& path)
{
    errno = 0;
    if (isStandardStream(path))
        return file.open(
                   STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)
            ? Problem()
            : qtFailure(file);
    const QByteArray native = QFile::encodeName(path);
    struct stat st { };
    if (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !isStream(st))
        return Problem::notWrittenOver(kindOf(st));
    // Without waiting: a FIFO nobody reads is refused (ENXIO) instead of blocking the caller.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == ENXIO ? Problem::fifoNobodyReads() : Problem::system(errno);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    errno = 0;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        const Problem failed = qtFailure(file);
        ::close(fd);
        return failed;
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

int firstLineNotText(const QByteArray& bytes, NotText& why)
{
    QTextCodec* utf8 = QTextCodec::codecForMib(106);
    int line = 1;
    for (int from = 0; from < bytes.size(); ++line) {
        int end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        const char* text = bytes.constData() + from;
        const int size = end - from;
        QTextCodec::ConverterState state;
        utf8->toUnicode(text, size, &state);
        if (std::memchr(text, 0, std::size_t(size))) {
            why = NotText::NulByte;
            return line;
        }
        if (state.invalidChars > 0 || state.remainingChars > 0) {
            why = NotText::NotUtf8;
            return line;
        }
        from = end + 1;
    }
    why = NotText::None;
    return 0;
}

QString notTextReason(NotText why)
{
    switch (why) {
    case NotText::NulByte:
        return QStringLiteral("holds a NUL byte");
    case NotText::NotUtf8:
        return QStringLiteral("is not UTF-8 text");
    case NotText::None:
        break;
    }
    return {};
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

QString withoutComment(const QString& line)
{
    const int hash = line.indexOf(QLatin1Char('#'));
    return (hash >= 0 ? line.left(hash) : line).trimmed();
}

QString excerpt(const QString& text)
{
    return escaped(text, 80);
}

QString printable(const QString& text)
{
    return escaped(text, std::numeric_limits<int>::max());
}

} // namespace fileio
