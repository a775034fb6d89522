/*
 * Tests the path from a motor test stand's CSV file to fitted cubics: parseStand turns text into
 * one series per quantity in the model's units, and fitStandFile reads a file and fits a cubic to
 * each series. Accuracy is checked by sampling known curves and asking for them back, and the
 * reported residual figures by recomputing them independently. Both functions return an empty
 * string on success and a one-line message otherwise. Tests of fitStandFile write their text to a
 * scratch file first, while the unit and spreadsheet tests hand theirs to parseStand directly.
 */
#include "SimState.h"
#include "motor_model.h"
#include "motorfit.h"
#include "scratch_files.h"

#include <QtTest>

#include <cmath>

using namespace motordata;

namespace {

constexpr double pi = 3.14159265358979323846;

// A stand file sampled from known cubics in the model's units, every value written to the
// last bit, so a correct fit must give the cubics back.
QByteArray exactStandFile(const std::array<Cubic, 4>& curves, double from, double to, int points)
{
    // The columns must stand in the same order as the curves passed in, since the loop below
    // writes the cells by position.
    QByteArray text = "duty,thrust_kg,torque_Nm,rad_s,power_W\n";
    for (int i = 0; i < points; ++i) {
        // Both ends are included, so at least 2 points are needed: 43 points from 0.55 to 0.97 lie
        // 0.01 apart.
        const double x = from + (to - from) * i / (points - 1);
        // 17 significant digits are enough for a double to read back unchanged; fewer would add
        // rounding noise that the tight tolerances would see.
        text += QByteArray::number(x, 'g', 17);
        for (const Cubic& k : curves)
            text += ',' + QByteArray::number(motorCubic(k, x), 'g', 17);
        text += '\n';
    }
    return text;
}

// Lift, torque, propeller speed and power, in the order of the Quantity values; the fit test
// relies on this when it uses one index for both.
std::array<Cubic, 4> defaultCurves()
{
    const SimState s;
    return {s.liftPoly, s.torquePoly, s.propSpeedPoly, s.powerPoly};
}

} // namespace

class TestMotorData : public QObject {
    Q_OBJECT

    testkit::ScratchFolder dir;

    // Writes the text under a new name and returns the path. The file is closed when the function
    // returns, so the caller can read it at once.
    QString writeFile(const QByteArray& text)
    {
        // Static, so the number goes on rising over all rows and slots and no test reads a file
        // left by another.
        static int count = 0;
        const QString path = dir.filePath(QStringLiteral("stand%1.csv").arg(++count));
        QFile f(path);
        // QVERIFY cannot be used here, because on failure it returns without a value; qFatal ends
        // the run instead.
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void noiseFreeFileGivesTheCubicsBack_data();
    void noiseFreeFileGivesTheCubicsBack();
    void noisyFitReportsItsResiduals();
    void unitConversion_data();
    void unitConversion();
    void badFileIsRefusedWithItsLine_data();
    void badFileIsRefusedWithItsLine();
    void emptyCellsAndForeignColumnsAreSkipped();
};

void TestMotorData::noiseFreeFileGivesTheCubicsBack_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("lowOrder"); // curves whose leading coefficients are 0

    QTest::newRow("default curves over the duty limits") << 0.55 << 0.97 << 43 << false;
    // Four points fix a cubic exactly, leaving nothing to average out, so this is the smallest
    // system the fit has to solve.
    QTest::newRow("four points, the fewest") << 0.55 << 0.97 << 4 << false;
    QTest::newRow("the whole duty range") << 0.0 << 1.0 << 101 << false;
    QTest::newRow("lines and a constant") << 0.55 << 0.97 << 43 << true;
}

