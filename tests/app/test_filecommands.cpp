// The menu "Файл" through the real window: parameter sets saved and loaded, and a flight recorded,
// both against the real vintorel-sim. The window is never shown; only the recording tests run the
// worker thread, the others work on the panel alone.
#include "Construct3D.h"
#include "FileCommands.h"
#include "FileReasons.h"
#include "MainWindow.h"
#include "Physics.h"
#include "Simulation.h"
#include "fields.h"
#include "flightcsv.h"
#include "inputs.h"
#include "named_widgets.h"
#include "record_compare.h"
#include "safefile.h"
#include "scratch_files.h"
#include "sim_process.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <cerrno>
#include <cmath>
#include <sys/stat.h>

using Edits = QList<QPair<QString, QVariant>>; // input or the rate box, value, applied in order
Q_DECLARE_METATYPE(Edits)
Q_DECLARE_METATYPE(fileio::Problem)

namespace {

using testkit::differingFields;
using testkit::FileSizeLimit;
using testkit::mirrorWidget;
using testkit::panelWidget;
using testkit::readAll;
using testkit::writeAll;

SimState record(MainWindow& w)
{
    return w.simulation().record().snapshot();
}

long long ticksFlown(MainWindow& w)
{
    return w.simulation().ticksFlown();
}

// What the panel shows: every bound input with its range and whether it is enabled, and the rate.
QStringList panelState(MainWindow& w)
{
    QStringList out {panelWidget<QComboBox>(w, panelwidget::physicsRate)->currentText()};
    for (const Input& p : inputCatalogue()) {
        QWidget* widget = w.findChild<QWidget*>(QLatin1String(p.widget));
        QString text;
        if (auto* box = qobject_cast<QDoubleSpinBox*>(widget))
            text = QStringLiteral("%1 [%2 %3 %4]")
                       .arg(box->value())
                       .arg(box->minimum())
                       .arg(box->maximum())
                       .arg(box->decimals());
        else if (auto* box = qobject_cast<QSpinBox*>(widget))
            text = QString::number(box->value());
        else if (auto* dial = qobject_cast<QDial*>(widget))
            text = QString::number(dial->value());
        else if (auto* check = qobject_cast<QCheckBox*>(widget))
            text = check->isChecked() ? "ticked" : "unticked";
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            text = QString::number(edit->text().toDouble(), 'g', 17); // the number, however written
        out << QStringLiteral("%1=%2%3").arg(p.name, text, widget->isEnabled() ? "" : " (disabled)");
    }
    out << QStringLiteral("course shown=%1").arg(mirrorWidget<QSpinBox>(w, "targetCourseDeg")->value());
    return out;
}

// Sets an input (or the rate box) as a user would, so that its binding runs.
void setPanel(MainWindow& w, const QString& name, const QVariant& value)
{
    QWidget* target = panelWidget<QWidget>(w, name);
    if (auto* box = qobject_cast<QDoubleSpinBox*>(target))
        box->setValue(value.toDouble());
    else if (auto* box = qobject_cast<QSpinBox*>(target))
        box->setValue(value.toInt());
    else if (auto* dial = qobject_cast<QDial*>(target))
        dial->setValue(value.toInt());
    else if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->setText(value.toString());
    else if (auto* check = qobject_cast<QCheckBox*>(target)) {
        if (check->isChecked() != value.toBool())
            check->click();
    } else if (auto* combo = qobject_cast<QComboBox*>(target))
        combo->setCurrentText(value.toString());
}

// Another value than the widget holds, inside its range and to its decimals.
QVariant otherValue(MainWindow& w, const QString& name)
{
    QWidget* target = panelWidget<QWidget>(w, name);
    if (auto* box = qobject_cast<QDoubleSpinBox*>(target)) {
        // Within what the flight accepts: a refused value is not entered, so not saved either.
        const Input* row = findInput(name);
        const double top = row ? std::min(box->maximum(), acceptedRange(*row).highest) : box->maximum();
        const double step = std::min(1.25, 0.37 * (top - box->minimum()));
        const double v = box->value() + step <= top ? box->value() + step : box->value() - step;
        return QString::number(v, 'f', box->decimals()).toDouble();
    }
    if (auto* box = qobject_cast<QSpinBox*>(target))
        return box->value() + 3 <= box->maximum() ? box->value() + 3
            : box->value() - 3 >= box->minimum()
            ? box->value() - 3
            : (box->value() + 1 <= box->maximum() ? box->value() + 1 : box->value() - 1);
    if (qobject_cast<QDial*>(target))
        return 42;
    if (qobject_cast<QLineEdit*>(target))
        return QStringLiteral("0.123456789");
    if (auto* check = qobject_cast<QCheckBox*>(target))
        return !check->isChecked();
    return QStringLiteral("10"); // the rate box
}

// The one message box a refused file leaves; its text, and it is closed.
QString takeMessage(MainWindow& w)
{
    const QList<QMessageBox*> boxes = w.findChildren<QMessageBox*>();
    if (boxes.size() != 1)
        return QStringLiteral("%1 message boxes").arg(boxes.size());
    const QString text = boxes.first()->text();
    delete boxes.first();
    return text;
}

// Runs vintorel-sim; its standard output, or a note of what went wrong.
QByteArray runSim(const QStringList& arguments)
{
    const testkit::SimRun<QByteArray> run
        = testkit::runSimBytes(QStringLiteral(VINTOREL_SIM_PATH), arguments);
    return run.status == 0 ? run.out : "vintorel-sim failed: " + run.err.toUtf8();
}

// Flies the window with its own worker until it has flown at least `ticks` ticks. The GUI thread
// sleeps in uneven steps between its events, so the read-outs fall behind and catch up.
void flyWindow(MainWindow& w, long long ticks)
{
    panelWidget<QPushButton>(w, panelwidget::startStop)->click();
    for (int i = 0; ticksFlown(w) < ticks && i < 2000; ++i) {
        QThread::msleep(5 + 37 * (i % 3));
        QCoreApplication::processEvents();
    }
    panelWidget<QPushButton>(w, panelwidget::startStop)->click();
}

} // namespace

