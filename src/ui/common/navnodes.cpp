/*
 * Implements the navigation tree helpers. Node data sits in the first column under Qt::UserRole as
 * a TIntHolder or a TStringHolder, and the top-level node below which natural ordering applies is
 * marked under the next role. TNavItem's comparison, which QTreeWidgetItem::sortChildren uses,
 * checks whether both nodes lie below that marked root and chooses between NaturalCompare and
 * CompareCaptions.
 */
#include "ui/common/navnodes.h"

#include "projects/naturalcompare.h"
#include "shell/captionorder.h"

namespace kelvada::ui {

namespace {
constexpr int kDataRole = Qt::UserRole;
constexpr int kProjectsRootRole = Qt::UserRole + 1;

bool BelowProjects(const QTreeWidgetItem* node)
{
    // Top-level nodes, the marked root among them, never count as below it.
    if (!node->parent()) return false;
    const QTreeWidgetItem* top = node;
    while (top->parent())
        top = top->parent();
    return top->data(0, kProjectsRootRole).toBool();
}
} // namespace

TNavItem::TNavItem(const QString& caption) : QTreeWidgetItem(QStringList{caption}) {}

bool TNavItem::operator<(const QTreeWidgetItem& other) const
{
    // A pair where only one node lies below Projects falls back to CompareCaptions.
    if (BelowProjects(this) && BelowProjects(&other)) return NaturalCompare(text(0), other.text(0)) < 0;
    return CompareCaptions(text(0), other.text(0)) < 0;
}

void MarkProjectsRoot(QTreeWidgetItem* root)
{
    root->setData(0, kProjectsRootRole, true);
}

int NodeLevel(const QTreeWidgetItem* node)
{
    int level = 0;
    // A top-level node is at level 0 and its child at level 1; a null node gives 0.
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

bool IsBelow(const QTreeWidgetItem* node, const QTreeWidgetItem* ancestor)
{
    if (!node || !ancestor) return false;
    for (const QTreeWidgetItem* p = node->parent(); p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

bool HasNodeData(const QTreeWidgetItem* node)
{
    return node && node->data(0, kDataRole).isValid();
}

void SetNodeID(QTreeWidgetItem* node, int azon)
{
    // IDs and codes share one role, so setting either replaces the other.
    node->setData(0, kDataRole, QVariant::fromValue(TIntHolder{azon}));
}

int NodeID(const QTreeWidgetItem* node)
{
    if (!node) return -1;
    const QVariant data = node->data(0, kDataRole);
    // A null node, or data that does not convert to TIntHolder, gives -1.
    return data.canConvert<TIntHolder>() ? data.value<TIntHolder>().value : -1;
}

void SetNodeCode(QTreeWidgetItem* node, const QString& code)
{
    node->setData(0, kDataRole, QVariant::fromValue(TStringHolder{code}));
}

QString NodeCode(const QTreeWidgetItem* node)
{
    if (!node) return {};
    const QVariant data = node->data(0, kDataRole);
    return data.canConvert<TStringHolder>() ? data.value<TStringHolder>().value : QString();
}

void SortChildren(QTreeWidgetItem* node)
{
    node->sortChildren(0, Qt::AscendingOrder);
}

void SortBranch(QTreeWidgetItem* node)
{
    SortChildren(node);
    // Recurses depth-first, so every level of the branch ends up sorted.
    for (int i = 0; i < node->childCount(); ++i)
        SortBranch(node->child(i));
}

void DeleteChildren(QTreeWidgetItem* node)
{
    // takeChildren detaches the children before qDeleteAll frees them; the node itself stays.
    const QList<QTreeWidgetItem*> children = node->takeChildren();
    qDeleteAll(children);
}

} // namespace kelvada::ui