void TestMotorData::noiseFreeFileGivesTheCubicsBack()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, points);
    QFETCH(bool, lowOrder);
    const std::array<Cubic, 4> curves = lowOrder
        ? std::array<Cubic, 4> {{{0, 0, 3.5, -0.25}, {0, 0, 0, 0.75}, {0, 0, 600, 20}, {0, 0, 0, 0}}}
        : defaultCurves();

    std::vector<QuantityFit> fits;
    QCOMPARE(fitStandFile(writeFile(exactStandFile(curves, from, to, points)), fits), QString());
    QCOMPARE(int(fits.size()), 4);
    for (int q = 0; q < 4; ++q) {
        // The series come back in Quantity order, whichever names the columns had.
        QCOMPARE(int(fits[q].series.quantity), q);
        QCOMPARE(int(fits[q].series.duty.size()), points);
        const Cubic& want = curves[q];
        const Cubic& got = fits[q].fit.coefficients;
        // 1e-9 relative to the largest coefficient of the curve (the power cubic's are in the
        // thousands), and absolute for curves of small coefficients.
        const double scale
            = std::max({1.0, std::fabs(want[0]), std::fabs(want[1]), std::fabs(want[2]), std::fabs(want[3])});
        for (int e = 0; e < 4; ++e) {
            if (std::fabs(got[e] - want[e]) > 1e-9 * scale)
                QFAIL(qPrintable(QStringLiteral("%1: got %2, want %3")
                                     .arg(coefficientName(Quantity(q), e))
                                     .arg(got[e], 0, 'g', 17)
                                     .arg(want[e], 0, 'g', 17)));
        }
        QVERIFY(fits[q].fit.rmsResidual < 1e-9 * scale);
        QVERIFY(fits[q].fit.largestResidual < 1e-9 * scale);
        // Must hold for the constant curves too. For the all-zero one both sums of squares can be
        // 0, so a plain 1 − ssRes/ssTot would be 0/0 and fail this check.
        QVERIFY(fits[q].fit.rSquared > 1 - 1e-12);
    }
}

// Fits 43 disturbed points and recomputes each reported figure from the points and the returned
// coefficients, so the report is checked against its definition and not against stored numbers.
void TestMotorData::noisyFitReportsItsResiduals()
{
    // The default lift curve with a known disturbance that no cubic follows.
    const Cubic lift = defaultCurves()[0];
    QByteArray text = "duty,thrust_kg\n";
    std::vector<double> x, y;
    for (int i = 0; i < 43; ++i) {
        x.push_back(0.55 + 0.01 * i);
        // The sine's argument jumps by 37 radians from one point to the next, so the disturbance
        // looks like scatter of at most 0.02 kg, yet is the same in each run.
        y.push_back(motorCubic(lift, x.back()) + 0.02 * std::sin(37.0 * i));
        text += QByteArray::number(x.back(), 'g', 17) + ',' + QByteArray::number(y.back(), 'g', 17) + '\n';
    }
    std::vector<QuantityFit> fits;
    QCOMPARE(fitStandFile(writeFile(text), fits), QString());
    // The file has a thrust column only, so there is one fit; quantities that were not measured
    // get none.
    QCOMPARE(int(fits.size()), 1);
    const CubicFit& f = fits[0].fit;
    QCOMPARE(int(f.residuals.size()), 43);

    // The least-squares solution: its residuals are orthogonal to each of the four columns.
    double mean = 0;
    for (double v : y)
        mean += v / 43;
    double ssRes = 0, ssTot = 0, largest = 0, largestAt = 0;
    for (int power = 0; power < 4; ++power) {
        double dot = 0;
        for (int i = 0; i < 43; ++i)
            dot += f.residuals[i] * std::pow(x[i], power);
        // For power 0 this says the residuals add up to zero; the higher powers rule out a
        // leftover slope, bend or cubic trend.
        QVERIFY2(std::fabs(dot) < 1e-12, qPrintable(QString::number(dot)));
    }
    for (int i = 0; i < 43; ++i) {
        // A residual is measured minus fitted, so a point above the curve has a positive one.
        const double r = y[i] - motorCubic(f.coefficients, x[i]);
        QCOMPARE(f.residuals[i], r);
        ssRes += r * r;
        ssTot += (y[i] - mean) * (y[i] - mean);
        if (std::fabs(r) > largest) {
            largest = std::fabs(r);
            largestAt = x[i];
        }
    }
    // The mean is taken over all 43 points, not over the 39 left after four coefficients.
    QCOMPARE(f.rmsResidual, std::sqrt(ssRes / 43));
    QCOMPARE(f.largestResidual, largest);
    QCOMPARE(f.largestAtDuty, largestAt);
    QCOMPARE(f.rSquared, 1 - ssRes / ssTot);
    // The disturbance has an RMS of about 0.014 kg; the cubic takes a little of it up.
    QVERIFY(f.rmsResidual > 0.01 && f.rmsResidual < 0.0142);
    // The largest residual may pass the 0.02 kg of the disturbance a little, because the fitted
    // curve shifts as well.
    QVERIFY(f.largestResidual > f.rmsResidual && f.largestResidual < 0.025);
    QVERIFY(f.rSquared > 0.99 && f.rSquared < 1);
}

