#pragma once
// The nodes of the navigation tree. Project, section and manhole nodes carry a TIntHolder with the
// record's azon (none while the record is new); maintenance nodes carry a TStringHolder with a code.
// Children below "Projects" sort by NaturalCompare, other nodes by caption in the language's collation
// without regard to case (CompareCaptions).

#include "shell/holders.h"

#include <QTreeWidgetItem>

#include <optional>

class QStackedWidget;
class QTreeWidget;

namespace kelvada::ui {

// The parts of the main window the tree works on: the tree, the page book with its pages, the two
// roots, the unsaved new node and two window states. The main window owns them; the tree and the
// pages that need a node reach them through this record instead of the window.
struct TNavNodes {
    QTreeWidget* tvNav = nullptr;
    QStackedWidget* nbUI = nullptr;
    QWidget* pDummy = nullptr;
    QWidget* pPrj = nullptr;
    QWidget* pSct = nullptr;
    QWidget* pMnh = nullptr;
    QWidget* pMt = nullptr;
    QTreeWidgetItem* tnPrj = nullptr;
    QTreeWidgetItem* tnMt = nullptr;
    // The node of a record created by New and not saved yet (no node data).
    QTreeWidgetItem* tnLastIns = nullptr;
    // The maintenance grid shows a module list (its page has no record to guard).
    bool gridAttached = false;
    // The window is closing: leaving the node is not guarded any more.
    bool windowClosing = false;
};

class TNavItem : public QTreeWidgetItem {
public:
    explicit TNavItem(const QString& caption);
    bool operator<(const QTreeWidgetItem& other) const override;
};

// Marks the top-level node under which names sort naturally.
void MarkProjectsRoot(QTreeWidgetItem* root);

// The number of ancestors of a node.
int NodeLevel(const QTreeWidgetItem* node);
// Whether `ancestor` is one of the ancestors of `node` (a node is not below itself).
bool IsBelow(const QTreeWidgetItem* node, const QTreeWidgetItem* ancestor);

// Node data.
bool HasNodeData(const QTreeWidgetItem* node);
void SetNodeID(QTreeWidgetItem* node, int azon);
// The azon of a project, section or manhole node; -1 without data.
int NodeID(const QTreeWidgetItem* node);
void SetNodeCode(QTreeWidgetItem* node, const QString& code);
QString NodeCode(const QTreeWidgetItem* node);

// Sorts the children of a node (one level).
void SortChildren(QTreeWidgetItem* node);
// Sorts the children of a node and of every node below it (after the language's collation changed).
void SortBranch(QTreeWidgetItem* node);
// Deletes every child of a node.
void DeleteChildren(QTreeWidgetItem* node);

} // namespace kelvada::ui
