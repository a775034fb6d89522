#include "WindowOptions.h"

#include "FileCommands.h"
#include "MainWindow.h"
#include "panelwidgets.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QPushButton>

namespace {

const QString paramsOption = QStringLiteral("params");
const QString recordOption = QStringLiteral("record");
const QString startOption = QStringLiteral("start");
const QString helpOption = QStringLiteral("help");

void describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Vintorel: окно симулятора."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption({paramsOption,
        QStringLiteral("Загрузить набор параметров из ФАЙЛА, как «Файл» → «Загрузить параметры…»."),
        QStringLiteral("ФАЙЛ")});
    parser.addOption({recordOption, QStringLiteral("Записывать полёт в ФАЙЛ.csv с первого такта."),
        QStringLiteral("ФАЙЛ.csv")});
    parser.addOption({startOption, QStringLiteral("Нажать «Запуск».")});
    parser.addOption({{QStringLiteral("h"), helpOption}, QStringLiteral("Показать эту справку.")});
}

} // namespace

WindowArguments parseWindowArguments(const QStringList& arguments, WindowOptions& out, QString& text)
{
    QCommandLineParser parser;
    describe(parser);
    const QString program
        = arguments.isEmpty() ? QStringLiteral("vintorel") : QFileInfo(arguments.first()).fileName();
    const auto bad = [&](const QString& why) {
        text = QStringLiteral("%1: %2 (см. %1 --help)").arg(program, why);
        return WindowArguments::Bad;
    };
    if (!parser.parse(arguments)) {
        QString why = parser.errorText();
        if (why.endsWith(QLatin1Char('.')))
            why.chop(1);
        return bad(why);
    }
    if (parser.isSet(helpOption)) {
        text = parser.helpText();
        return WindowArguments::Help;
    }
    if (!parser.positionalArguments().isEmpty())
        return bad(QStringLiteral("лишний аргумент «%1»").arg(parser.positionalArguments().first()));
    for (const QString& name : {paramsOption, recordOption})
        if (parser.values(name).size() > 1)
            return bad(QStringLiteral("--%1 указан дважды").arg(name));
    WindowOptions options;
    options.paramsPath = parser.value(paramsOption);
    options.recordPath = parser.value(recordOption);
    if (parser.isSet(paramsOption) && options.paramsPath.isEmpty())
        return bad(QStringLiteral("--params: пустое имя файла"));
    if (parser.isSet(recordOption) && options.recordPath.isEmpty())
        return bad(QStringLiteral("--record: пустое имя файла"));
    options.start = parser.isSet(startOption);
    out = options;
    return WindowArguments::Run;
}

void applyWindowOptions(MainWindow& window, const WindowOptions& options)
{
    if (!options.paramsPath.isEmpty())
        window.fileCommands().loadParameters(options.paramsPath);
    if (!options.recordPath.isEmpty())
        window.fileCommands().startRecording(options.recordPath);
    if (options.start)
        window.findChild<QPushButton*>(QLatin1String(panelwidget::startStop))->click();
}
