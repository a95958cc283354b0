// kelvada-screenshots WORKDIR OUTDIR [LANGUAGE]: starts the program in WORKDIR (pelkom.sdb, Languages),
// loads the language, and saves pictures of the main window's pages and of the dialogs at 1280 x 800,
// for the user guide and for checking that translated captions fit. Run it under a display (for
// example xvfb-run) so that the pictures show the real window system's rendering.

#include "cli/consoleprompter.h"
#include "documents/documentfonts.h"
#include "shell/appsettings.h"
#include "shell/resources.h"
#include "shell/wholefile.h"
#include "strings/language.h"
#include "ui/app/aboutdialog.h"
#include "ui/app/dialogregistry.h"
#include "ui/app/mainwindow.h"
#include "ui/app/navtree.h"
#include "ui/app/settingsdialog.h"
#include "ui/common/navnodes.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTextStream>
#include <QTreeWidget>

namespace {

using kelvada::ui::TfMain;

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

QTreeWidgetItem* ChildWithCode(QTreeWidgetItem* node, const QString& code)
{
    for (int i = 0; node && i < node->childCount(); ++i)
        if (kelvada::ui::NodeCode(node->child(i)) == code) return node->child(i);
    return nullptr;
}

bool Save(QWidget* widget, const QString& folder, const QString& name, QTextStream& err)
{
    Settle();
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    kelvada::TWholeFileWriter writer(file);
    if (writer.open() && widget->grab().save(writer.device(), "PNG") && writer.commit()) return true;
    writer.cancel(QStringLiteral("The picture could not be encoded."));
    err << writer.result().message << "\n";
    return false;
}

void Select(TfMain& window, QTreeWidgetItem* node)
{
    if (!node) return;
    window.nav().SelectNode(node);
    window.tvNav->expandItem(node);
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
    TfMain window(prompter);
    if (!window.FormCreate()) return window.exitCode();
    if (argc > 3) {
        const QString language = QString::fromLocal8Bit(argv[3]);
        if (!window.LoadLanguage(kelvada::GetLanguageFile(language))) {
            err << "no language file " << language << "\n";
            return 1;
        }
        kelvada::AppSettings().Language = language;
    }
    window.resize(1280, 800);
    window.show();
    Settle();
    bool ok = Save(&window, out, QStringLiteral("main"), err);
    window.tvNav->expandItem(window.tnPrj);
    QTreeWidgetItem* project = window.tnPrj->childCount() > 0 ? window.tnPrj->child(0) : nullptr;
    Select(window, project);
    ok = Save(&window, out, QStringLiteral("project"), err) && ok;
    QTreeWidgetItem* section = project && project->childCount() > 0 ? project->child(0) : nullptr;
    Select(window, section);
    ok = Save(&window, out, QStringLiteral("section"), err) && ok;
    QTreeWidgetItem* manhole = section && section->childCount() > 0 ? section->child(0) : nullptr;
    Select(window, manhole);
    ok = Save(&window, out, QStringLiteral("manhole"), err) && ok;
    window.EnterMaintenanceMode();
    QTreeWidgetItem* covers =
        ChildWithCode(ChildWithCode(ChildWithCode(window.tnMt, QStringLiteral("HU")), QStringLiteral("TORVA")),
                      QStringLiteral("AGY"));
    window.tvNav->expandItem(window.tnMt);
    Select(window, covers);
    ok = Save(&window, out, QStringLiteral("maintenance"), err) && ok;
    for (const kelvada::ui::TDialogClass& dialogClass : kelvada::ui::DialogClasses()) {
        const std::unique_ptr<QWidget> dialog = dialogClass.create(window, &window);
        if (auto* settings = qobject_cast<kelvada::ui::TfSettings*>(dialog.get())) {
            settings->InitForm();
            settings->show();
            for (int tab = 0; tab < settings->pcSettings->count(); ++tab) {
                settings->pcSettings->setCurrentIndex(tab);
                ok = Save(settings, out, dialogClass.formName + QString::number(tab + 1), err) && ok;
            }
            continue;
        }
        if (auto* about = qobject_cast<kelvada::ui::TfAbout*>(dialog.get())) about->InitForm();
        dialog->show();
        ok = Save(dialog.get(), out, dialogClass.formName, err) && ok;
    }
    return ok ? 0 : 1;
}
