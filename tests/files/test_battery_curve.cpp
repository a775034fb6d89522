/*
 * Checks how a user's battery curve is parsed from text, refused with the place of the fault,
 * found relative to a parameter set and read from disk. The table-driven slots come in pairs: the
 * slot ending in _data fills rows, and Qt Test runs its partner once for each row. The parser and
 * the file reader return a result whose text() is empty on success and otherwise holds the
 * message, so a comparison with an empty QString is the success check. An accepted table goes on
 * into a SimState and is looked up there; a refused one must leave the caller's table alone.
 */
#include "battery.h"
#include "batterycurve.h"
#include "scratch_files.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// A user's open-circuit curve: what is read, and what is refused by its line with nothing changed.
class TestBatteryCurve : public QObject {
    Q_OBJECT

private slots:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QVector<double>>("soc");
        QTest::addColumn<QVector<double>>("volts");
        QTest::newRow("header, commas, rising")
            << QByteArray("soc_percent,volts\n0,3.0\n50,3.7\n100,4.2\n") << QVector<double> {0, 50, 100}
            << QVector<double> {3.0, 3.7, 4.2};
        // The file runs from 100 down to 0, yet the expected columns rise: a falling curve is
        // turned round before it is stored. The row also mixes spaced and unspaced semicolons, a
        // trailing comment and one CRLF line end.
        QTest::newRow("falling, semicolons, comments and blank lines")
            << QByteArray("# measured at C/20\n\n100 ; 4.2\n50;3.7 # mid\r\n0;3.0\n")
            << QVector<double> {0, 50, 100} << QVector<double> {3.0, 3.7, 4.2};
        // Equal neighbouring voltages are accepted, while a repeated state of charge is refused in
        // the table further down.
        QTest::newRow("a flat stretch")
            << QByteArray("0,3.6\n100,3.6\n") << QVector<double> {0, 100} << QVector<double> {3.6, 3.6};
        // A header may have more cells than the two a data row must have, as long as none of them
        // is a number.
        QTest::newRow("a header of three words, semicolons")
            << QByteArray("state of charge; volts; note\n0;3.0\n100;4.2\n") << QVector<double> {0, 100}
            << QVector<double> {3.0, 4.2};
    }
    void reads()
    {
        QFETCH(QByteArray, text);
        QFETCH(QVector<double>, soc);
        QFETCH(QVector<double>, volts);
        CellTable t;
        QCOMPARE(parseBatteryCurve(text, "c.csv", t).text(), QString());
        QCOMPARE(QVector<double>(t.soc.begin(), t.soc.end()), soc);
        QCOMPARE(QVector<double>(t.volts.begin(), t.volts.end()), volts);

        // Takes the parsed table through the state: storing it must also switch the chemistry to
        // the user's, and the lookup at the last charge (100 in these rows) must give the last
        // voltage.
        SimState s;
        storeBatteryCurve(s, t);
        QCOMPARE(s.batteryChemistry, userChemistry);
        QCOMPARE(cellOpenVoltage(cellCurve(s), soc.back()), volts.back());
    }

    void refusedByLine_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("where"); // the start of the message
        QTest::newRow("not a number") << QByteArray("soc,volts\n0,3.0\n50,three\n") << "c.csv:3: expected";
        QTest::newRow("three cells") << QByteArray("0,3.0\n50,3.7,1\n") << "c.csv:2: expected";
        QTest::newRow("charge repeated")
            << QByteArray("0,3.0\n50,3.5\n50,3.6\n") << "c.csv:3: state of charge";
        QTest::newRow("charge turns back")
            << QByteArray("0,3.0\n50,3.5\n40,3.6\n") << "c.csv:3: state of charge";
        // 3.5 V at 0 % and 3.4 V at 50 %: the order of charge is fine, so only the voltage can be
        // blamed.
        QTest::newRow("voltage falls with the charge") << QByteArray("0,3.5\n50,3.4\n") << "c.csv:2: voltage";
        QTest::newRow("charge above 100") << QByteArray("0,3.0\n101,4.2\n") << "c.csv:2: state of charge";
        QTest::newRow("no voltage") << QByteArray("0,0\n100,4.2\n") << "c.csv:1: voltage";
        QTest::newRow("infinite") << QByteArray("0,3\n100,inf\n") << "c.csv:2: expected";
        // A first line with any number in it is data, not a header.
        QTest::newRow("first line not finite") << QByteArray("0,nan\n0,3\n100,4\n") << "c.csv:1: expected";
        QTest::newRow("first line infinite") << QByteArray("inf,3\n0,3\n100,4\n") << "c.csv:1: expected";
        QTest::newRow("first line half a header")
            << QByteArray("soc,4.2\n0,3\n100,4\n") << "c.csv:1: expected";
        QTest::newRow("first line one number") << QByteArray("50\n0,3\n100,4\n") << "c.csv:1: expected";
        QTest::newRow("a second header")
            << QByteArray("soc,volts\nsoc,volts\n0,3\n100,4\n") << "c.csv:2: expected";
        // Too few points is a fault of the whole file, so the message names no line.
        QTest::newRow("one point") << QByteArray("soc,volts\n50,3.7\n") << "c.csv: a curve needs at least 2";
        QTest::newRow("empty") << QByteArray("") << "c.csv: a curve needs at least 2";
        // Charge runs 0, 3, … 96 and voltage 3.10, 3.11, … 3.42, so both rise and stay in range;
        // the count is the only fault, and it shows at the 33rd line.
        QByteArray many;
        for (int i = 0; i <= 32; ++i)
            many += QByteArray::number(i * 3) + ",3." + QByteArray::number(10 + i) + "\n";
        QTest::newRow("33 points") << many << "c.csv:33: more than 32 points";
    }
    void refusedByLine()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, where);
        CellTable t;
        // Two marker entries stand for a table already in use; a parser that cleared or filled its
        // output before finding the fault would change the size.
        t.soc = {1, 2};
        const QString problem = parseBatteryCurve(text, "c.csv", t);
        // Only the start of the message is compared, so the wording after it can change without
        // touching the rows.
        QVERIFY2(problem.startsWith(where), qPrintable(problem));
        QCOMPARE(t.soc.size(), std::size_t(2)); // left as it was
    }

    // A parameter set names its curve relative to its own folder, and a saved set writes it so.
    void pathsFromAndForASet_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("found"); // as the current folder finds it
        QTest::newRow("beside a set here") << "pack.params"
                                           << "cell.csv"
                                           << "cell.csv";
        QTest::newRow("beside a set in a folder") << "sets/pack.params"
                                                  << "cell.csv"
                                                  << "sets/cell.csv";
        // The joined path is cleaned: a/b/ with ../cell.csv becomes a/cell.csv, not
        // a/b/../cell.csv.
        QTest::newRow("up from the set") << "a/b/pack.params"
                                         << "../cell.csv"
                                         << "a/cell.csv";
        QTest::newRow("an absolute name") << "sets/pack.params"
                                          << "/data/cell.csv"
                                          << "/data/cell.csv";
        // Standard input has no folder, so the name stays relative to the current one. The way
        // back is not tested for this row.
        QTest::newRow("a set on standard input") << "-"
                                                 << "cell.csv"
                                                 << "cell.csv";
    }
    void pathsFromAndForASet()
    {
        QFETCH(QString, set);
        QFETCH(QString, named);
        QFETCH(QString, found);
        QCOMPARE(curvePathFromSet(set, named), found);
        // Written back to the same set, the name finds the same file from the set's folder.
        if (set != "-")
            QCOMPARE(QFileInfo(curvePathFromSet(set, curvePathForSet(set, found))).absoluteFilePath(),
                QFileInfo(found).absoluteFilePath());
    }

    void unreadableFiles()
    {
        QTemporaryDir dir;
        CellTable t;
        QVERIFY(readBatteryCurve(dir.filePath("none.csv"), t).text().startsWith("cannot read curve file"));
        // 2 MiB of newlines holds no points, so the message must come from the size limit and not
        // from the count of points.
        const QString big = testkit::writeFixture(dir.filePath("big.csv"), QByteArray(2 << 20, '\n'));
        QVERIFY(readBatteryCurve(big, t).text().contains("larger than"));
        const QString fine = testkit::writeFixture(dir.filePath("fine.csv"), "0,3\n100,4\n");
        QCOMPARE(readBatteryCurve(fine, t).text(), QString());
    }
};

QTEST_APPLESS_MAIN(TestBatteryCurve)
#include "test_battery_curve.moc"