class TestFileCommands : public QObject {
    Q_OBJECT

    testkit::ScratchFolder dir;

private slots:
    void savedSetLoadsBack_data();
    void savedSetLoadsBack();
    void refusedSetChangesNothing_data();
    void refusedSetChangesNothing();
    void filesThatCannotBeUsed();
    void reasonsInRussian_data();
    void reasonsInRussian();
    void runnerWritesTheWindowsSet();

    void recordingHoldsTheRunnersRows_data();
    void recordingHoldsTheRunnersRows();
    void recordingTakesTheRunnersColumns();
    void closingTheWindowKeepsTheRecording();
    void writeErrorStopsTheRecordingNotTheFlight();
    void fullDiskIsNamed();
};

void TestFileCommands::savedSetLoadsBack_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("physicsRate") << QString::fromLatin1(panelwidget::physicsRate);
    for (const Input& p : inputCatalogue())
        QTest::newRow(p.name) << QString::fromLatin1(p.name);
}

// One input changed, saved, loaded into a fresh window: the same panel and the same record.
void TestFileCommands::savedSetLoadsBack()
{
    QFETCH(QString, input);
    const QString path = dir.filePath("roundtrip.params");
    MainWindow edited;
    setPanel(edited, input, otherValue(edited, input));
    QVERIFY(edited.fileCommands().saveParameters(path));

    MainWindow loaded;
    const QStringList freshPanel = panelState(loaded);
    QVERIFY(loaded.fileCommands().loadParameters(path));
    QCOMPARE(loaded.findChildren<QMessageBox*>().size(), 0);
    QVERIFY(panelState(loaded) != freshPanel);
    QCOMPARE(panelState(loaded), panelState(edited));
    QCOMPARE(differingFields(record(loaded), record(edited)), QStringList());
}

