/*
 * Fits motor cubics to thrust-stand measurements and reports them as text, with an optional
 * parameter file beside the report. Control runs straight down: the arguments are parsed, the
 * stand file is fitted, the output target is checked, the parameter file is written, and the
 * report goes to standard output last. One vector of fitted quantities feeds both outputs, so they
 * give the same coefficients. Input problems end the run with badInput, failed writes with
 * outputFailed.
 */
#include "fitmotor.h"

#include "complaint.h"
#include "motorfit.h"
#include "parameterset.h"
#include "safefile.h"

#include <QCommandLineParser>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using runner::badInput;
using runner::outputFailed;
const char* const command = "fit-motor";

// Hands back the status that runner::complain returns, so a caller can report a problem and leave
// in a single return statement.
int complain(const QString& problem, int status)
{
    return runner::complain(command, problem, status);
}

// Formats coefficients 0 to 3 through the same coefficientName and valueText calls as
// writeParameters, so a printed line and a saved one agree in name and digits.
QString parameterLines(const motordata::QuantityFit& f, const QString& indent)
{
    QString text;
    for (int e = 0; e < 4; ++e)
        text += QStringLiteral("%1%2 = %3\n")
                    .arg(indent, motordata::coefficientName(f.series.quantity, e),
                        valueText(f.fit.coefficients[e], InputKind::Number));
    return text;
}

QString report(
    const QString& path, const std::vector<motordata::QuantityFit>& fits, const QStringList& ignored)
{
    QString text = QStringLiteral("stand file %1\n").arg(path);
    if (!ignored.isEmpty())
        text += QStringLiteral("ignored columns: %1\n").arg(ignored.join(QStringLiteral(", ")));
    for (const motordata::QuantityFit& f : fits) {
        // minmax_element gives iterators that are dereferenced below, so a series must hold at
        // least one duty; for an empty one both would be end().
        const auto [lo, hi] = std::minmax_element(f.series.duty.begin(), f.series.duty.end());
        const QString unit = QString::fromUtf8(motordata::unitName(f.series.quantity));
        // The first arg call fills %1 to %3 together; each later one fills the lowest marker left,
        // so the calls must stay in the order count, lowest duty, highest duty.
        text += QStringLiteral("\n%1 from %2, %3: %4 points, duty %5 … %6\n")
                    .arg(QLatin1String(motordata::quantityName(f.series.quantity)), f.series.source, unit)
                    .arg(f.series.duty.size())
                    .arg(*lo)
                    .arg(*hi);
        text += parameterLines(f, QStringLiteral("  "));
        // %2 stands twice in the text, and one arg(unit) fills both places, giving the RMS and the
        // largest residual the same unit.
        text += QStringLiteral("  RMS residual %1 %2, largest %3 %2 at duty %4, R² %5\n")
                    .arg(f.fit.rmsResidual, 0, 'g', 4)
                    .arg(unit)
                    .arg(f.fit.largestResidual, 0, 'g', 4)
                    .arg(f.fit.largestAtDuty)
                    .arg(f.fit.rSquared, 0, 'g', 8);
    }
    return text;
}

// Returns an empty string on success, otherwise a complete message that names the option and the
// target.
QString writeParameters(
    const QString& target, const QString& standPath, const std::vector<motordata::QuantityFit>& fits)
{
    std::vector<SetLine> lines;
    for (const motordata::QuantityFit& f : fits) {
        // Each fitted quantity adds four lines in fit order, so two quantities give eight.
        for (int e = 0; e < 4; ++e)
            lines.push_back({motordata::coefficientName(f.series.quantity, e),
                valueText(f.fit.coefficients[e], InputKind::Number), 0});
    }
    const QString comment
        = QStringLiteral("Motor cubics fitted to %1 by vintorel-sim fit-motor.").arg(standPath);
    const QString failure = writeParameterSet(target, {comment}, lines);
    return failure.isEmpty()
        ? QString()
        : QStringLiteral("--write-params %1: cannot write: %2").arg(fileio::excerpt(target), failure);
}

} // namespace

int fitMotor(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Fits the motor model's four cubics of the PWM duty to a thrust-stand CSV and prints each\n"
        "one's coefficients (k3 first, as --params takes them) with its residuals. The header names\n"
        "duty (0 to 1) and any of thrust_kg, thrust_g or thrust_N (lift, N divided by 9.8),\n"
        "torque_Nm, rpm or rad_s, power_W or voltage_V with current_A."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption write(
        "write-params", "Also write the coefficients to FILE, as --params reads them.", "FILE");
    parser.addOption(write);
    parser.addPositionalArgument(
        QStringLiteral("STAND.csv"), QStringLiteral("The thrust-stand measurements."));

    // parse() reports a bad option by returning false, where process() would end the program
    // itself; that lets this function choose the exit status.
    if (!parser.parse(arguments))
        return complain(runner::parseError(parser), badInput);
    // Help is answered before the positional arguments are counted, so --help works without a
    // stand file.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))
        return std::fputs(qUtf8Printable(runner::helpText(parser, command)), stdout) < 0 ? outputFailed : 0;
    const QStringList positional = parser.positionalArguments();
    // Index 1 is read only when the list is neither empty nor of size one, so it exists; for
    // "a.csv b.csv" the message names b.csv.
    if (positional.size() != 1)
        return complain(positional.isEmpty()
                ? QStringLiteral("expected one stand file")
                : QStringLiteral("unexpected argument \"%1\"").arg(fileio::excerpt(positional[1])),
            badInput);

    const QString path = positional[0];
    std::vector<motordata::QuantityFit> fits;
    QStringList ignored;
    // Fitting comes before anything is done with the output target, so a stand file that can't be
    // fitted leaves an existing parameter file as it was.
    const QString problem = motordata::fitStandFile(path, fits, &ignored);
    if (!problem.isEmpty())
        return complain(problem, badInput);

    // Writing the coefficients over the measurements would lose them.
    if (parser.isSet(write) && fileio::sameFile(parser.value(write), path))
        return complain(QStringLiteral("--write-params %1 is the stand file itself")
                            .arg(fileio::excerpt(parser.value(write))),
            badInput);
    if (parser.isSet(write)) {
        // A target found unwritable here counts as bad input; a failure during the actual write
        // below counts as failed output.
        const QString unwritable = fileio::checkOutput(parser.value(write));
        if (!unwritable.isEmpty())
            return complain(QStringLiteral("--write-params %1: cannot write: %2")
                                .arg(fileio::excerpt(parser.value(write)), unwritable),
                badInput);
    }
    // The file is written before the report is printed: if it fails, standard output stays empty,
    // but if printing fails, the parameter file has already been written.
    if (parser.isSet(write)) {
        const QString failure = writeParameters(parser.value(write), path, fits);
        if (!failure.isEmpty())
            return complain(failure, outputFailed);
    }
    // As every CSV leaves: in whole rows, a full disk or a file-size limit cutting none.
    const std::string out = report(path, fits, ignored).toStdString();
    if (!fileio::writeRows(STDOUT_FILENO, out))
        return complain(QStringLiteral("cannot write to standard output: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(errno))),
            outputFailed);
    return 0;
}