// Each row gives the measuring columns, their cells and the one value expected in the model's
// unit, whatever unit the file used.
void TestMotorData::unitConversion_data()
{
    QTest::addColumn<QByteArray>("columns");
    QTest::addColumn<QByteArray>("cells");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<double>("modelValue");

    QTest::newRow("kg") << QByteArray("thrust_kg") << QByteArray("2.44") << int(Quantity::Lift) << 2.44;
    QTest::newRow("g") << QByteArray("thrust_g") << QByteArray("2440") << int(Quantity::Lift) << 2.44;
    // The model's own 9.8 N per kg of lift: 9.8 N is exactly 1 kg, and flies as 9.8 N again.
    QTest::newRow("N") << QByteArray("thrust_N") << QByteArray("9.8") << int(Quantity::Lift) << 1.0;
    QTest::newRow("N·m") << QByteArray("torque_Nm") << QByteArray("0.64") << int(Quantity::Torque) << 0.64;
    // 60 turns a minute is one turn a second, which is 2π rad/s.
    QTest::newRow("rpm") << QByteArray("rpm") << QByteArray("60") << int(Quantity::PropSpeed) << 2 * pi;
    QTest::newRow("rpm of 293 rad/s")
        << QByteArray("rpm") << QByteArray("2797.9") << int(Quantity::PropSpeed) << 2797.9 * 2 * pi / 60;
    QTest::newRow("rad/s") << QByteArray("rad_s") << QByteArray("293") << int(Quantity::PropSpeed) << 293.0;
    QTest::newRow("W") << QByteArray("power_W") << QByteArray("234") << int(Quantity::Power) << 234.0;
    // Voltage and current together make one power series: 48 V · 4.875 A = 234 W. The next row
    // swaps the columns to show that their order does not matter.
    QTest::newRow("V·A") << QByteArray("voltage_V,current_A") << QByteArray("48,4.875")
                         << int(Quantity::Power) << 234.0;
    QTest::newRow("A·V, either order")
        << QByteArray("current_A,voltage_V") << QByteArray("4.875,48") << int(Quantity::Power) << 234.0;
}

void TestMotorData::unitConversion()
{
    QFETCH(QByteArray, columns);
    QFETCH(QByteArray, cells);
    QFETCH(int, quantity);
    QFETCH(double, modelValue);

    QByteArray text = "duty," + columns + '\n';
    // The same cells are repeated at four distinct duties, the fewest a cubic needs, so every
    // value in the series must equal the expected one.
    for (const char* duty : {"0.5", "0.6", "0.7", "0.8"})
        text += QByteArray(duty) + ',' + cells + '\n';
    StandData data;
    QCOMPARE(parseStand(text, QStringLiteral("stand.csv"), data), QString());
    QCOMPARE(int(data.series.size()), 1);
    QCOMPARE(int(data.series[0].quantity), quantity);
    QCOMPARE(data.series[0].duty, (std::vector<double> {0.5, 0.6, 0.7, 0.8}));
    for (double v : data.series[0].value)
        QCOMPARE(v, modelValue);
}

