#include "cli/guiapplication.h"

#include <QGuiApplication>
#include <QTextStream>

namespace kelvada {

namespace {

// Standard error carries the command's own messages; Qt's note about a missing runtime folder of a
// screenless session is not one of them.
void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
    QTextStream(stderr) << qFormatLogMessage(type, context, message) << "\n";
}

} // namespace

int RunWithGuiApplication(int argc, char** argv, const std::function<int(const QStringList&)>& command)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(FilterQtMessages);
    QGuiApplication app(argc, argv);
    return command(app.arguments().mid(2));
}

} // namespace kelvada