void TestFileCommands::refusedSetChangesNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::newRow("unknown name") << QByteArray("payloadMass = 8\nnoSuchInput = 1\n") << 2;
    QTest::newRow("a member without a panel input") << QByteArray("payloadMass = 8\npositionZ = 5\n") << 2;
    QTest::newRow("bad number") << QByteArray("# set\npayloadMass = 8\nbodyMass = 1,5\n") << 3;
    QTest::newRow("not whole") << QByteArray("payloadMass = 8\ndetailLevel = 2.5\n") << 2;
    QTest::newRow("not a switch") << QByteArray("payloadMass = 8\ncableConnected = yes\n") << 2;
    QTest::newRow("out of range") << QByteArray("payloadMass = 8\ntiltDutyCut = 1.5\n") << 2;
    // The box takes a negative cable length; the flight does not.
    QTest::newRow("inside the box, outside the accepted range")
        << QByteArray("payloadMass = 8\ncableLength = -5\n") << 2;
    QTest::newRow("duty above the set's own limit")
        << QByteArray("escDutyMax = 0.9\nmotors[0].dutyTarget = 0.95\n") << 2;
    // The duty boxes round the limit to their own decimals, so no duty below 0.56 is left.
    QTest::newRow("duty below the limit as the duty boxes round it")
        << QByteArray("escDutyMin = 0.555\nmotors[0].dutyTarget = 0.555\n") << 2;
    QTest::newRow("rate not offered") << QByteArray("payloadMass = 8\nphysicsRate = 30\n") << 2;
    QTest::newRow("not an assignment") << QByteArray("payloadMass = 8\npayloadMass 9\n") << 2;
}

void TestFileCommands::refusedSetChangesNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    const QString path = dir.filePath("refused.params");
    QVERIFY(writeAll(path, text));
    MainWindow w;
    setPanel(w, "bodyMass", 2.5); // an edit of the user's, which the refusal keeps
    const SimState before = record(w);
    const QStringList panelBefore = panelState(w);
    QVERIFY(!w.fileCommands().loadParameters(path));
    const QString message = takeMessage(w);
    QVERIFY2(message.contains(path) && message.contains(QStringLiteral("строка %1:").arg(line)),
        qPrintable(message));
    QCOMPARE(panelState(w), panelBefore);
    QCOMPARE(differingFields(record(w), before), QStringList());
}

void TestFileCommands::filesThatCannotBeUsed()
{
    MainWindow w;
    const QString missing = dir.filePath("missing.params");
    const SimState before = record(w);
    QVERIFY(!w.fileCommands().loadParameters(missing));
    QString message = takeMessage(w);
    QVERIFY2(message.contains(missing) && message.contains(QStringLiteral("Нет такого файла или папки")),
        qPrintable(message));
    QCOMPARE(differingFields(record(w), before), QStringList());

    const QString nowhere = dir.filePath("no/such/folder/set.params");
    QVERIFY(!w.fileCommands().saveParameters(nowhere));
    message = takeMessage(w);
    QVERIFY2(message.contains(nowhere), qPrintable(message));

    // A FIFO is refused at once, without waiting for a writer or a reader.
    const QString fifo = dir.filePath("set.fifo");
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!w.fileCommands().loadParameters(fifo));
    message = takeMessage(w);
    QVERIFY2(message.contains(fifo)
            && message.contains(QStringLiteral("Это FIFO (именованный канал), а не обычный файл")),
        qPrintable(message));
    QVERIFY(!w.fileCommands().startRecording(fifo));
    message = takeMessage(w);
    QVERIFY2(message.contains(fifo) && message.contains(QStringLiteral("из которого никто не читает")),
        qPrintable(message));
    QVERIFY(clock.elapsed() < 1000);

    // A huge line is quoted short and printable: the message stays one box of reasonable size.
    const QString longLine = dir.filePath("long-line.params");
    QVERIFY(writeAll(longLine, "payloadMass " + QByteArray(1 << 20, 'x') + "\x1b[2J\n"));
    QVERIFY(!w.fileCommands().loadParameters(longLine));
    message = takeMessage(w);
    QVERIFY2(message.size() < 400 && message.contains(QStringLiteral("строка 1")), qPrintable(message));

    // A NUL byte, even in a comment, is no text: the line is named in Russian.
    const QString nul = dir.write("nul.params", QByteArray("payloadMass = 2\n# a\0b\n", 23));
    QVERIFY(!w.fileCommands().loadParameters(nul));
    message = takeMessage(w);
    QVERIFY2(message.contains(QStringLiteral("строка 2: в ней нулевой байт")), qPrintable(message));

    const QString nowhereCsv = dir.filePath("no/such/folder/flight.csv");
    QVERIFY(!w.fileCommands().startRecording(nowhereCsv));
    message = takeMessage(w);
    QVERIFY2(message.contains(nowhereCsv), qPrintable(message));
    QVERIFY(!w.fileCommands().recording());
    QVERIFY(!w.recordFlightAction()->isChecked());
}

