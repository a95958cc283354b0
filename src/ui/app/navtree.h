#pragma once
// The navigation tree's behaviour: the unsaved-changes guard, loading the page of the selected node,
// lazy loading of the project branch, ordering, the context menu, the Insert/Delete/F2 keys,
// renaming, and the dispatch of New, Delete, Delete All and Save to the record operations.
// The editor of the selected node is clean, dirty (DataChanged) or new (a node without data,
// remembered as tnLastIns); while it is dirty or new the tree refuses to expand, collapse, rename
// and the three keys, and asks before another node is selected or the window closes.

#include "db/noderecords.h"
#include "ui/common/projecttree.h"

#include <QObject>
#include <QPoint>

#include <functional>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelvada::ui {

class TAppContext;
struct TNavNodes;
class TProjectCommands;
class TProjectPage;
class TSectionPage;

class TNavTree : public QObject, public TProjectTree {
    Q_OBJECT
public:
    TNavTree(TAppContext& app, TNavNodes& nodes, TProjectPage& projectPage, TSectionPage& sectionPage, QObject* parent);

    // Tree events.
    bool tvNavChanging();
    void tvNavChange(QTreeWidgetItem* node);
    bool tvNavExpanding(QTreeWidgetItem* node);
    bool tvNavCollapsing(QTreeWidgetItem* node);
    // The context menu at a position of the tree's viewport; false when no menu is shown.
    bool tvNavContextPopup(const QPoint& pos);
    // Prepares the menu for a node: guards, selection and the items of its kind.
    bool PrepareContextMenu(QTreeWidgetItem* node);
    // Insert, Delete and F2 without modifiers; true when the key was handled.
    bool tvNavKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void tvNavDblClick();

    // Menu and button handlers.
    void NewMenuItemClick();
    void DelMenuItemClick();
    void DelAllMenuItemClick();
    void SaveButtonClick(QObject* sender);
    void miFilterProjectsClick();

    // Queries.
    bool Dirty() const;
    bool DataChanged(bool includeNotes) const;
    bool GetProjectIDByNode(const QTreeWidgetItem* node, int& id) const override;
    bool CheckUniqueNames(QTreeWidgetItem* node) override;
    bool FreshConvertedNode(QTreeWidgetItem* node) override;

    // Records behind the nodes.
    bool QueryProjects(const QString& filter) override;
    bool QuerySections(QTreeWidgetItem* projectNode) override;
    bool QueryManholes(QTreeWidgetItem* sectionNode) override;
    bool NewProject();
    bool NewSection(QTreeWidgetItem* projectNode);
    bool NewManhole(QTreeWidgetItem* sectionNode);
    bool DelProject(QTreeWidgetItem* node);
    bool DelSection(QTreeWidgetItem* node);
    bool DelManhole(QTreeWidgetItem* node);
    // F5: lists the loaded levels of the project branch again, so records others added, renamed or
    // deleted show; the highlighted record stays highlighted (its page reloaded) where it still exists.
    bool RefreshTree();

    // The kind of a node of the project branch (0 when not below the projects root).
    int ProjectLevel(const QTreeWidgetItem* node) const override;

    // The highlighted node (the one commands act on) and the root of the project branch.
    QTreeWidgetItem* currentNode() const override;
    QTreeWidgetItem* projectsRoot() const override;

    // Selects a node without the guard and loads its page (also when it is already selected).
    void SelectNode(QTreeWidgetItem* node) override;

    // The manhole page joins here when it exists: loading, change detection and saving.
    std::function<bool(QTreeWidgetItem*)> QueryManhole;
    std::function<bool(bool)> ManholeDataChanged;
    std::function<bool(QTreeWidgetItem*)> SaveManhole;
    // The maintenance page joins here: opens the module grid of a module type node.
    std::function<bool(QTreeWidgetItem*)> QueryMtModules;

    QMenu* pmContext = nullptr;
    QAction* item(const QString& name) const;
    // The bulk commands behind the context menu's copy, generate, convert, export, import and price items.
    TProjectCommands* commands = nullptr;

    // Stops watching the tree before the window goes away.
    void Shutdown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildContextMenu();
    void connectTree();
    bool allowCurrentChange();
    void currentItemChanged(QTreeWidgetItem* current);
    void itemExpanded(QTreeWidgetItem* node);
    void itemCollapsed(QTreeWidgetItem* node);
    void showPage(QWidget* page);
    bool warnIfDirty();
    void dropNewNode();
    void deleteNode(QTreeWidgetItem* node);
    bool fillChildren(QTreeWidgetItem* node, const QList<TNodeRow>& rows, bool sort);
    bool addNewNode(QTreeWidgetItem* parent, const QString& caption, const QString& prompt);
    bool deleteRecordNode(QTreeWidgetItem* node, TRecordLevel level, QTreeWidgetItem* selectAfter);
    void renameNode(QTreeWidgetItem* node);
    void mergeChildren(QTreeWidgetItem* node, const QList<TNodeRow>& rows);
    bool refreshBranch();
    // The change counter a rename or delete of the node may replace.
    int loadedVersionOf(QTreeWidgetItem* node) const;

    TAppContext& app_;
    TNavNodes& nodes_;
    QTreeWidget* tree_;
    QWidget* viewport_ = nullptr;
    TProjectPage& projectPage_;
    TSectionPage& sectionPage_;
    int updating_ = 0;                            // programmatic changes: no guard, no reverting
    int suppressChange_ = 0;                      // deletions: the page is loaded afterwards
    bool pendingLoad_ = false;                    // the current node changed by a deletion and is not loaded yet
    QString projectFilter_ = QStringLiteral("%"); // the projects listed (F5 lists the same)
};

} // namespace kelvada::ui
