#pragma once
// Copying stored data inside the database without regenerating anything: copies of one manhole,
// with generated names, into sections that can carry its heaviest module; and a whole project under
// a new name with its sections, manholes, module rows and price rows. Each copy is one transaction.

#include "db/access.h"

#include <QList>
#include <QString>

#include <vector>

namespace kelvada {

class Prompter;

// A candidate target section of a manhole copy.
struct TSectionChoice {
    int azon = 0;
    QString megnev;
};

// The sections of the project whose weight limit carries the manhole's heaviest taper, shaft or base
// module (every section when it has none), in the order the database returns them.
bool QuerySectionsByManhole(Dataset& ds, QList<TSectionChoice>& sections, int projectID, int manholeID,
                            Prompter& prompter);

// One row of the copy-manhole grid, as typed.
struct TCopyMhRow {
    int sectionID = 0;
    QString copies = QStringLiteral("0");
    QString nameFormat = QStringLiteral("#");
    QString initialValue = QStringLiteral("1");
};

// The first fault of the grid: its row (0-based), column (1..3) and message; ok when none.
struct TGridFault {
    bool ok = true;
    int row = -1;
    int column = -1;
    QString message;
};

TGridFault CheckCopyMhRows(const std::vector<TCopyMhRow>& rows);
// The name of copy number `value`: the format with its one "#" replaced by the number.
QString CopyName(const QString& nameFormat, qint64 value);

// Writes the copies of the manhole; rows must have passed CheckCopyMhRows. One transaction; a
// database error rolls back and shows the update error with the failing statement.
bool CopyManhole(Dataset& dsCom, int sourceManholeID, const std::vector<TCopyMhRow>& rows, Prompter& prompter);

// Copies the project under `name` (the caller has checked that the name is free) with all its
// sections, manholes, module rows, price rows and the pipe networks of its sections (each structure
// with the copy of its manhole). newID receives the copy's id. One transaction; a
// database error rolls back and shows the update error with the failing statement.
bool CopyProject(Dataset& dsCom, int sourceProjectID, const QString& name, int& newID, Prompter& prompter);

} // namespace kelvada
