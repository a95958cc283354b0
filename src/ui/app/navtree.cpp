/*
 * Drives the navigation tree. A replacement selection model calls tvNavChanging before the current
 * node moves, and tvNavChange loads the editor page that matches the node's level below the
 * Projects root (1 project, 2 section, 3 manhole). Expanding a node lists the level below its
 * children, and collapsing drops it again. The context menu and the keys F5, Insert, Delete and F2
 * run refresh, New, Delete and rename. Moves the code makes itself raise updating_ (no
 * unsaved-changes question, no expand or collapse handling) or suppressChange_ (no page load), and
 * pendingLoad_ holds a load owed after a node was deleted.
 */
#include "ui/app/navtree.h"

#include "db/recordstrings.h"
#include "db/recordversion.h"
#include "ui/app/menuitem.h"
#include "ui/common/appcontext.h"
#include "ui/common/navnodes.h"
#include "ui/documents/documentcommands.h"
#include "ui/documents/ordercommands.h"
#include "ui/pricing/pricesdialog.h"
#include "ui/projects/projectcommands.h"
#include "ui/projects/projectpage.h"
#include "ui/projects/sectionpage.h"

#include <QAction>
#include <QHash>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

namespace kelvada::ui {

namespace {

// The change counter of a record node as the tree last listed it.
constexpr int kVersionRole = Qt::UserRole + 8;

// A node never given a version reads 0.
int ListedVersion(const QTreeWidgetItem* node)
{
    return node->data(0, kVersionRole).toInt();
}

void SetListedVersion(QTreeWidgetItem* node, int version)
{
    node->setData(0, kVersionRole, version);
}

// The record nodes from the top of the project branch down to a node: (level, azon) pairs.
QList<int> RecordPath(const QTreeWidgetItem* node, const QTreeWidgetItem* projectsRoot)
{
    QList<int> path;
    // Each node from this one up to just below the Projects root adds its azon, or -1 without
    // data, at the front: a manhole gives [project, section, manhole]; the root itself gives an
    // empty list.
    for (; node && node != projectsRoot; node = node->parent())
        path.prepend(HasNodeData(node) ? NodeID(node) : -1);
    return path;
}

QTreeWidgetItem* ChildWithID(QTreeWidgetItem* node, int azon)
{
    // Only children with data can match, so a -1 from RecordPath finds nothing.
    for (int i = 0; i < node->childCount(); ++i)
        if (HasNodeData(node->child(i)) && NodeID(node->child(i)) == azon) return node->child(i);
    return nullptr;
}

// Asks before the current node changes, so that a refused change never shows another node, and
// keeps the highlighted node and the current node the same: commands act on the current node, and
// a user acts on the node they see highlighted.
class TNavSelectionModel : public QItemSelectionModel {
public:
    using QItemSelectionModel::QItemSelectionModel;
    using QItemSelectionModel::select;
    std::function<bool()> allowChange;
    std::function<void()> afterChange;

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override
    {
        // Counts nested calls; select() uses it to tell selections made from here from those that
        // follow a click.
        ++settingCurrent_;
        bool guarded = false;
        // Re-setting the same index, or having no guard, passes straight through and clears an
        // earlier refusal.
        if (index == currentIndex() || !allowChange) {
            refused_ = false;
            QItemSelectionModel::setCurrentIndex(index, command);
        } else {
            // The guard may remove an unsaved new node, which moves the rows below it: the target is
            // held as a persistent index so that it still names the node that was asked for.
            const QPersistentModelIndex target(index);
            // A refusal leaves the current index unchanged, and refused_ also drops the select()
            // call that follows the click.
            refused_ = !allowChange();
            guarded = !refused_;
            if (guarded) QItemSelectionModel::setCurrentIndex(target, command);
        }
        --settingCurrent_;
        if (refused_) return;
        highlightCurrent();
        // Loads the page only when pendingLoad_ is still set, that is, when removing a new node
        // left a load that no change signal has made since.
        if (guarded && afterChange) afterChange();
    }

