#include "MainWindow.h"

#include "Construct3D.h"
#include "Physics.h"
#include "ui_mainwindow.h"

#include <QThread>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    // setupUi sets every initial value before it connects the slots by name,
    // so the record keeps its own start values until the user edits a widget.
    ui = new Ui_MainWindow;
    ui->setupUi(this);

    thread = new QThread;
    physics = new Physics;
    physics->moveToThread(thread);
    thread->start(QThread::NormalPriority);
    physics->view = ui->openGLWidget_2;

    connect(this, &MainWindow::Dinamika, physics, &Physics::Dinamika);
    connect(physics, &Physics::time_HZ, this, &MainWindow::time_HZ);
}

MainWindow::~MainWindow()
{
    // The worker must be out of its loop before the view, and the record
    // inside it, are destroyed with the child widgets.
    physics->running = false;
    thread->quit();
    thread->wait();
    delete thread;
    delete physics;
    delete ui;
}

void MainWindow::on_pushButton_clicked()
{
    if (physics->running) {
        physics->running = false;
        ui->pushButton->setText(QStringLiteral("Запуск"));
    } else {
        physics->running = true;
        emit Dinamika();
        ui->pushButton->setText(QStringLiteral("Остановить"));
    }
}

void MainWindow::time_HZ(int ms)
{
    Q_UNUSED(ms);
}
