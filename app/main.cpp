#include "Language.h"
#include "MainWindow.h"
#include "Simulation.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    setUpWindowLanguage(app);
    Simulation simulation; // outlives the window, which stops its worker as it goes
    MainWindow window(simulation);
    window.show();
    return app.exec();
}