    // A click sets the current node, then selects the rows under the mouse. The rows may have moved
    // in between (a removed new node), so a selection that misses the current node selects the
    // current node instead. After a refused change the selection stays on the current node.
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override
    {
        if (refused_) return;
        const QModelIndex current = currentIndex();
        // The correction applies only outside setCurrentIndex and only to Select commands; others
        // pass unchanged.
        if (settingCurrent_ == 0 && current.isValid() && (command & QItemSelectionModel::Select) &&
            !selection.contains(current)) {
            QItemSelectionModel::select(QItemSelection(current, current),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return;
        }
        QItemSelectionModel::select(selection, command);
    }

private:
    void highlightCurrent()
    {
        const QModelIndex current = currentIndex();
        // Skips an invalid current index or one already selected.
        if (!current.isValid() || isSelected(current)) return;
        QItemSelectionModel::select(QItemSelection(current, current),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    bool refused_ = false;
    int settingCurrent_ = 0;
};

struct MenuItem {
    const char* name;
    const char* caption; // nullptr: a separator
};

// The context menu's entries in display order; item() and kItemsByLevel look them up by name.
const MenuItem kMenuItems[] = {
    {"miNewProject", "New Project..."},
    {"miImportProject", "Import Project..."},
    {"miSepA", nullptr},
    {"miFilterProjects", "Filter Projects..."},
    {"miDelProject", "Delete Project"},
    {"miCopyProject", "Copy Project..."},
    {"miConvProject", "Convert project"},
    {"miExportProject", "Export Project..."},
    {"miSepB", nullptr},
    {"miNewSection", "New Section..."},
    {"miDelAllSections", "Delete All Sections"},
    {"miDelSection", "Delete Section"},
    {"miConvSection", "Convert Section"},
    {"miSepC", nullptr},
    {"miNewManhole", "New Manhole..."},
    {"miDelAllManholes", "Delete All Manholes"},
    {"miDelManhole", "Delete Manhole"},
    {"miCopyManhole", "Copy Manhole..."},
    {"miGenSection", "Generate Manholes of Section..."},
    {"miImportNetwork", "Import Pipe Network..."},
    {"miSepD", nullptr},
    {"miSpecPrices", "Specify Prices..."},
    {"miModList", "Module List..."},
    {"miSepE", nullptr},
    {"miPrintSumList", "Print Summary List..."},
    {"miPrintSumListWoCPs", "Print Summary List (w/o Cons. Pages)..."},
    {"miExportManholeSummary", "Export Manhole Level Summary..."},
    {"miExportOrder", "Export Order..."},
};

// Indexed by the level PrepareContextMenu computes: 0 for the Projects root, 1 project, 2 section,
// 3 manhole. Entries not listed for a level are hidden; separators are shown or hidden by name
// like items.
const QStringList kItemsByLevel[] = {
    {"miNewProject", "miImportProject", "miSepA", "miFilterProjects"},
    {"miDelProject", "miCopyProject", "miConvProject", "miExportProject", "miSepB", "miNewSection", "miDelAllSections",
     "miSepD", "miSpecPrices", "miModList", "miSepE", "miPrintSumList", "miPrintSumListWoCPs", "miExportManholeSummary",
     "miExportOrder"},
    {"miDelSection", "miConvSection", "miSepC", "miNewManhole", "miDelAllManholes", "miSepD", "miModList", "miSepE",
     "miPrintSumList", "miPrintSumListWoCPs", "miExportManholeSummary", "miExportOrder"},
    {"miDelManhole", "miCopyManhole", "miGenSection", "miImportNetwork", "miSepD", "miModList", "miSepE",
     "miPrintSumList", "miPrintSumListWoCPs", "miExportOrder"},
};

QString Res(const ResString& entry)
{
    return GetResString(entry);
}

} // namespace

TNavTree::TNavTree(TAppContext& app, TNavNodes& nodes, TProjectPage& projectPage, TSectionPage& sectionPage,
                   QObject* parent)
    : QObject(parent), app_(app), nodes_(nodes), tree_(nodes.tvNav), projectPage_(projectPage),
      sectionPage_(sectionPage)
{
    buildContextMenu();
    connectTree();
}

void TNavTree::buildContextMenu()
{
    // The menu is parented to the tree widget, which deletes it.
    pmContext = new QMenu(tree_);
    pmContext->setObjectName(QStringLiteral("pmContext"));
    for (const MenuItem& entry : kMenuItems) {
        const QString name = QString::fromLatin1(entry.name);
        // A null caption makes a separator, named so kItemsByLevel can show or hide it.
        if (entry.caption)
            AddMenuItem(pmContext, name, tr(entry.caption));
        else
            pmContext->addSeparator()->setObjectName(name);
    }
    // New, Delete and Delete All have one handler per kind; each picks the record level from the
    // current node.
    for (const char* name : {"miNewProject", "miNewSection", "miNewManhole"})
        connect(item(QString::fromLatin1(name)), &QAction::triggered, this, &TNavTree::NewMenuItemClick);
    for (const char* name : {"miDelProject", "miDelSection", "miDelManhole"})
        connect(item(QString::fromLatin1(name)), &QAction::triggered, this, &TNavTree::DelMenuItemClick);
    for (const char* name : {"miDelAllSections", "miDelAllManholes"})
        connect(item(QString::fromLatin1(name)), &QAction::triggered, this, &TNavTree::DelAllMenuItemClick);
    connect(item(QStringLiteral("miFilterProjects")), &QAction::triggered, this, &TNavTree::miFilterProjectsClick);

    // The document commands act on the highlighted node.
    const auto onDocNode = [this](const char* name, std::function<void(const TDocNode&)> command) {
        connect(item(QString::fromLatin1(name)), &QAction::triggered, this, [this, command] {
            TDocNode node;
            if (DocNodeFromTree(tree_->currentItem(), nodes_.tnPrj, node)) command(node);
        });
    };
    onDocNode("miModList", [this](const TDocNode& node) { miModListClick(app_, node); });
    onDocNode("miPrintSumList", [this](const TDocNode& node) { PrintSumListClick(app_, node, true); });
    onDocNode("miPrintSumListWoCPs", [this](const TDocNode& node) { PrintSumListClick(app_, node, false); });
    onDocNode("miExportManholeSummary", [this](const TDocNode& node) { miExportManholeSummaryClick(app_, node); });
    onDocNode("miExportOrder", [this](const TDocNode& node) { miExportOrderClick(app_, node); });

    // The price command opens TfPrices through this callback, and the commands object runs the
    // dialog.
    commands = new TProjectCommands(*this, app_, this);
    commands->setShowPrices([this](std::vector<TModuleInfo> modules, int projectID, const QString& currency) {
        TfPrices dialog(app_, app_.dialogParent());
        dialog.InitForm(std::move(modules), projectID, currency);
        commands->execDialog(dialog);
    });
    const std::pair<const char*, void (TProjectCommands::*)()> bulk[] = {
        {"miCopyProject", &TProjectCommands::miCopyProjectClick},
        {"miCopyManhole", &TProjectCommands::miCopyManholeClick},
        {"miGenSection", &TProjectCommands::miGenSectionClick},
        {"miImportNetwork", &TProjectCommands::miImportNetworkClick},
        {"miConvProject", &TProjectCommands::miConvProjectClick},
        {"miConvSection", &TProjectCommands::miConvSectionClick},
        {"miExportProject", &TProjectCommands::miExportProjectClick},
        {"miImportProject", &TProjectCommands::miImportProjectClick},
        {"miSpecPrices", &TProjectCommands::miSpecPricesClick}};
    // Each item is connected straight to a member of commands, so the command runs in that object.
    for (const auto& [name, handler] : bulk)
        connect(item(QString::fromLatin1(name)), &QAction::triggered, commands, handler);
}

QTreeWidgetItem* TNavTree::currentNode() const
{
    return tree_->currentItem();
}

QTreeWidgetItem* TNavTree::projectsRoot() const
{
    return nodes_.tnPrj;
}

QAction* TNavTree::item(const QString& name) const
{
    // Searches only the menu's top-level actions by object name; null when none has that name.
    for (QAction* action : pmContext->actions())
        if (action->objectName() == name) return action;
    return nullptr;
}

void TNavTree::connectTree()
{
    auto* model = new TNavSelectionModel(tree_->model(), tree_);
    // Every move of the current index goes through allowCurrentChange first.
    model->allowChange = [this] { return allowCurrentChange(); };
    model->afterChange = [this] {
        if (suppressChange_ == 0 && pendingLoad_) {
            pendingLoad_ = false;
            tvNavChange(tree_->currentItem());
        }
    };
    // setSelectionModel does not delete the model it replaces, so the old one is deleted here.
    QItemSelectionModel* old = tree_->selectionModel();
    tree_->setSelectionModel(model);
    delete old;
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);

    // The tree's own item signals were tied to the replaced selection model: emit them from this one.
    QTreeWidget* tree = tree_;
    connect(model, &QItemSelectionModel::currentChanged, tree,
            [tree](const QModelIndex& now, const QModelIndex& before) {
                emit tree->currentItemChanged(tree->itemFromIndex(now), tree->itemFromIndex(before));
            });
    connect(model, &QItemSelectionModel::selectionChanged, tree, [tree] { emit tree->itemSelectionChanged(); });
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { currentItemChanged(current); });
    connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { itemExpanded(node); });
    connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) { itemCollapsed(node); });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { tvNavDblClick(); });
    connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) { tvNavContextPopup(pos); });
    connect(projectPage_.bSaveProject, &QPushButton::clicked, this,
            [this] { SaveButtonClick(projectPage_.bSaveProject); });
    connect(sectionPage_.bSaveSection, &QPushButton::clicked, this,
            [this] { SaveButtonClick(sectionPage_.bSaveSection); });
    // The viewport receives the mouse events and the tree the key events, so both are filtered.
    viewport_ = tree_->viewport();
    tree_->installEventFilter(this);
    viewport_->installEventFilter(this);
}

