#include "ui/app/application.h"

#include "shell/resources.h"

#include <QApplication>
#include <QMainWindow>

namespace kelvada::ui {

int RunApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    InitResources();
    QMainWindow window;
    window.show();
    return app.exec();
}

} // namespace kelvada::ui
