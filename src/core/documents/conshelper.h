#pragma once
// The consignation groups of a node: manholes that need the same base module with the same pipe
// connections share one consignation form, and manholes whose base module carries the same cover
// with the same holes share another. Groups keep the order in which they were first met, walking the
// manholes by project, section and manhole name.

#include "documents/docnode.h"
#include "manhole/catalogueaccess.h"
#include "manhole/module.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace kelvada {

class TConsHelper {
public:
    // Exactly one of the two is set.
    std::unique_ptr<TModule> BaseModule;
    std::unique_ptr<TModule> CoverModule;
    // Section name + "/" + manhole name, sorted with letter case ignored.
    QStringList ManholeNames;
    // The ids of the group's manholes, in the order they were met.
    QList<int> ManholeIDs;
    QString ProjectName;
    // Connector units (outflow first) of a base module group; holes of a cover group.
    TModuleList Units;
    int Quantity = 0;

    // Same kind, same module code, and item by item the same unit codes and dimensions.
    bool IsEqual(const TConsHelper& other) const;
    // Adds a name keeping the list sorted.
    void AddManholeName(const QString& name);
};

using TConsHelperList = std::vector<std::unique_ptr<TConsHelper>>;

// The manholes below the node that have stored modules, ordered by project, section and manhole name.
bool QueryManholeIDs(Dataset& ds, QList<int>& ids, const TDocNode& node, Prompter& prompter);
// The three names of a manhole; false (after the query error box) when the query fails or there is
// no such manhole.
bool QueryManholePath(Dataset& ds, int manholeID, QString& projectName, QString& sectionName, QString& manholeName,
                      Prompter& prompter);
// Builds the groups; false when the manholes cannot be listed. A manhole whose own queries fail adds
// nothing.
bool GetConsHelperList(CatalogueContext& ctx, TConsHelperList& list, const TDocNode& node);
// The same groups from one statement per kind of row for all the manholes below the node instead of
// five statements a manhole: for the order of a large project. A failed query fails the whole list.
bool GetConsHelperListOfNode(CatalogueContext& ctx, TConsHelperList& list, const TDocNode& node);

} // namespace kelvada