void TNavTree::Shutdown()
{
    // Clears viewport_ so that eventFilter stops matching it afterwards.
    tree_->removeEventFilter(this);
    if (viewport_) viewport_->removeEventFilter(this);
    viewport_ = nullptr;
}

bool TNavTree::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tree_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key that tvNavKeyDown handles is consumed and never reaches the tree.
        if (tvNavKeyDown(key->key(), key->modifiers())) return true;
    }
    // The right button only opens the context menu; the menu selects the node itself.
    if (watched == viewport_ && viewport_ &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        return true;
    return QObject::eventFilter(watched, event);
}

int TNavTree::ProjectLevel(const QTreeWidgetItem* node) const
{
    // Depth below the top-level Projects root: 1 project, 2 section, 3 manhole; 0 for the root
    // itself and for any node outside it.
    return IsBelow(node, nodes_.tnPrj) ? NodeLevel(node) : 0;
}

// --- the editor state -----------------------------------------------------------------------------

bool TNavTree::DataChanged(bool includeNotes) const
{
    const QTreeWidgetItem* node = tree_->currentItem();
    const Dataset& dsQry = app_.datasets().dsQry;
    // Only a record that dsQry still holds for the current node can have changed: a closed
    // dataset, an attached maintenance grid, a node outside Projects or a new node without data
    // report no change.
    if (!node || !dsQry.isOpen() || nodes_.gridAttached) return false;
    const int level = ProjectLevel(node);
    if (level == 0 || !HasNodeData(node)) return false;
    try {
        // A dsQry row with another azon holds some other record, not this node's.
        if (dsQry.eof() || dsQry.field(QStringLiteral("azon")).asInteger() != NodeID(node)) return false;
        switch (level) {
        case 1:
            return projectPage_.DataChanged(includeNotes);
        case 2:
            return sectionPage_.DataChanged(includeNotes);
        case 3:
            // Manholes compare through the ManholeDataChanged hook; with no hook set they never
            // count as changed.
            return ManholeDataChanged ? ManholeDataChanged(includeNotes) : false;
        default:
            return false;
        }
    } catch (const EDatabase&) {
        // A database error while reading the row counts as no change.
        return false;
    }
}