void TestMotorData::badFileIsRefusedWithItsLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("says");

    // Four good rows at distinct duties, added to many cases so that the fault under test is the
    // only one in the file.
    const QByteArray rows = "0.55,2.2\n0.65,2.6\n0.75,3.0\n0.85,3.3\n";
    QTest::newRow("empty file") << QByteArray() << 1 << "empty file";
    QTest::newRow("blank lines and comments only")
        << QByteArray("# nothing yet\n\n  \n") << 1 << "empty file";
    QTest::newRow("no duty column") << "thrust_kg,rpm\n2.2,2600\n" + rows << 1 << "no duty column";
    QTest::newRow("nothing to fit") << "duty,temperature_C\n" + rows << 1 << "nothing to fit";
    // The header is judged before any data, so this case and the next ones need no rows.
    QTest::newRow("header named twice") << QByteArray("duty,thrust_kg,duty\n") << 1 << "duty is named twice";
    QTest::newRow("two lift columns")
        << QByteArray("duty,thrust_kg,thrust_N\n") << 1 << "thrust_kg and thrust_N both measure the lift";
    QTest::newRow("power twice") << QByteArray("duty,power_W,voltage_V,current_A\n") << 1
                                 << "both measure the power";
    QTest::newRow("voltage without current") << QByteArray("duty,voltage_V\n") << 1 << "needs current_A";
    QTest::newRow("unnamed column") << QByteArray("duty,,thrust_kg\n") << 1
                                    << "column 2 of the header has no name";
    QTest::newRow("header after comments")
        << "# sweep 3\n\nduty,thrust_kg,thrust_g\n" + rows << 3 << "both measure";
    // A decimal comma in 2,6 splits the number into two cells, so the row is refused by its count
    // of cells.
    QTest::newRow("not a number") << "duty,thrust_kg\n0.55,2.2\n0.65,2,6\n" + rows << 3
                                  << "3 cells where the header names 2";
    QTest::newRow("a word") << "duty,thrust_kg\n" + rows + "0.95,n/a\n"
                            << 6 << "\"n/a\" in column thrust_kg is not a number";
    QTest::newRow("infinity") << "duty,thrust_kg\n0.55,inf\n" + rows << 2 << "\"inf\" in column thrust_kg";
    // Semicolons do not separate cells in a stand file: the whole header is read as one name,
    // which is not duty.
    QTest::newRow("decimal comma") << "duty;thrust_kg\n0,55;2,2\n" + rows << 1 << "no duty column";
    QTest::newRow("a word in a current column")
        << QByteArray("duty,voltage_V,current_A\n0.55,48,x\n") << 2 << "\"x\" in column current_A";
    // A duty typed in percent is refused, not scaled.
    QTest::newRow("duty above 1") << "duty,thrust_kg\n" + rows + "55,4.0\n"
                                  << 6 << "duty 55 is outside 0 … 1";
    QTest::newRow("duty below 0") << "duty,thrust_kg\n-0.1,0\n" + rows << 2 << "duty -0.1 is outside 0 … 1";
    QTest::newRow("no duty in a row") << "duty,thrust_kg\n" + rows + ",4.0\n" << 6 << "no duty";
    // A shortage of points belongs to a column, so the line given is the header's.
    QTest::newRow("header only") << QByteArray("duty,thrust_kg\n") << 1
                                 << "thrust_kg is measured at 0 distinct duties; a cubic needs at least 4";
    // Four rows, but 0.65 occurs twice and counts once, which leaves three duties.
    QTest::newRow("three distinct duties")
        << QByteArray("duty,thrust_kg\n0.55,2.2\n0.65,2.6\n0.65,2.7\n0.75,3.0\n\n") << 1
        << "thrust_kg is measured at 3 distinct duties";
    // Thrust has five duties, but the first two power cells are empty, so power has only three;
    // the count is made for each series.
    QTest::newRow("three duties with power")
        << QByteArray("duty,thrust_kg,power_W\n0.55,2.2,\n0.65,2.6,\n0.75,3.0,1\n0.85,3.3,2\n0.95,3.5,3\n")
        << 1 << "power_W is measured at 3 distinct duties";
    // Each factor fits in a double, but their product of 1e400 is beyond the largest, about
    // 1.8e308.
    QTest::newRow("power beyond a double")
        << QByteArray("duty,voltage_V,current_A\n0.5,1e200,1e200\n") << 2 << "voltage_V·current_A overflows";
    // The cells are finite, so the rows are accepted, but squaring 1e300 overflows and the failure
    // shows only in the fit, where no single line is to blame.
    QTest::newRow("values beyond what a fit can square")
        << QByteArray("duty,thrust_kg\n0.5,1e300\n0.6,-1e300\n0.7,1e300\n0.8,-1e300\n") << 0
        << "no finite cubic";
}

