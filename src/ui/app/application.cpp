#include "ui/app/application.h"

#include "documents/documentfonts.h"
#include "shell/resources.h"
#include "shell/wholefile.h"
#include "ui/app/mainwindow.h"
#include "ui/app/messageprompter.h"
#include "ui/app/singleinstance.h"

#include <QApplication>

#include <new>

namespace kelvada::ui {

namespace {

// Allocation failures inside event handlers end the program with the out-of-memory box.
class KelvadaApplication : public QApplication {
public:
    using QApplication::QApplication;
    TfMain* mainWindow = nullptr;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::bad_alloc&) {
            if (mainWindow) mainWindow->HaltOutOfMemory();
            std::exit(kExitFatal);
        }
    }
};

} // namespace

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
    TfMain window(prompter);
    prompter.setParent(&window);
    app.mainWindow = &window;
    if (!window.FormCreate()) return window.exitCode();
    window.show();
    return app.exec();
}

} // namespace kelvada::ui