bool TNavTree::Dirty() const
{
    const QTreeWidgetItem* node = tree_->currentItem();
    // A node without data under Projects is an unsaved new record and is always dirty; edits count
    // notes too.
    return ProjectLevel(node) > 0 && (!HasNodeData(node) || DataChanged(true));
}

bool TNavTree::warnIfDirty()
{
    // Returns true when it warned; callers abandon their action then.
    if (!Dirty()) return false;
    app_.prompter().warning(Res(RecordStrings::swrnunsavedchanges));
    return true;
}

bool TNavTree::allowCurrentChange()
{
    // Moves the tree makes itself under updating_ skip the question.
    if (updating_ > 0) return true;
    return tvNavChanging();
}

bool TNavTree::tvNavChanging()
{
    QTreeWidgetItem* node = tree_->currentItem();
    // No current node, a closing window or a node outside Projects is always left without asking.
    if (!node || nodes_.windowClosing || ProjectLevel(node) == 0) return true;
    // For the unsaved new node, No keeps it current and Yes deletes it before the move goes on.
    if (node == nodes_.tnLastIns && !HasNodeData(node)) {
        if (!app_.prompter().askYesNo(Res(RecordStrings::scnfcancelchanges), Answer::No)) return false;
        dropNewNode();
        return true;
    }
    // A stored record with edits may be left only when the user confirms discarding them; No is
    // the default.
    if (DataChanged(true)) return app_.prompter().askYesNo(Res(RecordStrings::scnfcancelchanges), Answer::No);
    return true;
}

void TNavTree::dropNewNode()
{
    QTreeWidgetItem* node = nodes_.tnLastIns;
    // tnLastIns is cleared before the node is deleted, so it never points at a freed item.
    nodes_.tnLastIns = nullptr;
    deleteNode(node);
}

void TNavTree::deleteNode(QTreeWidgetItem* node)
{
    if (!node) return;
    // Deleting the current item makes Qt move the current index; suppressChange_ keeps that move
    // from loading a page, and pendingLoad_ records the load still owed.
    ++suppressChange_;
    delete node;
    --suppressChange_;
    pendingLoad_ = true;
}

void TNavTree::currentItemChanged(QTreeWidgetItem* current)
{
    // Changes during suppressed deletions are ignored; any other change clears a pending load and
    // loads its page.
    if (suppressChange_ > 0) return;
    pendingLoad_ = false;
    tvNavChange(current);
}

void TNavTree::SelectNode(QTreeWidgetItem* node)
{
    // Making the node visible expands its parent, which loads the level below.
    if (node && node->parent() && !node->parent()->isExpanded()) node->parent()->setExpanded(true);
    // updating_ lets the move skip the unsaved-changes question and keeps the expand and collapse
    // handlers quiet.
    ++updating_;
    // Selecting the node already current emits no change signal, so its page is reloaded directly;
    // a save or a refresh redisplays the stored record this way.
    if (tree_->currentItem() == node) {
        pendingLoad_ = false;
        tvNavChange(node);
    } else {
        pendingLoad_ = false;
        tree_->setCurrentItem(node);
    }
    if (node) tree_->scrollToItem(node);
    --updating_;
}

void TNavTree::showPage(QWidget* page)
{
    nodes_.nbUI->setCurrentWidget(page);
}

void TNavTree::tvNavChange(QTreeWidgetItem* node)
{
    if (!node) {
        // With no node the empty page pDummy is shown.
        showPage(nodes_.pDummy);
        return;
    }
    const int level = ProjectLevel(node);
    // Any project, section or manhole node detaches the maintenance grid.
    if (level > 0) nodes_.gridAttached = false;
    // A node with three ancestors below the maintenance root opens its module list through
    // QueryMtModules; the grid then holds the page, and DataChanged guards no record.
    if (level == 0 && IsBelow(node, nodes_.tnMt) && NodeLevel(node) == 3 && QueryMtModules) {
        nodes_.gridAttached = true;
        const bool opened = QueryMtModules(node);
        showPage(opened ? nodes_.pMt : nodes_.pDummy);
        return;
    }
    bool loaded = false;
    switch (level) {
    case 1:
        loaded = projectPage_.QueryProject(node);
        break;
    case 2:
        loaded = sectionPage_.QuerySection(node);
        break;
    case 3:
        // Without a QueryManhole hook the manhole page shows with dsQry closed, so DataChanged
        // reports no edits there.
        if (QueryManhole) {
            loaded = QueryManhole(node);
        } else {
            app_.datasets().dsQry.close();
            loaded = true;
        }
        break;
    default:
        showPage(nodes_.pDummy);
        return;
    }
    if (loaded) {
        showPage(level == 1 ? nodes_.pPrj : level == 2 ? nodes_.pSct : nodes_.pMnh);
        return;
    }
    // A page that failed to load holds no record: nothing counts as an unsaved edit.
    app_.datasets().dsQry.close();
    showPage(nodes_.pDummy);
}

// --- lazy loading ---------------------------------------------------------------------------------

void TNavTree::itemExpanded(QTreeWidgetItem* node)
{
    // Expansions the code makes itself are not checked. A refused expansion is undone under
    // updating_ so that the undo does not re-enter this handler.
    if (updating_ > 0) return;
    if (tvNavExpanding(node)) return;
    ++updating_;
    node->setExpanded(false);
    --updating_;
}

