#include "cli/rendercommand.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "render") == 0) {
        // Rendering needs fonts and painters but no screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return kelvada::RunRenderCommand(app.arguments().mid(2));
    }
    QCoreApplication app(argc, argv);
    QTextStream(stderr) << "usage: kelvada-cli generate ...\n"
                           "       kelvada-cli render DEFINITION.xml [--pdf OUT.pdf] [--png-dir DIR] "
                           "[--dpi 100|150|300] [--quality 10..100]\n";
    return 2;
}
