#include "ui/app/application.h"

#include "documents/documentfonts.h"
#include "documents/failuretext.h"
#include "shell/prompter.h"
#include "shell/resources.h"
#include "shell/wholefile.h"
#include "ui/app/mainwindow.h"
#include "ui/app/messageprompter.h"
#include "ui/app/singleinstance.h"

#include <QtGlobal>

#include <cstdlib>
#include <new>

namespace kelvada::ui {

KelvadaApplication::KelvadaApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void KelvadaApplication::showFailure(const QString& text)
{
    if (text.isEmpty()) return;
    if (prompter_)
        prompter_->error(text);
    else
        qCritical("%s", qUtf8Printable(text));
}

bool KelvadaApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        showFailure(GetResString(AppConsts::serroutofmemory));
        std::exit(kExitFatal);
    } catch (...) {
        // Showing the box may itself fail (no memory for it); nothing may escape from here.
        try {
            showFailure(FailureText(std::current_exception()));
        } catch (...) {
            std::exit(kExitFatal);
        }
        return false;
    }
}

int RunApplication(int argc, char** argv)
{
    ReportFileSizeLimitAsWriteError();
    KelvadaApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvada"));
    InitResources();
    RegisterDocumentFonts();

    SingleInstance instance(SingleInstanceKey());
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
    if (!window.FormCreate()) return window.exitCode();
    window.ShowAtStart();
    return app.exec();
}

} // namespace kelvada::ui