void TNavTree::itemCollapsed(QTreeWidgetItem* node)
{
    if (updating_ > 0) return;
    if (tvNavCollapsing(node)) return;
    ++updating_;
    node->setExpanded(true);
    --updating_;
}

bool TNavTree::tvNavExpanding(QTreeWidgetItem* node)
{
    QTreeWidgetItem* current = tree_->currentItem();
    // The current node being this node's unsaved new child does not block the expansion; any other
    // unsaved edit does, with a warning.
    const bool newChildOfNode =
        current && current == nodes_.tnLastIns && !HasNodeData(current) && current->parent() == node;
    if (!newChildOfNode && warnIfDirty()) return false;
    // Expanding Projects lists the sections of every project, and expanding a project lists the
    // manholes of every section; one failed query refuses the expansion.
    if (node == nodes_.tnPrj) {
        for (int i = 0; i < node->childCount(); ++i)
            if (HasNodeData(node->child(i)) && !QuerySections(node->child(i))) return false;
    } else if (ProjectLevel(node) == 1) {
        for (int i = 0; i < node->childCount(); ++i)
            if (HasNodeData(node->child(i)) && !QueryManholes(node->child(i))) return false;
    }
    return true;
}

bool TNavTree::tvNavCollapsing(QTreeWidgetItem* node)
{
    if (warnIfDirty()) return false;
    ++updating_;
    // The collapsed node becomes current without the question, and its page loads through the
    // change signal.
    tree_->setCurrentItem(node);
    --updating_;
    // Only the grandchildren are deleted: the children stay listed and their children are listed
    // again on the next expansion.
    if (node == nodes_.tnPrj || ProjectLevel(node) > 0) {
        ++suppressChange_;
        for (int i = 0; i < node->childCount(); ++i)
            DeleteChildren(node->child(i));
        --suppressChange_;
    }
    return true;
}

bool TNavTree::fillChildren(QTreeWidgetItem* node, const QList<TNodeRow>& rows, bool sort)
{
    // A current node inside the branch being replaced first moves to the branch's own node, so no
    // deleted child stays current.
    if (IsBelow(tree_->currentItem(), node)) SelectNode(node);
    ++suppressChange_;
    DeleteChildren(node);
    --suppressChange_;
    app_.DisableRedraw();
    // Each row becomes a child carrying its azon and its listed valtozat; the method always
    // returns true.
    for (const TNodeRow& row : rows) {
        auto* child = new TNavItem(row.megnev);
        SetNodeID(child, row.azon);
        SetListedVersion(child, row.valtozat);
        node->addChild(child);
    }
    if (sort) SortChildren(node);
    app_.EnableRedraw();
    return true;
}

bool TNavTree::QueryProjects(const QString& filter)
{
    QList<TNodeRow> rows;
    if (!kelvada::QueryProjects(app_.datasets().dsCom, filter, rows, app_.prompter())) return false;
    // The filter is kept only after a successful query; the F5 refresh lists with it again.
    projectFilter_ = filter;
    return fillChildren(nodes_.tnPrj, rows, true);
}

// --- refreshing (F5) ------------------------------------------------------------------------------

void TNavTree::mergeChildren(QTreeWidgetItem* node, const QList<TNodeRow>& rows)
{
    // Updates the children in place by azon: children whose azon is no longer listed are deleted,
    // listed ones are renamed and restamped, and leftover rows are added before one sort. Kept
    // nodes keep their expanded state.
    QHash<int, const TNodeRow*> listed;
    for (const TNodeRow& row : rows)
        listed.insert(row.azon, &row);
    // Walks backwards so deleting a child does not shift the indexes still to visit; children
    // without data (unsaved new nodes) are left alone.
    for (int i = node->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* child = node->child(i);
        if (!HasNodeData(child)) continue;
        const auto found = listed.constFind(NodeID(child));
        if (found == listed.constEnd()) {
            delete child;
            continue;
        }
        if (child->text(0) != (*found)->megnev) child->setText(0, (*found)->megnev);
        SetListedVersion(child, (*found)->valtozat);
        // Erasing the matched row leaves in listed only the rows that have no node yet.
        listed.erase(found);
    }
    for (const TNodeRow& row : rows) {
        if (!listed.contains(row.azon)) continue;
        auto* child = new TNavItem(row.megnev);
        SetNodeID(child, row.azon);
        SetListedVersion(child, row.valtozat);
        node->addChild(child);
    }
    SortChildren(node);
}

bool TNavTree::refreshBranch()
{
    Dataset& ds = app_.datasets().dsCom;
    Prompter& prompter = app_.prompter();
    QList<TNodeRow> rows;
    if (!kelvada::QueryProjects(ds, projectFilter_, rows, prompter)) return false;
    mergeChildren(nodes_.tnPrj, rows);
    // Sections are listed below every project once "Projects" has been expanded, manholes below the
    // sections of an expanded project: the same levels are listed again.
    if (!nodes_.tnPrj->isExpanded()) return true;
    for (int p = 0; p < nodes_.tnPrj->childCount(); ++p) {
        QTreeWidgetItem* project = nodes_.tnPrj->child(p);
        // One failed query ends the refresh with false; levels merged before it stay merged.
        if (!kelvada::QuerySections(ds, NodeID(project), rows, prompter)) return false;
        mergeChildren(project, rows);
        if (!project->isExpanded()) continue;
        for (int k = 0; k < project->childCount(); ++k) {
            QTreeWidgetItem* section = project->child(k);
            if (!kelvada::QueryManholes(ds, NodeID(project), NodeID(section), rows, prompter)) return false;
            mergeChildren(section, rows);
        }
    }
    return true;
}

