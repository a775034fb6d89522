/*
 * Saves and loads parameter sets and runs the recording of a flight. The slots choose a path in a
 * dialog and pass it to functions that do the work, report the result and return whether it
 * succeeded. `recorder` is set from a successful start until endRecording; a writer that ends by
 * itself leaves it set until a queued call reaches the window's thread. Stopping, closing and
 * restarting all end a recording through endRecording, which detaches the simulation before it
 * finishes the recorder. A write failure stays in `failedRecording`, so that closing the window
 * can ask about it.
 */
#include "FileCommands.h"

#include "FileReasons.h"
#include "PanelSets.h"
#include "Simulation.h"
#include "flightcsv.h"
#include "flightrecorder.h"
#include "safefile.h"
#include "toolwidgets.h"
#include "ui_RecordingColumnsDialog.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

#include <cerrno>

namespace {

// Each title serves both a command's dialog and its warnings, so a box shows which command it
// belongs to.
const QString loadTitle = QStringLiteral("Загрузить параметры");
const QString saveTitle = QStringLiteral("Сохранить параметры");
const QString recordTitle = QStringLiteral("Записывать полёт");
const QString setFilter = QStringLiteral("Наборы параметров (*.params);;Все файлы (*)");
const QString csvFilter = QStringLiteral("CSV (*.csv);;Все файлы (*)");

} // namespace

FileCommands::FileCommands(FileCommandsWindow& commandsHost)
    : QObject(&commandsHost.mainWindow())
    , host(commandsHost)
    , window(&commandsHost.mainWindow())
{ }

// Defined here, where FlightRecorder is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
FileCommands::~FileCommands() = default;

bool FileCommands::loadParameters(const QString& path)
{
    std::vector<SetLine> set;
    const SetFileProblem problem = readParameterSet(path, set);
    // A file that cannot be read has no line to name, so it gets a message of its own.
    if (problem.kind == SetFileProblem::Unreadable) {
        warn(loadTitle,
            QStringLiteral("Не удалось прочитать файл «%1». %2.")
                .arg(fileio::excerpt(path), russianReason(problem.reason)));
        return false;
    }
    SetRefusal refusal;
    // Starts true so that both kinds of malformed line are refused as they stand; only a set that
    // parsed is checked against the panel, which then fills in the line and reason itself.
    bool refused = true;
    if (problem.kind == SetFileProblem::NotAnAssignment)
        refusal = {problem.line,
            QStringLiteral("ожидается ИМЯ = ЗНАЧЕНИЕ, а не «%1»").arg(fileio::excerpt(problem.detail))};
    else if (problem.kind == SetFileProblem::NotText)
        refusal = {problem.line, russianReason(problem.notText)};
    else
        refused = !checkParameterSet(*window, host.inputPanel(), set, refusal);
    if (refused) {
        warn(loadTitle,
            QStringLiteral("Файл «%1» не загружен: строка %2: %3.\nПараметры не изменены.")
                .arg(fileio::excerpt(path), QString::number(refusal.line), refusal.reason));
        return false;
    }
    enterParameterSet(*window, set);
    confirm(QStringLiteral("Параметры загружены из «%1»").arg(QFileInfo(path).fileName()));
    return true;
}

bool FileCommands::saveParameters(const QString& path)
{
    // Works on a copy, so the record's lock is not held while the disk is written.
    const SimState record = host.simulation().record().snapshot();
    const fileio::Problem problem
        = writeParameterSet(path, parameterSetComment(), panelParameterSet(*window, record));
    if (!problem.isEmpty()) {
        warn(saveTitle,
            QStringLiteral("Не удалось сохранить файл «%1». %2.")
                .arg(fileio::excerpt(path), russianReason(problem)));
        return false;
    }
    confirm(QStringLiteral("Параметры сохранены в «%1»").arg(QFileInfo(path).fileName()));
    return true;
}

