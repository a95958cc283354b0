#pragma once
// What a refused or failed write must leave as it was, on either engine: a file's bytes, or, since a
// server keeps no file of its own to compare, the layout and every row of every table of its database.

#include <QString>
#include <QStringList>

namespace kelvada::test {

// The content of the database of a file name or server URI (nobody may be writing it meanwhile).
QStringList DatabaseContent(const QString& database);

} // namespace kelvada::test