bool TNavTree::RefreshTree()
{
    QTreeWidgetItem* current = tree_->currentItem();
    const bool inProjects = current == nodes_.tnPrj || ProjectLevel(current) > 0;
    // The record path is taken before the refresh, since the refresh may delete the current node.
    const QList<int> path = inProjects ? RecordPath(current, nodes_.tnPrj) : QList<int>();
    app_.DisableRedraw();
    ++updating_;
    ++suppressChange_;
    // No node that may go away is current while the branch is listed again.
    if (inProjects) tree_->setCurrentItem(nodes_.tnPrj);
    const bool refreshed = refreshBranch();
    --suppressChange_;
    --updating_;
    app_.EnableRedraw();
    if (!inProjects) return refreshed;
    // The highlighted record where it still exists, else its nearest listed ancestor.
    QTreeWidgetItem* target = nodes_.tnPrj;
    // Example: path [12, 40, 7] where section 40 no longer exists ends the walk at project 12.
    for (const int azon : path) {
        QTreeWidgetItem* child = ChildWithID(target, azon);
        if (!child) break;
        target = child;
    }
    // Runs once suppressChange_ is back to zero, so the target's page loads normally; outside
    // Projects nothing is reselected.
    SelectNode(target);
    return refreshed;
}

int TNavTree::loadedVersionOf(QTreeWidgetItem* node) const
{
    // The current node's page holds its record in dsQry, read when the page was loaded.
    const Dataset& dsQry = app_.datasets().dsQry;
    // A database error while checking falls back to the listed version.
    try {
        if (node == tree_->currentItem() && !nodes_.gridAttached && dsQry.isOpen() && !dsQry.eof() &&
            dsQry.field(QStringLiteral("azon")).asInteger() == NodeID(node))
            return LoadedVersion(dsQry);
    } catch (const EDatabase&) {
    }
    return ListedVersion(node);
}

bool TNavTree::QuerySections(QTreeWidgetItem* projectNode)
{
    // Nodes that are not projects are refused; the sections replace the children, sorted.
    if (ProjectLevel(projectNode) != 1) return false;
    QList<TNodeRow> rows;
    if (!kelvada::QuerySections(app_.datasets().dsCom, NodeID(projectNode), rows, app_.prompter())) return false;
    return fillChildren(projectNode, rows, true);
}

bool TNavTree::QueryManholes(QTreeWidgetItem* sectionNode)
{
    if (ProjectLevel(sectionNode) != 2) return false;
    QList<TNodeRow> rows;
    if (!kelvada::QueryManholes(app_.datasets().dsCom, NodeID(sectionNode->parent()), NodeID(sectionNode), rows,
                                app_.prompter()))
        return false;
    return fillChildren(sectionNode, rows, true);
}

bool TNavTree::FreshConvertedNode(QTreeWidgetItem* node)
{
    // Any level other than 1 is treated as a section.
    const TRecordLevel level = ProjectLevel(node) == 1 ? TRecordLevel::Project : TRecordLevel::Section;
    if (IsBelow(tree_->currentItem(), node)) SelectNode(node);
    ++suppressChange_;
    DeleteChildren(node);
    --suppressChange_;
    QList<TNodeRow> rows;
    // A failed query still returns true and leaves the node without children; on success the
    // children keep the query's order (no sort) and the node is selected again.
    if (!QueryConvertedChildren(app_.datasets(), level, NodeID(node), rows, app_.prompter())) return true;
    fillChildren(node, rows, false);
    SelectNode(node);
    return true;
}

// --- the context menu and the keys ----------------------------------------------------------------

bool TNavTree::tvNavContextPopup(const QPoint& pos)
{
    // itemAt gives null over empty space, where no menu opens.
    QTreeWidgetItem* node = tree_->itemAt(pos);
    if (!PrepareContextMenu(node)) return false;
    pmContext->popup(tree_->viewport()->mapToGlobal(pos));
    return true;
}

bool TNavTree::PrepareContextMenu(QTreeWidgetItem* node)
{
    // With unsaved edits the user is warned, then asked whether to discard them; No cancels the
    // menu.
    if (Dirty()) {
        app_.prompter().warning(Res(RecordStrings::swrnunsavedchanges));
        QTreeWidgetItem* current = tree_->currentItem();
        const bool wasNew = current == nodes_.tnLastIns;
        if (!tvNavChanging()) return false;
        // The edits are dropped: the page shows the stored record again (or the dropped new
        // node's neighbour).
        if (wasNew && node == current) node = nullptr;
        SelectNode(wasNew ? tree_->currentItem() : current);
    }
    if (!node) return false;
    // Level 0 here stands for the Projects root; any other node outside Projects gets no menu.
    const int level = node == nodes_.tnPrj ? 0 : ProjectLevel(node);
    if (node != nodes_.tnPrj && level == 0) return false;
    if (tree_->currentItem() != node) {
        // The clicked node becomes current without the question, and its page loads through the
        // change signal.
        ++updating_;
        tree_->setCurrentItem(node);
        --updating_;
    }
    // All actions are hidden, the level's list is shown, and EnableWiredItems disables the shown
    // items that have no command.
    for (QAction* action : pmContext->actions())
        action->setVisible(false);
    for (const QString& name : kItemsByLevel[level])
        if (QAction* action = item(name)) action->setVisible(true);
    EnableWiredItems(pmContext);
    return true;
}