bool FileCommands::startRecording(const QString& path, const QStringList& columns)
{
    std::vector<Column> chosen;
    // Names are checked before anything is stopped, so an unknown column leaves a recording in
    // progress running.
    if (!columns.isEmpty()) {
        const QString unknown = namedColumns(columns, chosen);
        if (!unknown.isEmpty()) {
            warn(recordTitle,
                QStringLiteral("Нет столбца «%1»: запись не начата.").arg(fileio::excerpt(unknown)));
            return false;
        }
    }
    // The present recording ends before the new file is opened; if that open fails, the old one is
    // not resumed.
    stopRecording();
    // The cable may be connected at any moment of a flight in the window, so its tension column
    // is always there, blank while it is disconnected.
    auto next = std::make_unique<FlightRecorder>(columns.isEmpty() ? defaultColumns(true) : chosen);
    const fileio::Problem problem = next->open(path);
    if (!problem.isEmpty()) {
        warn(recordTitle,
            QStringLiteral("Не удалось открыть файл «%1» для записи. %2.")
                .arg(fileio::excerpt(path), russianReason(problem)));
        return false;
    }
    // Cleared only once the new file is open, so a failed start keeps the earlier failure for
    // confirmClose.
    failedRecording.clear();
    const int bar = host.batteryBar();
    // Moving the unique_ptr into `recorder` later does not move the object, so this address stays
    // good for the comparison in the callback.
    FlightRecorder* r = next.get();
    // The writer thread reports an end by itself; the window takes it up in its own thread, unless
    // that recording is over already and another one has begun.
    const auto ended = [this, r] {
        // Queued because ending a recording touches the check item and message boxes, which belong
        // to the window's thread. `r` is followed only if it is still the current recorder. The
        // outcome is tested as well, since a new recorder may get a deleted one's address; it is
        // then still Recording, and the late call does nothing.
        QMetaObject::invokeMethod(
            this,
            [this, r] {
                if (recorder.get() == r && r->outcome() != FlightRecorder::Outcome::Recording)
                    stopRecording();
            },
            Qt::QueuedConnection);
    };
    // The first row and the hook are set under the record's lock, between two ticks.
    host.simulation().beginRecording(*r, bar, ended);
    // An end reported before this assignment is not lost: its queued call waits for the event
    // loop, and by then `recorder` is set.
    recorder = std::move(next);
    setRecordingChecked(true);
    confirm(QStringLiteral("Полёт записывается в «%1»").arg(QFileInfo(path).fileName()));
    return true;
}

void FileCommands::stopRecording()
{
    endRecording(false);
}

void FileCommands::closeRecording()
{
    endRecording(true);
}

void FileCommands::endRecording(bool closing)
{
    if (!recorder)
        return;
    // The simulation was given a reference to the recorder, so it must let go before the recorder
    // is finished and destroyed.
    host.simulation().endRecording();
    QString message;
    switch (recorder->finish()) {
    case FlightRecorder::Outcome::DiskTooSlow:
        message = QStringLiteral("Запись полёта остановлена на такте %1: диск не успевает за полётом.\n"
                                 "В файле «%2» все такты до этого. Полёт продолжается.")
                      .arg(QString::number(recorder->lastTick()), fileio::excerpt(recorder->fileName()));
        break;
    case FlightRecorder::Outcome::WriteFailed:
        message = QStringLiteral("Запись полёта остановлена: не удалось записать файл «%1». %2.\n"
                                 "В файле остаются все строки, записанные до ошибки. Полёт продолжается.")
                      .arg(fileio::excerpt(recorder->fileName()), russianReason(recorder->problem()));
        // Only a write failure is kept for confirmClose; a recording stopped by a slow disk does
        // not hold up closing.
        failedRecording = message;
        break;
    case FlightRecorder::Outcome::Recording:
    case FlightRecorder::Outcome::Complete:
        break;
    }
    // The message has its tick, file name and reason by now, so the recorder can go. recording()
    // is false before the user sees the check item change or the warning.
    recorder.reset();
    if (closing) {
        // The window is going: a message box would go with it, so the message goes to the log.
        if (!message.isEmpty())
            qWarning("%s", qUtf8Printable(message));
        return;
    }
    setRecordingChecked(false);
    if (!message.isEmpty())
        warn(recordTitle, message);
}