// The file layer's causes in the window's words: Russian sentences, whatever the system's locale.
void TestFileCommands::reasonsInRussian_data()
{
    using fileio::Problem;
    QTest::addColumn<Problem>("problem");
    QTest::addColumn<QString>("text");
    QTest::newRow("full disk") << Problem::system(ENOSPC) << "Нет места на диске";
    QTest::newRow("file size limit") << Problem::system(EFBIG) << "Файл превысил допустимый размер";
    QTest::newRow("no permission") << Problem::system(EACCES) << "Нет доступа";
    QTest::newRow("read-only") << Problem::system(EROFS) << "Файловая система доступна только для чтения";
    QTest::newRow("a folder by the system") << Problem::system(EISDIR) << "Это папка";
    QTest::newRow("missing") << Problem::system(ENOENT) << "Нет такого файла или папки";
    QTest::newRow("an errno without words")
        << Problem::system(EHWPOISON) << QStringLiteral("Системная ошибка № %1").arg(EHWPOISON);
    QTest::newRow("FIFO read") << Problem::notRegular(Problem::Kind::Fifo)
                               << "Это FIFO (именованный канал), а не обычный файл";
    QTest::newRow("folder written") << Problem::notWrittenOver(Problem::Kind::Folder)
                                    << "Это папка, а не обычный файл: поверх не записывается";
    QTest::newRow("too large") << Problem::tooLarge(qint64(64) << 20)
                               << "Файл больше 64 МиБ — больше, чем бывает в таком файле";
    QTest::newRow("folder takes no file") << Problem::folderTakesNoFile(
        "out", EROFS) << "В папке «out» нельзя создать файл: файловая система доступна только для чтения";
    QTest::newRow("Qt without errno") << Problem::fromQt("Unknown error", 0) << "Ошибка ввода-вывода";
}

void TestFileCommands::reasonsInRussian()
{
    QFETCH(fileio::Problem, problem);
    QFETCH(QString, text);
    QCOMPARE(russianReason(problem), text);
    QVERIFY(!problem.text().isEmpty()); // the runner's English stays
}

// The runner's --write-params gives back the set the window saved, byte for byte: for the panel as
// it starts, and for a set the runner read and flew.
void TestFileCommands::runnerWritesTheWindowsSet()
{
    const QString windowSet = dir.filePath("window.params");
    const QString runnerSet = dir.filePath("runner.params");
    MainWindow w;
    QVERIFY(w.fileCommands().saveParameters(windowSet));
    QCOMPARE(runSim({"--ticks", "0", "--write-params", runnerSet}).left(4), QByteArray("tick"));
    QCOMPARE(readAll(runnerSet), readAll(windowSet));

    for (const char* input :
        {panelwidget::physicsRate, "escDutyMax", "escResponseMs", "gravity", "targetSpeed", "accelAddX",
            "rodThickness", "powerPoly[1]", "stabilizationEnabled", "cableConnected", "targetCourseDeg"})
        setPanel(w, input, otherValue(w, input));
    QVERIFY(w.fileCommands().saveParameters(windowSet));
    QCOMPARE(runSim({"--ticks", "0", "--params", windowSet, "--write-params", runnerSet}).left(4),
        QByteArray("tick"));
    QCOMPARE(readAll(runnerSet), readAll(windowSet));
}

