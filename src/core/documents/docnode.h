#pragma once
// The project, section or manhole a document is made for: its level, its record key, the key of its
// project and the names shown in the document's path block (project, section, manhole as far as the
// level goes). The tree builds it from its nodes; batch callers read it from the database.

#include "db/noderecords.h"

#include <QStringList>

namespace kelvada {

struct TDocNode {
    TRecordLevel level = TRecordLevel::Project;
    int id = 0;
    int projectID = 0;
    QStringList names;
};

// The module list of a level and its key column: projektelemjegyzek/projektazon,
// szakaszelemjegyzek/szakaszazon, aknaelemjegyzek/aknaazon.
QString ModuleListTable(TRecordLevel level);
QString ModuleListKeyColumn(TRecordLevel level);

enum class TDocNodeLookup { Found, NotFound, Failed };

// Reads a node by level and key from the database (names and project key). Failed after the query
// error box.
TDocNodeLookup QueryDocNode(Dataset& ds, TRecordLevel level, int id, TDocNode& node, Prompter& prompter);

} // namespace kelvada