bool TNavTree::tvNavKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // F5 works on any node and is always consumed; with unsaved edits it only warns.
    if (key == Qt::Key_F5 && modifiers == Qt::NoModifier) {
        if (!warnIfDirty()) RefreshTree();
        return true;
    }
    QTreeWidgetItem* node = tree_->currentItem();
    // Insert, Delete and F2 act only on the Projects root and nodes under it, and only without
    // modifiers; any other key reaches the tree.
    if (!node || (node != nodes_.tnPrj && ProjectLevel(node) == 0) || modifiers != Qt::NoModifier) return false;
    if (key != Qt::Key_Insert && key != Qt::Key_Delete && key != Qt::Key_F2) return false;
    // With unsaved edits the key is consumed after the warning.
    if (warnIfDirty()) return true;
    // F2 renames through tvNavDblClick, which does nothing on the root; Insert on a manhole and
    // Delete on the root reach handlers that do nothing for those levels.
    if (key == Qt::Key_Insert)
        NewMenuItemClick();
    else if (key == Qt::Key_Delete)
        DelMenuItemClick();
    else
        tvNavDblClick();
    return true;
}

// --- renaming -------------------------------------------------------------------------------------

void TNavTree::tvNavDblClick()
{
    QTreeWidgetItem* node = tree_->currentItem();
    if (ProjectLevel(node) == 0) return;
    if (warnIfDirty()) return;
    renameNode(node);
}

void TNavTree::renameNode(QTreeWidgetItem* node)
{
    QString name = node->text(0);
    if (!app_.prompter().inputText(Res(RecordStrings::scapinputnewname), Res(RecordStrings::stxtnewname), name)) return;
    // An empty or unchanged name ends the rename without touching the database.
    if (name.isEmpty() || name == node->text(0)) return;
    const auto level = static_cast<TRecordLevel>(ProjectLevel(node));
    // The version the page loaded, else the listed one, goes with the rename.
    const int version = loadedVersionOf(node);
    // ShowStored reloads the stored record into the page; every outcome but Done leaves the tree
    // unchanged.
    switch (RenameRecord(app_.datasets().dsCom, level, NodeID(node), version, name, app_.prompter())) {
    case TGuardedOutcome::Done:
        break;
    case TGuardedOutcome::ShowStored:
        SelectNode(node);
        return;
    default:
        return;
    }
    // The node is stamped with version + 1: a record renamed at 3 is listed as 4.
    SetListedVersion(node, version + 1);
    app_.DisableRedraw();
    node->setText(0, name);
    // Resorting may move the node among its siblings; SelectNode then keeps it current and scrolls
    // to it.
    SortChildren(node->parent());
    SelectNode(node);
    app_.EnableRedraw();
    // The uniqueness check runs after the new name is stored; its result is not used here.
    CheckUniqueNames(node);
}

bool TNavTree::CheckUniqueNames(QTreeWidgetItem* node)
{
    const int level = ProjectLevel(node);
    if (level == 0) return true;
    // The scope is the record's parents: a project passes 0 and 0, a section its project's azon, a
    // manhole its project's and section's azon.
    int projectAzon = 0, sectionAzon = 0;
    if (level == 2) projectAzon = NodeID(node->parent());
    if (level == 3) {
        projectAzon = NodeID(node->parent()->parent());
        sectionAzon = NodeID(node->parent());
    }
    return kelvada::CheckUniqueNames(app_.datasets().dsCom, static_cast<TRecordLevel>(level), projectAzon, sectionAzon,
                                     app_.prompter());
}

bool TNavTree::GetProjectIDByNode(const QTreeWidgetItem* node, int& id) const
{
    const int level = ProjectLevel(node);
    if (level == 0) return false;
    const QTreeWidgetItem* project = node;
    // Climbs level - 1 parents: a manhole at level 3 climbs two steps to its project. A project
    // without data gives false.
    for (int i = 1; i < level; ++i)
        project = project->parent();
    if (!HasNodeData(project)) return false;
    id = NodeID(project);
    return true;
}

// --- New, Delete, Delete All, Save ----------------------------------------------------------------

void TNavTree::NewMenuItemClick()
{
    QTreeWidgetItem* node = tree_->currentItem();
    // The root adds a project, a project a section, a section a manhole; a manhole adds nothing.
    if (node == nodes_.tnPrj)
        NewProject();
    else if (ProjectLevel(node) == 1)
        NewSection(node);
    else if (ProjectLevel(node) == 2)
        NewManhole(node);
}

bool TNavTree::addNewNode(QTreeWidgetItem* parent, const QString& caption, const QString& prompt)
{
    QString name;
    // Cancel or an empty name adds nothing.
    if (!app_.prompter().inputText(caption, prompt, name) || name.isEmpty()) return false;
    app_.DisableRedraw();
    // The node gets no data until its record is saved; Dirty and tvNavChanging treat it as new
    // until then.
    auto* node = new TNavItem(name);
    parent->addChild(node);
    SortChildren(parent);
    app_.EnableRedraw();
    // Expanding runs tvNavExpanding, which lists the level below and may refuse with a warning
    // when the current page has unsaved edits.
    if (!parent->isExpanded()) parent->setExpanded(true);
    // tnLastIns is set before SelectNode, so leaving the node later asks about it; SelectNode's
    // own move skips the question.
    nodes_.tnLastIns = node;
    SelectNode(node);
    return true;
}

