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

// "-": standard input or output.
bool isStandardStream(const QString& path);

// Reads all of `path` into `out` when it is a regular file of at most `limit` bytes (checked before
// reading), or standard input for "-" when `stdinAllowed` (refused past `limit` too). Anything
// else (a FIFO, a device, a folder) is refused without waiting for it. Returns an empty string or
// the reason, without the name.
QString readInput(const QString& path, qint64 limit, QByteArray& out, bool stdinAllowed = false);

// Whether `path` is a regular file that may be read, for a reader that streams it: an empty
// string or the reason, as readInput() gives it.
QString checkInput(const QString& path);

// Whether an output may go to `path`, checked before any work: a FIFO, a character device and "-"
// are written directly; a regular file or a new name needs a folder that takes new files (tried
// with a real temporary file) and, for an existing file, one that opens for writing. A folder, any
// other kind of file, and the same file as one of `inputs` (by device and inode) are refused.
// Returns an empty string or the reason, without the name.
QString checkOutput(const QString& path, const QStringList& inputs = {});

// Writes a document whole: to a FIFO, a character device or standard output directly; else under a
// temporary name renamed into place, so the target is the old file or the complete new one.
// Returns an empty string or the reason, without the name.
QString writeDocument(const QString& path, const QByteArray& bytes);

// Opens a log (a recording, rows written as they come): a regular file from its start, a FIFO
// (refused without waiting when nobody reads it), a character device, or standard output for
// "-". Unbuffered: each write goes to the system at once. Returns an empty string or the reason.
QString openLog(QFile& file, const QString& path);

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

// True when both paths name one existing file (one device and inode).
bool sameFile(const QString& a, const QString& b);

// User input for a message: at most 80 characters, then "…"; control characters as \n, \t,
// \r or \xHH, so a message stays one readable line whatever was typed.
QString excerpt(const QString& text);

// The whole text with control characters escaped as excerpt() escapes them.
QString printable(const QString& text);

} // namespace fileio
