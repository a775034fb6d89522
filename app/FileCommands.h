#pragma once

#include "inputpanel.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class FlightRecorder;
class QAction;
class QMainWindow;
class Simulation;

// What the file commands take of the window they serve; the main window is one.
class FileCommandsWindow {
public:
    // The window itself: the panel's inputs, the dialogs' parent, the status bar.
    virtual QMainWindow& mainWindow() = 0;
    virtual Simulation& simulation() const = 0;
    // What the inputs hold, a copy taken under the record's lock.
    virtual InputPanel inputPanel() const = 0;
    // The battery bar's value, %, as the last refresh left it.
    virtual int batteryBar() const = 0;
    // The check item that shows whether the flight is recorded.
    virtual QAction* recordFlightAction() const = 0;

protected:
    ~FileCommandsWindow() = default;
};

// The commands of the menu "Файл": parameter sets saved from and loaded into the panel, and the
// recording of a flight, every tick's row, to a CSV file. The actions open a file dialog and call
// the functions below, which tests call with a file name. A problem shows one message box (a
// child of the window, opened without waiting for it) that names the file and the reason.
class FileCommands : public QObject {
    Q_OBJECT

public:
    // A child of `host`'s window.
    explicit FileCommands(FileCommandsWindow& host);
    ~FileCommands() override;

    // The whole set or nothing: a file that cannot be read or that has a line the panel refuses
    // changes nothing.
    bool loadParameters(const QString& path);
    bool saveParameters(const QString& path);

    // Rows from the record as it stands now, then one after every tick, of `columns` (the runner's
    // --columns names; empty: the default columns, the cable tension blank while disconnected).
    bool startRecording(const QString& path, const QStringList& columns = {});
    // The columns "Записывать полёт…" records, as last chosen in its dialog; empty: the default.
    QStringList recordingColumns;
    // Writes the rows still queued and keeps the file; waits for the disk. A recording that ended
    // by itself, or whose file cannot be kept, is reported in a message box.
    void stopRecording();
    // The same as the window closes, when a problem goes to the log instead.
    void closeRecording();
    bool recording() const { return recorder != nullptr; }

    // Asked as the window closes: true to close. A recording that cannot be written, now or the
    // last one, first asks the user whether to close anyway.
    bool confirmClose();

public slots:
    void chooseAndLoad();
    void chooseAndSave();
    void recordFlightTriggered(bool on); // the check item's new state

private:
    void endRecording(bool closing);
    void warn(const QString& title, const QString& text);
    // What was done, in the window's status bar for a while.
    void confirm(const QString& text);

public:
    static constexpr int confirmationMs = 10000;

private:
    void setRecordingChecked(bool on);

    FileCommandsWindow& host;
    QMainWindow* window; // host's
    std::unique_ptr<FlightRecorder> recorder;
    QString directory;       // where the last file was chosen
    QString failedRecording; // why the last recording could not be written; empty when it could
};

class QWidget;
// The columns dialog of "Записывать полёт…": every column the runner names, `current` ticked (empty:
// the default columns). False when cancelled or nothing is ticked; `out` empty for the default.
bool chooseRecordingColumns(QWidget* parent, const QStringList& current, QStringList& out);
