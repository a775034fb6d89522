/*
 * Turns the causes given by the file layer and the curve reader into Russian text for the window.
 * Each overload of russianReason switches over one kind of cause; the one for files passes system
 * errors to the errno table, and the one for curves passes an unreadable file to the one for
 * files. An absent problem gives an empty string. The texts end without a full stop, because
 * callers set them inside sentences of their own.
 */
#include "FileReasons.h"

#include "batterycurve.h"
#include "safefile.h"

#include <cerrno>

namespace {

// A sentence as a clause after a colon.
QString lowerFirst(QString text)
{
    // Indexing an empty string would be out of range. The text is a copy, so the caller's keeps
    // its capital: «Нет доступа» gives «нет доступа».
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

} // namespace

QString russianSystemReason(int error)
{
    struct Text {
        int error;
        const char* text;
    };
    // Several codes may share a text, but each code needs its own row. The literals are plain
    // bytes read as UTF-8 on a match, so this source must stay in UTF-8.
    static const Text texts[] = {
        {ENOSPC, "Нет места на диске"},
        {EDQUOT, "Исчерпана дисковая квота"},
        {EFBIG, "Файл превысил допустимый размер"},
        {EACCES, "Нет доступа"},
        {EPERM, "Операция не разрешена"},
        {EROFS, "Файловая система доступна только для чтения"},
        {EISDIR, "Это папка"},
        {ENOENT, "Нет такого файла или папки"},
        {ENOTDIR, "Часть пути — не папка"},
        {ENAMETOOLONG, "Слишком длинное имя файла"},
        {ELOOP, "Слишком много символических ссылок"},
        {EEXIST, "Файл уже существует"},
        {EIO, "Ошибка ввода-вывода"},
        {ENXIO, "Нет такого устройства"},
        {ENODEV, "Нет такого устройства"},
        {EBUSY, "Устройство или файл заняты"},
        {ETXTBSY, "Файл занят"},
        {EMFILE, "Открыто слишком много файлов"},
        {ENFILE, "Открыто слишком много файлов"},
        {EPIPE, "Канал закрыт читающей стороной"},
        {EINTR, "Прервано сигналом"},
        {EAGAIN, "Ресурс временно недоступен"},
        {ENOMEM, "Недостаточно памяти"},
        {EINVAL, "Недопустимый аргумент"},
        {EXDEV, "Файл и папка на разных файловых системах"},
    };
    for (const Text& t : texts)
        if (t.error == error)
            return QString::fromUtf8(t.text);
    // A code outside the table is still reported by number: 9999 gives «Системная ошибка № 9999».
    return QStringLiteral("Системная ошибка № %1").arg(error);
}

QString russianReason(const fileio::Problem& problem)
{
    using Cause = fileio::Problem::Cause;
    using Kind = fileio::Problem::Kind;
    // Gives the first half of a sentence that two causes complete: a folder under NotRegular reads
    // «Это папка, а не обычный файл».
    const auto kindText = [](Kind kind) {
        switch (kind) {
        case Kind::Folder:
            return QStringLiteral("Это папка");
        case Kind::Fifo:
            return QStringLiteral("Это FIFO (именованный канал)");
        case Kind::CharacterDevice:
            return QStringLiteral("Это символьное устройство");
        case Kind::BlockDevice:
            return QStringLiteral("Это блочное устройство");
        case Kind::Socket:
            return QStringLiteral("Это сокет");
        case Kind::Other:
            break;
        }
        // Other ends here, as would a kind that has no case above.
        return QStringLiteral("Это особый файл");
    };
    switch (problem.cause()) {
    case Cause::None:
        return {};
    case Cause::System:
        return russianSystemReason(problem.error());
    case Cause::NotRegular:
        return kindText(problem.kind()) + QStringLiteral(", а не обычный файл");
    case Cause::NotWrittenOver:
        return kindText(problem.kind()) + QStringLiteral(", а не обычный файл: поверх не записывается");
    case Cause::FifoNobodyReads:
        return QStringLiteral("Это FIFO (именованный канал), из которого никто не читает");
    case Cause::TooLarge:
        return QStringLiteral("Файл больше %1 МиБ — больше, чем бывает в таком файле")
            .arg(problem.limitMiB());
    case Cause::StandardInputNot:
        return QStringLiteral("Стандартный ввод здесь не читается");
    case Cause::NoFileName:
        return QStringLiteral("Не указано имя файла");
    case Cause::IsInputFile:
        return QStringLiteral("Это входной файл «%1», он был бы перезаписан").arg(problem.name());
    case Cause::NoFolder:
        return QStringLiteral("Папки «%1» нет").arg(problem.name());
    case Cause::FolderTakesNoFile:
        // The reason follows a colon, hence the small letter: folder "logs" with EACCES gives «В
        // папке «logs» нельзя создать файл: нет доступа». Both arguments go in by one call, so a
        // "%2" in the folder's name is not taken for a placeholder.
        return QStringLiteral("В папке «%1» нельзя создать файл: %2")
            .arg(problem.name(), lowerFirst(russianSystemReason(problem.error())));
    case Cause::Unknown:
        break;
    }
    // An unknown cause must still give text, since an empty string stands for no problem.
    return QStringLiteral("Ошибка ввода-вывода");
}

QString russianReason(fileio::NotText why)
{
    // These clauses complete «строка 3: …» in loadParameters, and «в ней» refers to that line.
    switch (why) {
    case fileio::NotText::NulByte:
        return QStringLiteral("в ней нулевой байт");
    case fileio::NotText::NotUtf8:
        return QStringLiteral("это не текст в UTF-8");
    case fileio::NotText::None:
        break;
    }
    return {};
}

QString russianReason(const CurveProblem& problem)
{
    // Line numbers count from 1; a problem of the whole file has none and is prefixed by its path
    // alone.
    const QString where = problem.line > 0
        ? QStringLiteral("«%1», строка %2: ").arg(problem.path, QString::number(problem.line))
        : QStringLiteral("«%1»: ").arg(problem.path);
    // Its meaning depends on the kind: a charge in %, a voltage in V, the limit on points, or the
    // number of points found.
    const QString value = QString::number(problem.value);
    switch (problem.kind) {
    case CurveProblem::None:
        return {};
    case CurveProblem::Unreadable:
        return where + russianReason(problem.file);
    case CurveProblem::NotAPoint:
        return where
            + QStringLiteral("ожидались степень заряда в % и напряжение, а не «%1»").arg(problem.cell);
    case CurveProblem::ChargeOutside:
        return where + QStringLiteral("степень заряда %1 % вне 0 … 100").arg(value);
    case CurveProblem::VoltageNotPositive:
        return where + QStringLiteral("напряжение %1 В: должно быть больше 0").arg(value);
    case CurveProblem::TooManyPoints:
        return where + QStringLiteral("больше %1 точек").arg(value);
    case CurveProblem::ChargeNotMonotonic:
        return where + QStringLiteral("степень заряда %1 %: не монотонна").arg(value);
    case CurveProblem::VoltageFalls:
        return where + QStringLiteral("напряжение %1 В падает с ростом заряда: не монотонно").arg(value);
    case CurveProblem::TooFewPoints:
        return where + QStringLiteral("в кривой нужно не меньше 2 точек, найдено %1").arg(value);
    }
    // loadCurve's caller takes an empty string for success, so a new kind of problem needs its own
    // case above, or its refusal would pass for a loaded curve.
    return {};
}
