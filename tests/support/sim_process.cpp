/*
 * Starts the runner as a child process, waits for its end and collects both output streams. The
 * text form runs the byte form and decodes its output, so both treat folders, environment and
 * crashes alike.
 */
#include "sim_process.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace testkit {

bool drawsPicture(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("--plot")) || arguments.contains(QStringLiteral("--image"));
}

QProcessEnvironment drawingEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Extends only a variable already set: "a=1" becomes "a=1:print_suppressions=0", the colon
    // parting the options.
    const auto append = [&environment](const QString& name, const QString& option) {
        if (environment.contains(name))
            environment.insert(name, environment.value(name) + option);
    };
    append(QStringLiteral("ASAN_OPTIONS"), QStringLiteral(":fast_unwind_on_malloc=0"));
    append(QStringLiteral("LSAN_OPTIONS"), QStringLiteral(":print_suppressions=0"));
    return environment;
}

SimRun<QByteArray> runSimBytes(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess p;
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    if (drawsPicture(arguments))
        p.setProcessEnvironment(drawingEnvironment());
    // The folder and environment must be set before this, as a started process no longer takes
    // them up. The wait has no time limit.
    p.start(program, arguments);
    // What a crashed run wrote stays readable for the failure's message.
    const bool exited = p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit;
    return {
        exited ? p.exitCode() : -1, p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
}

SimRun<QString> runSimText(const QString& program, const QStringList& arguments, const QString& folder)
{
    SimRun<QByteArray> run = runSimBytes(program, arguments, folder);
    return {run.status, QString::fromUtf8(run.out), run.err};
}

} // namespace testkit