bool FileCommands::confirmClose()
{
    // A write that fails right now has not reached the window's thread yet.
    if (recorder && recorder->outcome() == FlightRecorder::Outcome::WriteFailed)
        stopRecording();
    // Holds a failure just taken up above or one reported earlier. Only a new recording clears it,
    // so each attempt to close asks again.
    if (failedRecording.isEmpty())
        return true;
    // No is the default button, so pressing Enter keeps the window open.
    return QMessageBox::question(window, recordTitle, failedRecording + QStringLiteral("\n\nЗакрыть окно?"),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void FileCommands::chooseAndLoad()
{
    const QString path = QFileDialog::getOpenFileName(window, loadTitle, directory, setFilter);
    if (path.isEmpty())
        return;
    // Remembered even if the file is then refused, and shared with the save and recording dialogs.
    directory = QFileInfo(path).absolutePath();
    loadParameters(path);
}

void FileCommands::chooseAndSave()
{
    QFileDialog dialog(window, saveTitle, directory, setFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added when the typed name has no suffix: "hover" becomes "hover.params".
    dialog.setDefaultSuffix(QStringLiteral("params"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    directory = QFileInfo(path).absolutePath();
    saveParameters(path);
}

bool chooseRecordingColumns(QWidget* parent, const QStringList& current, QStringList& out)
{
    QDialog dialog(parent);
    Ui_RecordingColumnsDialog ui;
    ui.setupUi(&dialog);
    auto* list = dialog.findChild<QListWidget*>(QLatin1String(toolwidget::recordingColumns));
    auto* defaultsButton = dialog.findChild<QPushButton*>(QLatin1String(toolwidget::defaultColumnsButton));
    QStringList defaults;
    for (const Column& c : defaultColumns(true))
        defaults << c.header;
    const QStringList shown = current.isEmpty() ? defaults : current;
    for (const Column& c : allColumns()) {
        auto* item = new QListWidgetItem(c.header, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(shown.contains(c.header) ? Qt::Checked : Qt::Unchecked);
    }
    // Captures locals by reference, which holds because the button can be clicked only while
    // exec() below is running.
    QObject::connect(defaultsButton, &QPushButton::clicked, &dialog, [&] {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(
                defaults.contains(list->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Collected in the list's order, that of allColumns(), not the order of ticking. The
    // comparison with the defaults below depends on order as well as names.
    QStringList chosen;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            chosen << list->item(i)->text();
    // The default set keeps its own rule: the cable tension blank while the cable is disconnected.
    out = chosen == defaults ? QStringList() : chosen;
    // With nothing ticked `out` is empty, which elsewhere means the default columns, so a caller
    // must look at this result before using `out`.
    return !chosen.isEmpty();
}

void FileCommands::recordFlightTriggered(bool on)
{
    // The check item has already changed when this runs, so each path that starts no recording has
    // to set it back.
    if (!on) {
        stopRecording();
        return;
    }
    if (recorder)
        return;
    QFileDialog dialog(window, recordTitle, directory, csvFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        setRecordingChecked(false);
        return;
    }
    const QString path = dialog.selectedFiles().first();
    directory = QFileInfo(path).absolutePath();
    QStringList columns;
    if (!chooseRecordingColumns(window, recordingColumns, columns)) {
        setRecordingChecked(false);
        return;
    }
    // Kept for the next dialog even if the start below fails.
    recordingColumns = columns;
    if (!startRecording(path, columns))
        setRecordingChecked(false);
}

void FileCommands::warn(const QString& title, const QString& text)
{
    // open() returns at once, so the box must outlive this function: it lives on the heap and
    // deletes itself when closed.
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void FileCommands::confirm(const QString& text)
{
    window->statusBar()->showMessage(text, confirmationMs);
}

void FileCommands::setRecordingChecked(bool on)
{
    // The action is connected by its triggered signal, which only the user's choice sends, so
    // showing the state here starts or stops nothing.
    host.recordFlightAction()->setChecked(on);
}