bool TNavTree::NewProject()
{
    return addNewNode(nodes_.tnPrj, Res(RecordStrings::scapnewproject), Res(RecordStrings::stxtprojectname));
}

bool TNavTree::NewSection(QTreeWidgetItem* projectNode)
{
    return addNewNode(projectNode, Res(RecordStrings::scapnewsection), Res(RecordStrings::stxtsectionname));
}

bool TNavTree::NewManhole(QTreeWidgetItem* sectionNode)
{
    return addNewNode(sectionNode, Res(RecordStrings::scapnewmanhole), Res(RecordStrings::stxtmanholename));
}

void TNavTree::DelMenuItemClick()
{
    QTreeWidgetItem* node = tree_->currentItem();
    const int level = ProjectLevel(node);
    // Asks once, with No as default; the level then picks the record kind.
    if (level == 0 || !app_.prompter().askYesNo(Res(RecordStrings::scnfdelitem), Answer::No)) return;
    if (level == 1)
        DelProject(node);
    else if (level == 2)
        DelSection(node);
    else
        DelManhole(node);
}

void TNavTree::DelAllMenuItemClick()
{
    QTreeWidgetItem* node = tree_->currentItem();
    const int level = ProjectLevel(node);
    if ((level != 1 && level != 2) || !app_.prompter().askYesNo(Res(RecordStrings::scnfdelallitems), Answer::No))
        return;
    // Deletes from the last child down, skipping any index no longer within the children; a
    // refused deletion leaves that child and goes on.
    for (int i = node->childCount() - 1; i >= 0; --i) {
        if (i >= node->childCount()) continue;
        if (level == 1)
            DelSection(node->child(i));
        else
            DelManhole(node->child(i));
    }
}

bool TNavTree::deleteRecordNode(QTreeWidgetItem* node, TRecordLevel level, QTreeWidgetItem* selectAfter)
{
    // A node without data has no stored record and is only removed from the tree.
    if (HasNodeData(node)) {
        switch (
            DeleteLoadedRecord(app_.datasets().dsCom, level, NodeID(node), loadedVersionOf(node), app_.prompter())) {
        case TGuardedOutcome::Done:
        // AlreadyGone removes the node just as Done does.
        case TGuardedOutcome::AlreadyGone:
            break;
        case TGuardedOutcome::ShowStored:
            SelectNode(node);
            return false;
        default:
            return false;
        }
    }
    // tnLastIns is cleared on every deletion here.
    nodes_.tnLastIns = nullptr;
    ++updating_;
    ++suppressChange_;
    // The current node moves to selectAfter before the delete, so the freed item is never current;
    // the final SelectNode then loads selectAfter's page.
    if (IsBelow(tree_->currentItem(), node) || tree_->currentItem() == node) tree_->setCurrentItem(selectAfter);
    delete node;
    --suppressChange_;
    --updating_;
    SelectNode(selectAfter);
    return true;
}

bool TNavTree::DelProject(QTreeWidgetItem* node)
{
    return deleteRecordNode(node, TRecordLevel::Project, nodes_.tnPrj);
}

bool TNavTree::DelSection(QTreeWidgetItem* node)
{
    return deleteRecordNode(node, TRecordLevel::Section, node->parent());
}

bool TNavTree::DelManhole(QTreeWidgetItem* node)
{
    return deleteRecordNode(node, TRecordLevel::Manhole, node->parent());
}

void TNavTree::SaveButtonClick(QObject* sender)
{
    QTreeWidgetItem* node = tree_->currentItem();
    const int level = ProjectLevel(node);
    // A successful save reloads the page from the stored record.
    bool saved = false;
    // The button must match the current node's level, except that a manhole node saves through the
    // SaveManhole hook whichever button sent the click.
    if (sender == projectPage_.bSaveProject && level == 1)
        saved = projectPage_.SaveProject(node);
    else if (sender == sectionPage_.bSaveSection && level == 2)
        saved = sectionPage_.SaveSection(node);
    else if (level == 3 && SaveManhole)
        saved = SaveManhole(node);
    if (!saved) return;
    // A saved new record has its node data now: the node is no longer the unsaved new one.
    if (nodes_.tnLastIns == node && HasNodeData(node)) nodes_.tnLastIns = nullptr;
    // Reloads the saved node's page directly, with no change of current node.
    tvNavChange(node);
}

void TNavTree::miFilterProjectsClick()
{
    // The prompt starts filled with "%"; Cancel or an empty filter leaves the list unchanged.
    QString filter = QStringLiteral("%");
    if (!app_.prompter().inputText(Res(RecordStrings::scapfilterprojects), Res(RecordStrings::stxtfilterstring),
                                   filter) ||
        filter.isEmpty())
        return;
    // Projects becomes current and is collapsed under updating_, which skips the collapse handler;
    // only a successful query expands it again, listing the sections below the new projects.
    SelectNode(nodes_.tnPrj);
    ++updating_;
    nodes_.tnPrj->setExpanded(false);
    --updating_;
    if (QueryProjects(filter)) nodes_.tnPrj->setExpanded(true);
}

} // namespace kelvada::ui
