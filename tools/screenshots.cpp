// kelvada-screenshots WORKDIR OUTDIR [LANGUAGE]: starts the program in WORKDIR (pelkom.sdb, Languages),
// loads the language, and saves a picture of every window of the program at 1280 x 800 (the main
// window with each page, the dialogs, the module list, the preview, the dial and the message boxes),
// for the user guide and for checking that translated captions fit. Run it under a display (for
// example xvfb-run) so that the pictures show the real window system's rendering.

#include "cli/consoleprompter.h"
#include "documents/documentfonts.h"
#include "shell/appsettings.h"
#include "shell/resources.h"
#include "shell/wholefile.h"
#include "strings/language.h"
#include "ui/app/mainwindow.h"
#include "ui/app/windowtour.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

namespace {

bool Save(QWidget* widget, const QString& folder, const QString& name, QTextStream& err)
{
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    kelvada::TWholeFileWriter writer(file);
    if (writer.open() && widget->grab().save(writer.device(), "PNG") && writer.commit()) return true;
    writer.cancel(QStringLiteral("The picture could not be encoded."));
    err << writer.result().message << "\n";
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc < 3) {
        err << "usage: kelvada-screenshots WORKDIR OUTDIR [LANGUAGE]\n";
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QDir().mkpath(out);
    if (!QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) return 1;
    kelvada::InitResources();
    kelvada::RegisterDocumentFonts();
    kelvada::ConsolePrompter prompter(err);
    kelvada::ui::TfMain window(prompter);
    if (!window.FormCreate()) return window.exitCode();
    if (argc > 3) {
        const QString language = QString::fromLocal8Bit(argv[3]);
        if (!window.LoadLanguage(kelvada::GetLanguageFile(language))) {
            err << "no language file " << language << "\n";
            return 1;
        }
        kelvada::AppSettings().Language = language;
    }
    bool ok = true;
    kelvada::ui::TourWindows(window, QSize(1280, 800),
                             [&](QWidget* shown, const QString& name) { ok = Save(shown, out, name, err) && ok; });
    return ok ? 0 : 1;
}
