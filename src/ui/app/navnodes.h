#pragma once
// The nodes of the navigation tree. Project, section and manhole nodes carry a TIntHolder with the
// record's azon (none while the record is new); maintenance nodes carry a TStringHolder with a code.
// Children below "Projects" sort by NaturalCompare, other nodes by caption without regard to case.

#include "shell/holders.h"

#include <QTreeWidgetItem>

#include <optional>

namespace kelvada::ui {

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
// Deletes every child of a node.
void DeleteChildren(QTreeWidgetItem* node);

} // namespace kelvada::ui
