#pragma once
// What a refused or failed operation must leave as it was: the whole file, or on the server (which
// keeps no file to compare) every row of every table of the database.

#include "testdatabase.h"

#include <QStringList>

namespace kelvada::test {

QStringList StoredContent(TestDatabase& db);

} // namespace kelvada::test
