#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <string>

// How a program of Vintorel touches files: an input is read only when it is a regular file (or
// standard input, "-") of a bounded size, so a FIFO, a device or a huge file is refused at once
// instead of blocking or filling the memory; an output replaces only a regular file, so a device
// node or a FIFO stays what it is; messages quote what the user wrote, short and printable.
namespace fileio {

// No parameter set, cases file or stand file of a real study comes near this, bytes.
constexpr qint64 inputFileLimit = qint64(64) << 20;

// Why a file could not be used: a cause and its particulars, which a window puts in its own
// language, and the runner's English text of it. It converts to that text, so a caller that only
// prints the reason takes it as a QString; empty when nothing went wrong.
class Problem {
public:
    enum class Cause {
        None,
        System,            // the system refused: error() is the errno
        NotRegular,        // an input that is not a regular file: kind()
        NotWrittenOver,    // an output that is neither a regular file nor a stream: kind()
        FifoNobodyReads,   // a log to a FIFO without a reader
        TooLarge,          // an input larger than limitMiB()
        StandardInputNot,  // "-" where standard input is not read
        NoFileName,        // an output without a name
        IsInputFile,       // the output is the input file name()
        NoFolder,          // the output's folder name() does not exist
        FolderTakesNoFile, // the output's folder name() takes no new file: error()
        Unknown,           // Qt failed without the system's errno; text() is its reason
    };
    // What a file that is not a regular one is.
    enum class Kind { Folder, Fifo, CharacterDevice, BlockDevice, Socket, Other };

    Problem() = default;
    static Problem system(int error);
    static Problem notRegular(Kind kind);
    static Problem notWrittenOver(Kind kind);
    static Problem fifoNobodyReads();
    static Problem tooLarge(qint64 limitBytes);
    static Problem standardInputNotRead();
    static Problem noFileName();
    static Problem isInputFile(const QString& input);
    static Problem noFolder(const QString& folder);
    static Problem folderTakesNoFile(const QString& folder, int error);
    // Qt's reason for a failed call, the system's one where errno still holds it.
    static Problem fromQt(const QString& qtReason, int error);

    Cause cause() const { return why; }
    int error() const { return errorNumber; }
    Kind kind() const { return fileKind; }
    qint64 limitMiB() const { return mebibytes; }
    const QString& name() const { return quoted; } // already cut short and made printable
    const QString& text() const { return english; }
    bool isEmpty() const { return why == Cause::None; }
    operator QString() const { return english; }

private:
    Problem(Cause cause, QString text);
    Cause why = Cause::None;
    int errorNumber = 0;
    Kind fileKind = Kind::Other;
    qint64 mebibytes = 0;
    QString quoted;
    QString english;
};

// "-": standard input or output.
bool isStandardStream(const QString& path);

// Reads all of `path` into `out` when it is a regular file of at most `limit` bytes (checked before
// reading), or standard input for "-" when `stdinAllowed` (refused past `limit` too). Anything
// else (a FIFO, a device, a folder) is refused without waiting for it. Returns an empty string or
// the reason, without the name.
Problem readInput(const QString& path, qint64 limit, QByteArray& out, bool stdinAllowed = false);

// Whether `path` is a regular file that may be read, for a reader that streams it: an empty
// string or the reason, as readInput() gives it.
Problem checkInput(const QString& path);

// Whether an output may go to `path`, checked before any work: a FIFO, a character device and "-"
// are written directly; a regular file or a new name needs a folder that takes new files (tried
// with a real temporary file) and, for an existing file, one that opens for writing. A folder, any
// other kind of file, and the same file as one of `inputs` (by device and inode) are refused.
// Returns an empty string or the reason, without the name.
Problem checkOutput(const QString& path, const QStringList& inputs = {});

// Writes a document whole: to a FIFO, a character device or standard output directly; else under a
// temporary name renamed into place, so the target is the old file or the complete new one.
// Returns an empty string or the reason, without the name.
Problem writeDocument(const QString& path, const QByteArray& bytes);

// Opens a log (a recording, rows written as they come): a regular file from its start, a FIFO
// (refused without waiting when nobody reads it), a character device, or standard output for
// "-". Unbuffered: each write goes to the system at once. Returns an empty string or the reason.
Problem openLog(QFile& file, const QString& path);

// Writes all of `data` to a file opened unbuffered, or fails with the file's errorString() set.
// (A buffered QFileDevice takes a write cut short by a full disk or a file-size limit for a
// complete one, and a QSaveFile then renames the truncated file into place.)
bool writeWhole(QFileDevice& file, const char* data, qint64 size);

// Writes all of `data` to the file descriptor, retrying short writes; false on an error.
bool writeWhole(int fd, const char* data, std::size_t size);

// Writes CSV rows (`text` ends with a row's newline) in blocks that each end with a row and fit
// in one atomic pipe write where the rows allow, one system call each: whoever stops the program,
// even kill -9, leaves whole rows. False on an error, with errno the write's; a regular file is then
// truncated back to the end of its last whole row.
bool writeRows(int fd, const std::string& text);

// Why a line of a text input is not text.
enum class NotText { None, NulByte, NotUtf8 };

// The first line of `bytes` (1-based, "\n" ending a line) that holds a NUL byte or is not UTF-8,
// with what is wrong in `why`; 0 when every line is UTF-8 text.
int firstLineNotText(const QByteArray& bytes, NotText& why);

// "holds a NUL byte", "is not UTF-8 text": for a message after the file and line.
QString notTextReason(NotText why);

// What a line of a text input file says: the text before its first '#', which starts a comment,
// without the white space around it (a "\r" of a CRLF line end included).
QString withoutComment(const QString& line);

// True when both paths name one existing file (one device and inode).
bool sameFile(const QString& a, const QString& b);

// User input for a message: at most 80 characters, then "…"; control characters as \n, \t,
// \r or \xHH, so a message stays one readable line whatever was typed.
QString excerpt(const QString& text);

// The whole text with control characters escaped as excerpt() escapes them.
QString printable(const QString& text);

} // namespace fileio
