#pragma once
// The window suites' look at the project tree: a node's child by its caption, and the captions of a
// node's children. Header only: the support library links no widgets.

#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

namespace kelvada::test {

// The first child of the node with the caption, or null (also for a null node).
inline QTreeWidgetItem* Child(const QTreeWidgetItem* node, const QString& caption)
{
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == caption) return node->child(i);
    return nullptr;
}

inline QStringList Captions(const QTreeWidgetItem* node)
{
    QStringList names;
    for (int i = 0; i < node->childCount(); ++i)
        names << node->child(i)->text(0);
    return names;
}

} // namespace kelvada::test