void TestMotorData::badFileIsRefusedWithItsLine()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(QString, says);

    const QString path = writeFile(text);
    // Marker coefficients in the output show that a refused file neither clears nor replaces fits
    // the caller already holds.
    std::vector<QuantityFit> fits(1); // a fit already there is kept
    fits[0].fit.coefficients = {1, 2, 3, 4};
    const QString problem = fitStandFile(path, fits);
    const QString where = line > 0 ? QStringLiteral("%1:%2: ").arg(path).arg(line) : path + ": ";
    QVERIFY2(problem.startsWith(where), qPrintable(problem));
    QVERIFY2(problem.contains(says), qPrintable(problem));
    // The message must stay on one line, even though it may quote text from the file.
    QVERIFY2(!problem.contains('\n'), qPrintable(problem));
    QCOMPARE(int(fits.size()), 1);
    QCOMPARE(fits[0].fit.coefficients, (Cubic {1, 2, 3, 4}));
}

void TestMotorData::emptyCellsAndForeignColumnsAreSkipped()
{
    // A spreadsheet's export: byte-order mark, CRLF, quoted names, a logger's own columns,
    // torque not measured at every duty.
    const QByteArray text
        = "\xEF\xBB\xBF\"duty\",\"thrust_kg\",temp_C,torque_Nm\r\n"
          "0.55,2.2,31,0.55\r\n0.65,2.6,33,\r\n# motor warmed up\r\n"
          "0.75,3.0,36,0.75\r\n0.85,3.3,40,0.85\r\n0.95,3.5,45,0.95\r\n0.97,3.6,46,0.97\r\n";
    StandData data;
    QCOMPARE(parseStand(text, QStringLiteral("stand.csv"), data), QString());
    // A column that is not recognised is not an error, but its name is reported to the caller.
    QCOMPARE(data.ignoredColumns, QStringList {QStringLiteral("temp_C")});
    QCOMPARE(int(data.series.size()), 2);
    QCOMPARE(data.series[0].source, QStringLiteral("thrust_kg"));
    QCOMPARE(data.series[0].duty.size(), size_t(6));
    // Each series keeps its own duties: the empty torque cell at 0.65 drops that duty here, while
    // the thrust series above still has all six.
    QCOMPARE(data.series[1].duty, (std::vector<double> {0.55, 0.75, 0.85, 0.95, 0.97}));
    // The torque cells repeat their duties, so a value paired with the wrong row would show.
    QCOMPARE(data.series[1].value, (std::vector<double> {0.55, 0.75, 0.85, 0.95, 0.97}));
}

QTEST_APPLESS_MAIN(TestMotorData)
#include "test_motordata.moc"
