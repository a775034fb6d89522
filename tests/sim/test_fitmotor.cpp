// Runs the real vintorel-sim fit-motor, then flies what it wrote.
#include "scratch_files.h"
#include "sim_process.h"

#include <QProcess>
#include <QtTest>

namespace {

using Result = testkit::SimRun<QString>;

Result runSim(const QStringList& arguments)
{
    return testkit::runSimText(QStringLiteral(VINTOREL_SIM_PATH), arguments);
}

// The order matters twice: the names read from the parameters file must join to exactly this text,
// and the flight prints its columns in this order, so cell i of its row belongs to value i.
const char* const coefficientColumns = "liftPoly[0],liftPoly[1],liftPoly[2],liftPoly[3],"
                                       "torquePoly[0],torquePoly[1],torquePoly[2],torquePoly[3],"
                                       "propSpeedPoly[0],propSpeedPoly[1],propSpeedPoly[2],propSpeedPoly[3],"
                                       "powerPoly[0],powerPoly[1],powerPoly[2],powerPoly[3]";

} // namespace

class TestFitMotor : public QObject {
    Q_OBJECT

    testkit::ScratchFolder dir;

    QString writeFile(const QString& name, const QByteArray& text)
    {
        return testkit::writeFixture(dir.filePath(name), text);
    }

private slots:
    void exampleIsWhatItsGeneratorWrites();
    void writtenParametersFlyAsPrinted();
};

// The README tells how the example was made; this keeps that true.
void TestFitMotor::exampleIsWhatItsGeneratorWrites()
{
    QProcess generator;
    // The empty list runs the generator with its defaults, and its standard output must match the
    // example byte for byte, line ends included.
    generator.start(QStringLiteral(VINTOREL_STAND_GENERATOR), QStringList());
    QVERIFY(generator.waitForFinished(-1));
    QCOMPARE(generator.exitCode(), 0);
    QFile example(QStringLiteral(VINTOREL_EXAMPLE_STAND));
    QVERIFY(example.open(QIODevice::ReadOnly));
    QCOMPARE(generator.readAllStandardOutput(), example.readAll());
}

// Follows the numbers through three places: the file that fit-motor writes, the text it prints,
// and the row of a one-tick flight that loads the file.
void TestFitMotor::writtenParametersFlyAsPrinted()
{
    const QString stand = QStringLiteral(VINTOREL_EXAMPLE_STAND);
    const QString params = dir.filePath(QStringLiteral("fitted.params"));
    const Result fit = runSim({QStringLiteral("fit-motor"), stand, QStringLiteral("--write-params"), params});
    QCOMPARE(fit.status, 0);
    QCOMPARE(fit.err, QString());

    // Each of the sixteen coefficients is printed as the file has it, and the runner's --params
    // stores exactly those numbers: the same text read back is the same double.
    QFile file(params);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList names, values;
    // The newline at the end of the file leaves an empty last piece, skipped here along with the
    // '#' lines. What remains must be "name = value".
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList parts = line.split(QStringLiteral(" = "));
        QCOMPARE(parts.size(), 2);
        names << parts[0];
        values << parts[1];
        // The two spaces before and the newline after pin the whole printed line, so a printed
        // value with further digits does not pass.
        QVERIFY2(fit.out.contains("  " + line + '\n'), qPrintable(line));
    }
    QCOMPARE(names.join(','), QString::fromLatin1(coefficientColumns));
    QVERIFY(fit.out.contains(QStringLiteral("lift from thrust_g, kg: 43 points, duty 0.55 … 0.97\n")));
    QVERIFY(fit.out.contains(QStringLiteral("power from voltage_V·current_A, W: 43 points")));
    QCOMPARE(fit.out.count(QStringLiteral("RMS residual")), 4);

    const Result flight = runSim({QStringLiteral("--params"), params, QStringLiteral("--ticks"),
        QStringLiteral("1"), QStringLiteral("--every"), QStringLiteral("1"), QStringLiteral("--columns"),
        QString::fromLatin1(coefficientColumns)});
    QCOMPARE(flight.status, 0);
    const QStringList rows = flight.out.split('\n');
    QVERIFY(rows.size() >= 2);
    // Row 0 is the header, so row 1 is the first row of numbers. Having just sixteen cells shows
    // that --columns put no tick or time before the coefficients.
    const QStringList cells = rows[1].split(',');
    QCOMPARE(cells.size(), 16);
    for (int i = 0; i < 16; ++i)
        QCOMPARE(cells[i].toDouble(), values[i].toDouble());
}

// No application object is made; the QProcess above is only waited on with a blocking call, which
// needs no event loop.
QTEST_APPLESS_MAIN(TestFitMotor)
#include "test_fitmotor.moc"