void TestFileCommands::recordingHoldsTheRunnersRows_data()
{
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<QStringList>("runner");
    QTest::addColumn<bool>("throughASavedSet");
    QTest::addColumn<bool>("cable");
    QTest::newRow("no edits") << Edits {} << QStringList {} << false << false;
    QTest::newRow("the cable connected")
        << Edits {{"cableConnected", true}} << QStringList {"--set", "cableConnected=true"} << false << true;
    // Values finer than the boxes show: the window's boxes and the runner round them alike, the duty
    // box to the duty step's decimals once the step is set.
    QTest::newRow("values rounded as the boxes hold them")
        << Edits {{"dutyStep", 0.001}, {"motors[0].dutyTarget", 0.6666}, {"payloadMass", 5.123449}}
        << QStringList {"--set", "dutyStep=0.001", "--set", "motors[0].dutyTarget=0.6666", "--set",
               "payloadMass=5.123449"}
        << false << false;
    // Inputs of every kind and conversion, flown by the runner from the set the window saved.
    QTest::newRow("a set saved in the window")
        << Edits {{panelwidget::physicsRate, "25"}, {"escDutyMax", 0.9}, {"targetHeight", 3.0},
               {"payloadMass", 6.5}, {"gravity", 9.7}, {"targetSpeed", 1.5}, {"targetCourseDeg", 30},
               {"rodThickness", 30}, {"liftPoly[1]", "2.1"}, {"accelAddZ", 0.2}}
        << QStringList {} << true << false;
}

// A flight recorded from its first tick holds the runner's rows for as many ticks, value for
// value, however the window's event loop kept pace. The window's file always has the cable's
// tension column, blank while the cable is disconnected.
void TestFileCommands::recordingHoldsTheRunnersRows()
{
    QFETCH(Edits, edits);
    QFETCH(QStringList, runner);
    QFETCH(bool, throughASavedSet);
    QFETCH(bool, cable);
    const QString csv = dir.filePath("recorded.csv");
    MainWindow w;
    for (const auto& edit : edits)
        setPanel(w, edit.first, edit.second);
    if (throughASavedSet) {
        const QString set = dir.filePath("flown.params");
        QVERIFY(w.fileCommands().saveParameters(set));
        runner << "--params" << set;
        // Before the first tick the runner's record is the window's, member for member.
        const QList<QByteArray> start
            = runSim({"--ticks", "0", "--columns", "all", "--units", "raw", "--params", set}).split('\n');
        QVERIFY(start.size() >= 2);
        const QList<QByteArray> names = start[0].split(',');
        const QList<QByteArray> values = start[1].split(',');
        const SimState windowRecord = record(w);
        for (const Field& f : stateFields()) {
            std::string expected;
            appendNumber(expected, f.get(windowRecord));
            QCOMPARE(values.value(names.indexOf(f.name.toUtf8())), QByteArray::fromStdString(expected));
        }
    }
    QVERIFY(w.fileCommands().startRecording(csv));
    QVERIFY(w.recordFlightAction()->isChecked());
    flyWindow(w, 60);
    w.fileCommands().stopRecording();
    QVERIFY(!w.recordFlightAction()->isChecked());

    QList<QByteArray> recorded = readAll(csv).split('\n');
    QCOMPARE(recorded.takeLast(), QByteArray()); // the last row is complete
    const int ticks = recorded.size() - 2;
    QVERIFY2(ticks >= 60, qPrintable(QString::number(ticks)));
    QList<QByteArray> flown
        = runSim(QStringList {"--ticks", QString::number(ticks), "--every", "1"} + runner).split('\n');
    QCOMPARE(flown.takeLast(), QByteArray());
    QCOMPARE(flown.size(), recorded.size());
    for (int i = 0; i < flown.size(); ++i) {
        const QByteArray expected = cable ? flown[i] : flown[i] + (i == 0 ? ",cableTension" : ",");
        QCOMPARE(recorded[i], expected);
    }
}

// Columns chosen by the runner's names, set-points and duties among them: the runner's rows with the
// same --columns; a name the runner does not know starts no recording.
void TestFileCommands::recordingTakesTheRunnersColumns()
{
    const QString csv = dir.filePath("columns.csv");
    const QStringList columns {"tick", "time", "positionZ", "targetHeight", "motors[1].duty", "battery"};
    MainWindow w;
    setPanel(w, "targetHeight", 3.0); // "H, м:"
    QVERIFY(!w.fileCommands().startRecording(csv, {"tick", "noSuchColumn"}));
    QVERIFY(!QFileInfo::exists(csv));
    QVERIFY(w.fileCommands().startRecording(csv, columns));
    flyWindow(w, 40);
    w.fileCommands().stopRecording();
    QList<QByteArray> recorded = readAll(csv).split('\n');
    QCOMPARE(recorded.takeLast(), QByteArray());
    QCOMPARE(recorded.first(), columns.join(',').toUtf8());
    const int ticks = recorded.size() - 2;
    QVERIFY(ticks >= 40);
    QList<QByteArray> flown = runSim({"--ticks", QString::number(ticks), "--every", "1", "--columns",
                                         columns.join(','), "--set", "targetHeight=3"})
                                  .split('\n');
    QCOMPARE(flown.takeLast(), QByteArray());
    QCOMPARE(recorded, flown);
}

