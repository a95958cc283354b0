#pragma once
// Whether the database holds a table, on either engine: a database of an earlier layout may lack the
// optional tables, and the file keeps its list of tables where the server does not.

#include "db/dataset.h"

#include <QString>

namespace kelvada {

// A plain table of the database's own schema, its name compared without regard to case; throws
// EDatabase like RunQuery.
bool HasTable(Dataset& ds, const QString& table);

} // namespace kelvada
