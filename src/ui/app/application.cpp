/*
 * Starts the program and guards its event loop. RunApplication answers information requests on
 * standard output before any application object exists. It then builds the application, resources
 * and fonts, hands the command line to an already running instance or starts listening, and
 * creates the prompter and the main window. KelvadaApplication::notify catches each exception that
 * leaves an event handler and shows it through the prompter set at start-up. That pointer is
 * cleared again before the prompter is destroyed.
 */
#include "ui/app/application.h"

#include "documents/documentfonts.h"
#include "documents/failuretext.h"
#include "shell/prompter.h"
#include "shell/resources.h"
#include "shell/wholefile.h"
#include "ui/app/mainwindow.h"
#include "ui/app/messageprompter.h"
#include "ui/app/programhelp.h"
#include "ui/app/singleinstance.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace kelvada::ui {

KelvadaApplication::KelvadaApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void KelvadaApplication::showFailure(const QString& text)
{
    // An empty failure text shows nothing.
    if (text.isEmpty()) return;
    if (prompter_)
        prompter_->error(text);
    else
        qCritical("%s", qUtf8Printable(text));
}

bool KelvadaApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        // Every event dispatch passes through here, so this try block covers each handler the loop
        // runs.
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        showFailure(GetResString(AppConsts::serroutofmemory));
        // Nothing is retried once memory runs out; the process ends with kExitFatal.
        std::exit(kExitFatal);
    } catch (...) {
        // Showing the box may itself fail (no memory for it); nothing may escape from here.
        try {
            showFailure(FailureText(std::current_exception()));
        } catch (...) {
            std::exit(kExitFatal);
        }
        // The event counts as unhandled, and the loop goes on.
        return false;
    }
}

namespace {

QStringList ArgumentsAfterProgramName(int argc, char** argv)
{
    QStringList arguments;
    // Starts at 1 to skip the program name. Each argument is decoded from the local 8-bit
    // encoding.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Printed before the application object exists: the answer needs no display.
int PrintInformation(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    const bool written = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout) ==
                         static_cast<size_t>(bytes.size());
    // Returns 0 only when every byte was written and the flush succeeded. A short write or a
    // failed flush gives kExitFatal.
    return written && std::fflush(stdout) == 0 ? 0 : kExitFatal;
}

} // namespace

int RunApplication(int argc, char** argv)
{
    // An information request ends the program here, with the print result as the exit code.
    if (const std::optional<QString> information = InformationRequested(ArgumentsAfterProgramName(argc, argv)))
        return PrintInformation(*information);
    ReportFileSizeLimitAsWriteError();
    KelvadaApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvada"));
    InitResources();
    RegisterDocumentFonts();

    SingleInstance instance(SingleInstanceKey());
    // Another instance has taken the arguments, so this one ends with 0 before creating any
    // window.
    if (instance.handOverToRunning(QCoreApplication::arguments())) return 0;
    instance.listen();

    MessagePrompter prompter;
    // The application outlives the prompter: it must stop using it first.
    struct PrompterInUse {
        KelvadaApplication& app;
        ~PrompterInUse() { app.setPrompter(nullptr); }
    } inUse{app};
    app.setPrompter(&prompter);
    TfMain window(prompter);
    prompter.setParent(&window);
    // After a failed start the window is never shown, and the exit code is the one FormCreate set.
    if (!window.FormCreate()) return window.exitCode();
    window.ShowAtStart();
    return app.exec();
}

} // namespace kelvada::ui