// Closing the window in flight: the worker's last tick is in, and the file is complete.
void TestFileCommands::closingTheWindowKeepsTheRecording()
{
    const QString csv = dir.filePath("closed.csv");
    {
        MainWindow w;
        QVERIFY(w.fileCommands().startRecording(csv));
        panelWidget<QPushButton>(w, panelwidget::startStop)->click();
        QTRY_VERIFY(ticksFlown(w) >= 20);
    }
    QList<QByteArray> rows = readAll(csv).split('\n');
    QCOMPARE(rows.takeLast(), QByteArray());
    QVERIFY(rows.size() >= 22);
    const int columns = rows[0].count(',');
    for (int i = 1; i < rows.size(); ++i) {
        QCOMPARE(rows[i].count(','), columns);
        QCOMPARE(rows[i].left(rows[i].indexOf(',')), QByteArray::number(i - 1)); // every tick, in order
    }
}

// A disk that refuses more rows: the recording stops with a message, the flight goes on, the file
// keeps the whole rows written, and closing the window asks before it goes.
void TestFileCommands::writeErrorStopsTheRecordingNotTheFlight()
{
    const QString csv = dir.filePath("full.csv");
    QVERIFY(writeAll(csv, "an earlier recording\n"));
    MainWindow w;
    {
        FileSizeLimit limit(16384);
        QVERIFY(w.fileCommands().startRecording(csv));
        panelWidget<QPushButton>(w, panelwidget::startStop)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.fileCommands().recording(), 20000);
    }
    QVERIFY(!w.recordFlightAction()->isChecked());
    const QString message = takeMessage(w);
    QVERIFY2(message.contains(csv) && message.contains(QStringLiteral("Файл превысил допустимый размер"))
            && message.contains(QStringLiteral("Полёт продолжается")),
        qPrintable(message));
    const long long after = ticksFlown(w);
    QTRY_VERIFY(ticksFlown(w) > after + 5);
    QVERIFY(w.simulation().worker()->running);
    panelWidget<QPushButton>(w, panelwidget::startStop)->click();
    // The file is a log: every whole row written before the disk refused more, nothing after.
    const QByteArray written = readAll(csv);
    QVERIFY(written.size() <= 16384 && written.endsWith('\n'));
    QList<QByteArray> rows = written.split('\n');
    rows.removeLast();
    QVERIFY2(rows.size() > 10, qPrintable(QString::number(rows.size())));
    QVERIFY(rows[0].startsWith("tick,"));
    for (int i = 1; i < rows.size(); ++i) {
        QCOMPARE(rows[i].count(','), rows[0].count(','));
        QCOMPARE(rows[i].left(rows[i].indexOf(',')), QByteArray::number(i - 1));
    }

    // Closing the window now asks first: "No" keeps it open, "Yes" lets it go.
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        QString question;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            question = box->text();
            box->button(answer)->click();
        });
        QCOMPARE(w.close(), answer == QMessageBox::Yes);
        QVERIFY2(question.contains(csv) && question.contains(QStringLiteral("Закрыть окно?")),
            qPrintable(question));
    }
}

// A device that is always full, as a disk is when it fills: the message says so in Russian.
void TestFileCommands::fullDiskIsNamed()
{
    const QString full = QStringLiteral("/dev/full");
    if (!QFileInfo::exists(full))
        QSKIP("no /dev/full here");
    MainWindow w;
    QVERIFY(w.fileCommands().startRecording(full));
    panelWidget<QPushButton>(w, panelwidget::startStop)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.fileCommands().recording(), 20000);
    panelWidget<QPushButton>(w, panelwidget::startStop)->click();
    const QString message = takeMessage(w);
    QVERIFY2(message.contains(QStringLiteral("«/dev/full». Нет места на диске.")), qPrintable(message));
}

QTEST_MAIN(TestFileCommands)
#include "test_filecommands.moc"
