/*
 * Runs the navigation tree's document commands for a node that DocNodeFromTree turned into a
 * document node. Each command checks the project's currency with CheckMfCurrency, reads or builds
 * its data and then shows a window or writes a file. Windows are shown, the file is chosen and the
 * written file is opened through the one shared hooks object; an unset hook falls back to exec(),
 * the save dialog and the desktop's associated program. A command returns false as soon as a step
 * fails or the user cancels.
 */
#include "ui/documents/documentcommands.h"

#include "documents/docstrings.h"
#include "documents/manholesummary.h"
#include "documents/modulelist.h"
#include "documents/sumlistdoc.h"
#include "pricing/manufacturers.h"
#include "pricing/mfcurrency.h"
#include "shell/textformat.h"
#include "ui/common/navnodes.h"
#include "ui/documents/modlistwindow.h"
#include "ui/documents/printpreview.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace kelvada::ui {

namespace {

QString SaveSummaryDialog(QWidget* parent)
{
    // One suffix gives both the filter ("SLK (*.slk)", from ext.mid(1).toUpper()) and the default
    // suffix added to a name typed without one.
    const QString ext = QStringLiteral(".slk");
    QFileDialog dialog(parent, GetResString(DocStrings::scapsavefileas));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("%1 (*%2)").arg(ext.mid(1).toUpper(), ext));
    dialog.setDefaultSuffix(ext.mid(1));
    // The dialog does not confirm overwriting: miExportManholeSummaryClick asks itself, so a file
    // name from a hook gets the same question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // An empty name means cancelled to the callers.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

// Keeps the main window disabled while a long operation runs.
class TDisabledWindow {
public:
    // A null window leaves nothing to disable or enable again.
    explicit TDisabledWindow(QWidget* window) : window_(window)
    {
        if (window_) window_->setEnabled(false);
    }
    // The window is enabled again however the scope is left.
    ~TDisabledWindow()
    {
        if (window_) window_->setEnabled(true);
    }
    // No copies, so that only one object enables the window again.
    TDisabledWindow(const TDisabledWindow&) = delete;
    TDisabledWindow& operator=(const TDisabledWindow&) = delete;

private:
    QWidget* window_;
};

} // namespace

// One hooks object for the whole program, made on first use; a setter changes how every later
// command runs.
TDocumentCommandHooks& DocumentCommandHooks()
{
    static TDocumentCommandHooks hooks;
    return hooks;
}

void TDocumentCommandHooks::showPreview(TfPrintPv& preview) const
{
    // The replacement gets the preview already filled and initialised.
    if (showPreview_)
        showPreview_(preview);
    else
        preview.exec();
}

void TDocumentCommandHooks::showModList(TfModList& window) const
{
    if (showModList_)
        showModList_(window);
    else
        window.exec();
}

QString TDocumentCommandHooks::summaryFileName(QWidget* dialogParent) const
{
    return summaryFileName_ ? summaryFileName_() : SaveSummaryDialog(dialogParent);
}

bool TDocumentCommandHooks::openDocument(const QString& fileName) const
{
    if (openDocument_) return openDocument_(fileName);
    // A file URL needs an absolute path, so a relative name is made absolute first.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
}

bool DocNodeFromTree(const QTreeWidgetItem* node, const QTreeWidgetItem* projectsRoot, TDocNode& docNode)
{
    if (!node || !projectsRoot || !IsBelow(node, projectsRoot)) return false;
    const int level = NodeLevel(node);
    // Only levels 1 to 3 (project, section, manhole) make a document node, and only a node with a
    // record.
    if (level < 1 || level > 3 || !HasNodeData(node)) return false;
    QList<const QTreeWidgetItem*> path;
    // The path runs from the project node down to `node`: a manhole gives project, section,
    // manhole. A path length other than the node's level is refused.
    for (const QTreeWidgetItem* n = node; n && n != projectsRoot; n = n->parent())
        path.prepend(n);
    if (path.size() != level) return false;
    docNode.level = static_cast<TRecordLevel>(level);
    docNode.id = NodeID(node);
    // The project's ID is that of the path's first node.
    docNode.projectID = NodeID(path.first());
    docNode.names.clear();
    for (const QTreeWidgetItem* n : path)
        docNode.names << n->text(0);
    // Both IDs must be positive; docNode is filled even when false is returned.
    return docNode.id > 0 && docNode.projectID > 0;
}

bool PrintSumListClick(TAppContext& app, const TDocNode& node, bool withConsPages)
{
    TfPrintPv preview(app, app.dialogParent());
    Dataset& ds = app.datasets().dsCom;
    if (!CheckMfCurrency(ds, app.currencies(), node.projectID, app.prompter())) return false;
    TSumListContext ctx{ds, app.prompter(), app.currencies(), app.settings().ShowSKKTotal};
    QStringList lines;
    if (!GenSumListDoc(ctx, node, withConsPages, lines)) return false;
    preview.tpDoc().SetTableDef(lines);
    if (!preview.InitForm()) return false;
    DocumentCommandHooks().showPreview(preview);
    return true;
}

bool miModListClick(TAppContext& app, const TDocNode& node)
{
    TfModList window(app.dialogParent());
    Dataset& ds = app.datasets().dsCom;
    if (!CheckMfCurrency(ds, app.currencies(), node.projectID, app.prompter())) return false;
    QString currency;
    // Without the project's currency the list is still shown, with "?" as its currency.
    if (!QueryCurrencyOfProject(ds, node.projectID, currency, app.prompter())) currency = QStringLiteral("?");
    QList<TModListRow> rows;
    if (!QueryModuleList(ds, node, rows, app.prompter())) return false;
    window.InitForm(rows, node.level == TRecordLevel::Manhole, currency, app.currencies(), app.settings().ShowSKKTotal);
    if (node.level == TRecordLevel::Manhole) {
        TElevationData elevation;
        // A failed read of the elevation leaves the drawing hidden; the list is shown anyway.
        if (QueryElevationData(app.datasets(), node.id, elevation, app.prompter())) window.ShowElevation(elevation);
    }
    DocumentCommandHooks().showModList(window);
    return true;
}

bool miExportManholeSummaryClick(TAppContext& app, const TDocNode& node)
{
    // Manholes have no summary export.
    if (node.level == TRecordLevel::Manhole) return false;
    const QString fileName = DocumentCommandHooks().summaryFileName(app.dialogParent());
    if (fileName.isEmpty()) return false;
    // An existing file is replaced only after the user says yes; No is the default answer.
    if (QFileInfo::exists(fileName) &&
        !app.prompter().askYesNo(Format(GetResString(DocStrings::scnffileexists), fileName), Answer::No))
        return false;
    bool written = false;
    {
        // The window is disabled only while the export runs and enabled again before any message
        // is shown.
        TDisabledWindow disabled(app.dialogParent());
        written = ExportManholeSummary(app.datasets().dsCom, node, fileName, app.prompter(), app.progress());
    }
    if (!written) return false;
    app.prompter().information(GetResString(AppConsts::sinfopexecuted));
    // Whether the file could be opened does not change the result.
    DocumentCommandHooks().openDocument(fileName);
    return true;
}

} // namespace kelvada::ui
