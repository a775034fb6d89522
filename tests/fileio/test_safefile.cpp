// How inputs are quoted in messages, and which lines of an input file are text.
#include "safefile.h"

#include <QtTest>

// Checks three text helpers of fileio with tables of rows: quoting input for a message, finding
// the first line that is not text, and cutting comments. Qt Test runs each _data slot first, then
// its test once for each row, so the column names and types must match the QFETCH lines. The
// declaration here lets NotText be such a column. The rows share no state.
Q_DECLARE_METATYPE(fileio::NotText)

class TestSafeFile : public QObject {
    Q_OBJECT

private slots:
    void excerptCutsAndEscapes_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("quoted");
        // Filler that leaves room for exactly one more character before the cut at 80.
        const QString a79(79, 'a');
        QTest::newRow("short, as typed") << "payloadMass=5"
                                         << "payloadMass=5";
        QTest::newRow("80 characters whole") << QString(80, 'x') << QString(80, 'x');
        QTest::newRow("81 cut with an ellipsis") << QString(81, 'x') << QString(80, 'x') + "…";
        QTest::newRow("10 MB cut") << QString(10 << 20, '7') << QString(80, '7') + "…";
        // The length is given because the conversion would otherwise stop at the NUL.
        QTest::newRow("NUL") << QString::fromLatin1("a\0b", 3) << "a\\x00b";
        QTest::newRow("line ends and tab") << "a\nb\rc\td"
                                           << "a\\nb\\rc\\td";
        QTest::newRow("terminal escape") << "\x1b[2J"
                                         << "\\x1b[2J";
        // The bytes C2 85 are one character, U+0085, so one escape is expected, not two.
        QTest::newRow("DEL and a C1 control") << QString::fromUtf8("\x7f\xc2\x85") << "\\x7f\\x85";
        // 81 characters: the first NUL is the 80th and is written whole as four signs, the second
        // is cut.
        QTest::newRow("an escape counts as one character")
            << QString(79, 'a') + QString::fromLatin1("\0\0", 2) << a79 + "\\x00…";
        QTest::newRow("Cyrillic whole, cut between characters")
            << QString(90, QChar(0x0436)) << QString(80, QChar(0x0436)) + "…";
        // The emoji takes two QChars but is the 80th character, so it stays and only the "b" is
        // cut.
        QTest::newRow("a pair of surrogates is one character, never split")
            << a79 + QString::fromUtf8("\xf0\x9f\x98\x80") + "b"
            << a79 + QString::fromUtf8("\xf0\x9f\x98\x80") + "…";
    }

    // Rows over 80 QChars skip the second comparison, since their expected text ends in the
    // ellipsis of a cut.
    void excerptCutsAndEscapes()
    {
        QFETCH(QString, input);
        QFETCH(QString, quoted);
        QCOMPARE(fileio::excerpt(input), quoted);
        // The same escapes, nothing cut, for a whole text such as a CSV cell.
        if (input.size() <= 80)
            QCOMPARE(fileio::printable(input), quoted);
    }

    void linesThatAreNotText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<fileio::NotText>("why");
        using fileio::NotText;
        QTest::newRow("UTF-8 text, CRLF")
            << QByteArray("payloadMass\r\n5\r\nжук,🙂\n") << 0 << NotText::None;
        QTest::newRow("empty") << QByteArray() << 0 << NotText::None;
        QTest::newRow("NUL on line 2") << QByteArray("a\nb\0c\nd\n", 8) << 2 << NotText::NulByte;
        QTest::newRow("NUL on a last line without its end")
            << QByteArray("a\n\0", 3) << 2 << NotText::NulByte;
        QTest::newRow("Latin-1 byte on line 3") << QByteArray("a\nb\ncaf\xe9\n") << 3 << NotText::NotUtf8;
        QTest::newRow("a character cut by the line end")
            << QByteArray("\xd0\n\xb6\n") << 1 << NotText::NotUtf8;
        // C0 AF spells "/" in two bytes, and UTF-8 allows only the shortest form.
        QTest::newRow("an overlong slash") << QByteArray("\xc0\xaf\n") << 1 << NotText::NotUtf8;
        QTest::newRow("a lone continuation byte") << QByteArray("ok\n\x80\n") << 2 << NotText::NotUtf8;
    }

    void linesThatAreNotText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(fileio::NotText, why);
        // Starts as a wrong answer for the None rows, so they pass only if the call sets it.
        fileio::NotText found = fileio::NotText::NulByte;
        QCOMPARE(fileio::firstLineNotText(bytes, found), line);
        QCOMPARE(found, why);
    }

    void commentsAndBlanksAreCut_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("said");
        QTest::newRow("no comment") << " payloadMass = 5 "
                                    << "payloadMass = 5";
        QTest::newRow("a comment after") << "payloadMass = 5 # kg"
                                         << "payloadMass = 5";
        // The blanks left before the hash must go too, giving an empty text.
        QTest::newRow("only a comment") << "  # payloadMass = 5"
                                        << "";
        QTest::newRow("the first hash starts it") << "a # b # c"
                                                  << "a";
        // Splitting a CRLF file at "\n" leaves this "\r" on the line.
        QTest::newRow("a CRLF line end") << "0, 3.0\r"
                                         << "0, 3.0";
        QTest::newRow("tabs") << "\t50;3.7\t#x"
                              << "50;3.7";
        QTest::newRow("blank") << "   "
                               << "";
    }

    void commentsAndBlanksAreCut()
    {
        QFETCH(QString, line);
        QFETCH(QString, said);
        QCOMPARE(fileio::withoutComment(line), said);
    }
};

QTEST_APPLESS_MAIN(TestSafeFile)
#include "test_safefile.moc"
