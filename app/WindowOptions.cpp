/*
 * Turns the command line into a WindowOptions, then carries it out on the main window. Parsing
 * touches no window and prints nothing, so it can run before the GUI starts; it stops at the first
 * refusal. Applying goes through the file commands, menu actions and start button, the last two
 * found by object name. Both halves use one table of window names, so a name that parsing accepts
 * has an action to look up.
 */
#include "WindowOptions.h"

#include "FileCommands.h"
#include "MainWindow.h"
#include "panelwidgets.h"

#include <QAction>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QPushButton>

namespace {

const QString paramsOption = QStringLiteral("params");
const QString recordOption = QStringLiteral("record");
const QString showOption = QStringLiteral("show");
const QString startOption = QStringLiteral("start");

// The windows --show opens, each by the menu action that opens it.
struct ShownWindow {
    const char* name;
    const char* action;
};
// Each action must match an object name set where the menu is built, as addWindWindow sets
// actionWind. The help text of --show lists the names by hand, so a new row needs adding there
// too.
constexpr ShownWindow windowsByName[] = {
    {"plots", "actionPlots"},
    {"report", "actionFlightReport"},
    {"tether", "actionTether"},
    {"battery", "actionBattery"},
    {"wind", "actionWind"},
    {"motors", "actionMotorData"},
};

// Null for an unknown name, which parsing uses as its test; the comparison is case-sensitive, so
// "Wind" is refused.
const char* actionOf(const QString& name)
{
    for (const ShownWindow& w : windowsByName)
        if (name == QLatin1String(w.name))
            return w.action;
    return nullptr;
}
const QString helpOption = QStringLiteral("help");

void describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Vintorel: окно симулятора."));
    // Reads -start as --start, not as a row of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption({paramsOption,
        QStringLiteral("Загрузить набор параметров из ФАЙЛА, как «Файл» → «Загрузить параметры…»."),
        QStringLiteral("ФАЙЛ")});
    parser.addOption({recordOption, QStringLiteral("Записывать полёт в ФАЙЛ.csv с первого такта."),
        QStringLiteral("ФАЙЛ.csv")});
    parser.addOption({showOption,
        QStringLiteral("Открыть окна через запятую: plots, report, tether, battery, wind, motors."),
        QStringLiteral("ОКНА")});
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
        // Both values go in through one arg call, so a "%1" inside the reason is not replaced in
        // its turn.
        text = QStringLiteral("%1: %2 (см. %1 --help)").arg(program, why);
        return WindowArguments::Bad;
    };
    // parse, unlike process, neither prints nor exits, which leaves both to the caller.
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
    // value() would silently take the last of several; --show is left out because its lists add
    // up.
    for (const QString& name : {paramsOption, recordOption})
        if (parser.values(name).size() > 1)
            return bad(QStringLiteral("--%1 указан дважды").arg(name));
    WindowOptions options;
    options.paramsPath = parser.value(paramsOption);
    options.recordPath = parser.value(recordOption);
    // An empty path later means "not asked for", so an option given with an empty name has to be
    // refused here.
    if (parser.isSet(paramsOption) && options.paramsPath.isEmpty())
        return bad(QStringLiteral("--params: пустое имя файла"));
    if (parser.isSet(recordOption) && options.recordPath.isEmpty())
        return bad(QStringLiteral("--record: пустое имя файла"));
    // "--show plots,wind --show tether" gives plots, wind, tether in that order. Spaces around a
    // name are dropped, and an empty item, as in "plots,", is refused.
    for (const QString& list : parser.values(showOption))
        for (const QString& name : list.split(QLatin1Char(','))) {
            if (!actionOf(name.trimmed()))
                return bad(QStringLiteral("--show: нет окна «%1»").arg(name.trimmed()));
            options.shown << name.trimmed();
        }
    options.start = parser.isSet(startOption);
    // Written only on success: after Help or Bad the caller's options are unchanged.
    out = options;
    return WindowArguments::Run;
}

void applyWindowOptions(MainWindow& window, const WindowOptions& options)
{
    if (!options.paramsPath.isEmpty())
        window.fileCommands().loadParameters(options.paramsPath);
    if (!options.recordPath.isEmpty())
        window.fileCommands().startRecording(options.recordPath);
    // The names must have passed parseWindowArguments, since an unknown one has no action to
    // trigger.
    for (const QString& name : options.shown)
        window.findChild<QAction*>(QLatin1String(actionOf(name)))->trigger();
    // Comes last, so the flight starts with the parameters loaded and the recording already asked
    // for.
    if (options.start)
        window.findChild<QPushButton*>(QLatin1String(panelwidget::startStop))->click();
}
