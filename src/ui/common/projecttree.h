#pragma once
// What the commands of the project branch ask of the navigation tree: the highlighted node, the
// projects root, the level of a node, selecting a node and reading a level of the branch again. The
// main window's tree implements it; the commands receive it instead of the tree, so the project
// pages depend on no window.

class QString;
class QTreeWidgetItem;

namespace kelvada::ui {

class TProjectTree {
public:
    virtual ~TProjectTree() = default;

    // The highlighted node (the one commands act on) and the root of the project branch.
    virtual QTreeWidgetItem* currentNode() const = 0;
    virtual QTreeWidgetItem* projectsRoot() const = 0;
    // The kind of a node of the project branch (0 when not below the projects root).
    virtual int ProjectLevel(const QTreeWidgetItem* node) const = 0;
    virtual bool GetProjectIDByNode(const QTreeWidgetItem* node, int& id) const = 0;

    // Selects a node without the guard and loads its page (also when it is already selected).
    virtual void SelectNode(QTreeWidgetItem* node) = 0;
    // Reads the children of the projects root, a project node or a section node again.
    virtual bool QueryProjects(const QString& filter) = 0;
    virtual bool QuerySections(QTreeWidgetItem* projectNode) = 0;
    virtual bool QueryManholes(QTreeWidgetItem* sectionNode) = 0;
    // Warns when names repeat on the node's level; false only on a query failure.
    virtual bool CheckUniqueNames(QTreeWidgetItem* node) = 0;
    // Reads the children of a converted project or section node again and selects it.
    virtual bool FreshConvertedNode(QTreeWidgetItem* node) = 0;
};

} // namespace kelvada::ui
