/*
 * Carries out the context-menu commands of the project tree. Most handlers start from nodeAt,
 * which yields the highlighted node only at the level the command needs (1 project, 2 section, 3
 * manhole) and only when it carries record data; they then query the database, run a dialog
 * through execDialog and update the tree. Modal runs and file choices go through std::function
 * members that the constructor fills with real dialogs, so the setters can replace them before a
 * command runs. A failed step reports through the prompter and ends the command without touching
 * the tree.
 */
#include "ui/projects/projectcommands.h"

#include "db/noderecords.h"
#include "db/sqltext.h"
#include "pricing/currencies.h"
#include "pricing/manufacturers.h"
#include "pricing/mfcurrency.h"
#include "pricing/projectprices.h"
#include "projects/bulkstrings.h"
#include "projects/copying.h"
#include "projects/gensection.h"
#include "projects/projectfile.h"
#include "shell/resources.h"
#include "ui/common/appcontext.h"
#include "ui/common/navnodes.h"
#include "ui/common/projecttree.h"
#include "ui/projects/convsctdialog.h"
#include "ui/projects/copymhdialog.h"
#include "ui/projects/gensctdialog.h"
#include "ui/projects/importnetworkdialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QTreeWidget>

namespace kelvada::ui {

namespace {

// Shows a modal open or save dialog limited to .xdb files and returns the first chosen path, or an
// empty string on cancel, which every caller treats as "do nothing".
QString FileDialog(QWidget* parent, bool save, const ResString& title)
{
    QFileDialog dialog(parent, GetResString(title), {}, QStringLiteral("XDB (*.xdb)"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QStringLiteral("xdb"));
    // The overwrite question is the program's own.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

} // namespace

TProjectCommands::TProjectCommands(TProjectTree& nav, TAppContext& context, QObject* parent)
    : QObject(parent), nav_(nav), context_(context)
{
    // Default runner is a plain exec(); setExecDialog can replace it.
    execDialog_ = [](QDialog& dialog) { return dialog.exec(); };
    // The lambdas capture this and read dialogParent() on each call, not once at construction.
    chooseExportFile_ = [this] { return FileDialog(context_.dialogParent(), true, BulkStrings::scapsavefileas); };
    chooseImportFile_ = [this] { return FileDialog(context_.dialogParent(), false, BulkStrings::scapopenfile); };
}

QTreeWidgetItem* TProjectCommands::nodeAt(int level) const
{
    QTreeWidgetItem* node = nav_.currentNode();
    // Returns null for no current node, a node at another level, or a node without record data.
    if (!node || nav_.ProjectLevel(node) != level || !HasNodeData(node)) return nullptr;
    return node;
}

// Every data-bearing section of the project is read again, not just this one, because the chosen
// sections list may have let the dialog write into sibling sections.
void TProjectCommands::refreshSection(QTreeWidgetItem* sectionNode)
{
    QTreeWidgetItem* projectNode = sectionNode->parent();
    for (int i = 0; i < projectNode->childCount(); ++i)
        if (HasNodeData(projectNode->child(i))) nav_.QueryManholes(projectNode->child(i));
    nav_.SelectNode(sectionNode);
    sectionNode->setExpanded(true);
    // CheckUniqueNames gets the first manhole node, so an empty section skips the check.
    if (sectionNode->childCount() > 0) nav_.CheckUniqueNames(sectionNode->child(0));
}

// --- copying --------------------------------------------------------------------------------------

void TProjectCommands::miCopyManholeClick()
{
    QTreeWidgetItem* node = nodeAt(3);
    if (!node) return;
    QTreeWidgetItem* sectionNode = node->parent();
    const int manholeID = NodeID(node);
    QList<TSectionChoice> sections;
    // Lists the project's sections for the dialog; a failed query ends the command.
    if (!QuerySectionsByManhole(context_.datasets().dsCom, sections, NodeID(sectionNode->parent()), manholeID,
                                context_.prompter()))
        return;
    TfCopyMh dialog(context_, context_.dialogParent());
    dialog.InitForm(sections, manholeID);
    if (execDialog(dialog) != QDialog::Accepted) return;
    refreshSection(sectionNode);
}

void TProjectCommands::miCopyProjectClick()
{
    QTreeWidgetItem* node = nodeAt(1);
    if (!node) return;
    Prompter& prompter = context_.prompter();
    // The default answer is No, so only an explicit Yes starts the copy.
    if (!prompter.askYesNo(GetResString(BulkStrings::scnfcopyitem), Answer::No)) return;
    // The proposed name is the original plus "_m", e.g. "Main" becomes "Main_m"; cancelling or
    // clearing the name stops here.
    QString name = node->text(0) + QStringLiteral("_m");
    if (!prompter.inputText(GetResString(BulkStrings::scapcopyprojectdlg),
                            GetResString(BulkStrings::stxtcopyprojectdlg), name) ||
        name.isEmpty())
        return;
    Dataset& ds = context_.datasets().dsCom;
    // A true result means the name is taken, which ends the command.
    if (CheckProjectNameExists(ds, name, prompter)) return;
    int copy = 0;
    // On success copy holds the new project's ID.
    if (!CopyProject(ds, NodeID(node), name, copy, prompter)) return;
    if (AddCopiedProject(copy)) {
        prompter.information(GetResString(AppConsts::sinfopexecuted));
        return;
    }
    // If the copy cannot be shown in the tree, its record is deleted so the database keeps no
    // project the tree lacks.
    DeleteRecord(ds, TRecordLevel::Project, copy, prompter);
}

bool TProjectCommands::AddCopiedProject(int projectID)
{
    QList<TNodeRow> rows;
    // Reads the ID and name of the new project; an empty result counts as failure.
    if (!QueryNodeRows(context_.datasets().dsCom,
                       FormatSQL(QStringLiteral("SELECT azon, megnev FROM projekt WHERE AZON = %d"), projectID), rows,
                       context_.prompter()) ||
        rows.isEmpty())
        return false;
    // Redraw is off while the node is added and the root sorted, so the tree repaints once.
    context_.DisableRedraw();
    auto* node = new TNavItem(rows.first().megnev);
    SetNodeID(node, projectID);
    nav_.projectsRoot()->addChild(node);
    SortChildren(nav_.projectsRoot());
    context_.EnableRedraw();
    // The result also depends on loading the copy's sections.
    return nav_.QuerySections(node);
}

// --- section generation ---------------------------------------------------------------------------

void TProjectCommands::miGenSectionClick()
{
    QTreeWidgetItem* node = nodeAt(3);
    if (!node) return;
    QTreeWidgetItem* sectionNode = node->parent();
    TGenSctTemplate tmpl;
    // The generation template is read from the highlighted manhole's record.
    if (!QueryGenSctTemplate(context_.datasets().dsCom, NodeID(node), tmpl, context_.prompter())) return;
    TfGenSct dialog(context_, context_.dialogParent());
    dialog.InitForm(tmpl);
    if (execDialog(dialog) != QDialog::Accepted) return;
    refreshSection(sectionNode);
}

// --- pipe network import ------------------------------------------------------------------------

void TProjectCommands::miImportNetworkClick()
{
    QTreeWidgetItem* node = nodeAt(3);
    if (!node) return;
    // The manhole's section's parent is the project node that gets the new section.
    QTreeWidgetItem* projectNode = node->parent()->parent();
    TfImportNetwork dialog(context_, context_.dialogParent());
    // A script's file chooser is passed on only when set; otherwise the dialog keeps its own.
    if (chooseNetworkFiles_) dialog.setChooseFiles(chooseNetworkFiles_);
    if (!dialog.InitForm(NodeID(node))) return;
    if (execDialog(dialog) != QDialog::Accepted) return;
    // Sections are read again, then the one whose ID the dialog stored is selected; if none
    // matches, nothing is selected.
    if (!nav_.QuerySections(projectNode)) return;
    for (int i = 0; i < projectNode->childCount(); ++i)
        if (NodeID(projectNode->child(i)) == dialog.sectionID()) {
            projectNode->setExpanded(true);
            nav_.SelectNode(projectNode->child(i));
            break;
        }
}

// --- conversion -----------------------------------------------------------------------------------

void TProjectCommands::convert(QTreeWidgetItem* node, int projectID, int sectionID)
{
    // sectionID -1 converts the whole project.
    TfConvSct dialog(context_, context_.dialogParent());
    if (!dialog.FormCreate(projectID, sectionID)) return;
    // The exec result is ignored: converted() alone decides whether the tree is refreshed and the
    // summary shown.
    execDialog(dialog);
    if (!dialog.converted()) return;
    nav_.FreshConvertedNode(node);
    context_.prompter().beep();
    context_.prompter().information(ConvSummaryText(dialog.convResult()));
}

void TProjectCommands::miConvProjectClick()
{
    if (QTreeWidgetItem* node = nodeAt(1)) convert(node, NodeID(node), -1);
}

void TProjectCommands::miConvSectionClick()
{
    if (QTreeWidgetItem* node = nodeAt(2)) convert(node, NodeID(node->parent()), NodeID(node));
}

// --- project files --------------------------------------------------------------------------------

void TProjectCommands::miExportProjectClick()
{
    QTreeWidgetItem* node = nodeAt(1);
    if (!node) return;
    // A null chooser counts as a cancel.
    const QString fileName = chooseExportFile_ ? chooseExportFile_() : QString();
    if (fileName.isEmpty()) return;
    Prompter& prompter = context_.prompter();
    // The overwrite question is asked here because FileDialog turns off Qt's own; the default is
    // No.
    if (QFileInfo::exists(fileName) &&
        !prompter.askYesNo(Format(GetResString(BulkStrings::swrnfileexists), fileName), Answer::No))
        return;
    QString buildNo, buildDate;
    // Only the build number is passed on; the date is read but unused.
    ReadVersionInfo(buildNo, buildDate);
    ExportProject(context_.datasets(), NodeID(node), fileName, buildNo, prompter, context_.progress());
}

void TProjectCommands::miImportProjectClick()
{
    const QString fileName = chooseImportFile_ ? chooseImportFile_() : QString();
    if (fileName.isEmpty()) return;
    Prompter& prompter = context_.prompter();
    if (!QFileInfo::exists(fileName)) {
        prompter.error(Format(GetResString(BulkStrings::serrfilenotexists), fileName));
        return;
    }
    QString buildNo, buildDate;
    ReadVersionInfo(buildNo, buildDate);
    // The build number goes in as an integer; a non-numeric one becomes 0 through toInt.
    if (!ImportProject(context_.datasets(), fileName, buildNo.toInt(), prompter, context_.progress())) return;
    QTreeWidgetItem* root = nav_.projectsRoot();
    // The root is selected and collapsed before the projects are read again with "%", and expanded
    // only when that query succeeds.
    nav_.SelectNode(root);
    root->setExpanded(false);
    if (nav_.QueryProjects(QStringLiteral("%"))) root->setExpanded(true);
}

// --- prices ---------------------------------------------------------------------------------------

void TProjectCommands::miSpecPricesClick()
{
    QTreeWidgetItem* node = nodeAt(1);
    if (!node) return;
    int projectID = 0;
    if (!nav_.GetProjectIDByNode(node, projectID)) return;
    Dataset& ds = context_.datasets().dsCom;
    Prompter& prompter = context_.prompter();
    // Manufacturer currency, project currency and modules are checked in turn; any failure ends
    // before the prices are shown.
    if (!CheckMfCurrency(ds, context_.currencies(), projectID, prompter)) return;
    QString currency;
    if (!QueryCurrencyOfProject(ds, projectID, currency, prompter)) return;
    std::vector<TModuleInfo> modules;
    if (!QueryModulesOfProject(ds, modules, projectID, prompter)) return;
    // Without a display set, the checks run but nothing is shown.
    if (showPrices_) showPrices_(std::move(modules), projectID, currency);
}

} // namespace kelvada::ui
