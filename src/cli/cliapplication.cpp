#include "cli/cliapplication.h"

#include "cli/dispatcher.h"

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

std::unique_ptr<QCoreApplication> CreateCliApplication(int& argc, char** argv)
{
    const CliCommand* command = argc > 1 ? FindCliCommand(QString::fromLocal8Bit(argv[1])) : nullptr;
    if (!command || !command->draws()) return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(FilterQtMessages);
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace kelvada
