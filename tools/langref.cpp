// kelvada-langref OUTPUT: writes the reference language file (english.lng) from the program itself:
// the captions of the main window, its menus and every registered dialog, and the string table.

#include "cli/consoleprompter.h"
#include "shell/resources.h"
#include "shell/wholefile.h"
#include "ui/app/languagereference.h"
#include "ui/app/mainwindow.h"

#include <QApplication>
#include <QMenuBar>
#include <QTextStream>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: kelvada-langref OUTPUT.lng\n";
        return 2;
    }
    kelvada::InitResources();
    kelvada::ConsolePrompter prompter(err);
    kelvada::ui::TfMain window(prompter);
    const auto captions = kelvada::ui::ProgramCaptions(&window, {window.menuBar(), window.menuContext()}, window);
    const QByteArray text = kelvada::ui::ReferenceLanguageText(captions, kelvada::ui::ProgramResources()).toUtf8();
    if (const kelvada::TWriteResult written = kelvada::WriteWholeFile(QString::fromLocal8Bit(argv[1]), text);
        !written) {
        err << written.message << "\n";
        return 1;
    }
    return 0;
}
