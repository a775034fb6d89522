#pragma once

#include <QMainWindow>

class QThread;
class Physics;
class Ui_MainWindow;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Ui_MainWindow* ui = nullptr;  // the form; its widgets are children of this window
    QThread* thread = nullptr;    // the worker thread
    Physics* physics = nullptr;   // the worker, living in thread

signals:
    void Dinamika();

public slots:
    void on_pushButton_clicked();  // start / stop
    void time_HZ(int ms);          // telemetry refresh after each tick
};
