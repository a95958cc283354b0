#pragma once
// What an import may write: the rows of the new project, every row of the file, and nothing else.
// The guard reads the database inside the import's transaction before the copy and checks it after
// the copy, before the commit: no row of another project added, every row of the file arrived as a
// row of the new project with whole-number ids in range and its parents in the new project, and every
// table's counter moved no further than to the largest id the import gave (on a server, where the import
// moves the counters after the check, not at all). So neither a file changed after it was
// checked nor a copy gone wrong can leave a row outside the new project.

#include "db/dataset.h"
#include "projects/projectfilereader.h"

#include <map>
#include <vector>

namespace kelvada {

class ImportGuard {
public:
    // Reads the state before the copy; raises EDatabase on a failed read.
    ImportGuard(Dataset& ds, qint64 projectID, const std::vector<ProjectFileTable>& tables);
    // After the copy: whether it wrote exactly the project's own rows.
    bool holds();

private:
    struct Before {
        qint64 rows = 0; // of the table
        qint64 own = 0;  // of the new project
        qint64 seq = 0;
    };
    qint64 number(const QString& sql);
    qint64 rowCount(const QString& table);
    qint64 ownRowCount(const QString& table);
    qint64 counter(const QString& table);
    bool tableHolds(const ProjectFileTable& table);

    Dataset& ds_;
    qint64 projectID_;
    std::vector<ProjectFileTable> tables_;
    std::map<QString, Before> before_;
};

} // namespace kelvada
