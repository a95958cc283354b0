#pragma once
// Copies a whole database, catalogue and projects with their ids, into another one of either engine:
// a file into a team's server database and back. The target is written in one transaction and must
// hold no rows; without tables it gets the schema the program was built with. Counters of the keys
// stand where the source's stood, so a key deleted in the source is not given again.

#include "db/dataset.h"

#include <stdexcept>

namespace kelvada {

// A copy that cannot be made as asked (a target with rows, a different layout, a missing table or
// column): nothing was written.
class ECopyRefused : public std::runtime_error {
public:
    explicit ECopyRefused(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct TCopySummary {
    int tables = 0;
    qint64 rows = 0;
};

// Raises EDatabase for a failing statement and ECopyRefused; the target is then as it was.
TCopySummary CopyDatabase(Dataset& from, Dataset& to);

// The tables of a database (not SQLite's own, nor the server's layout table), by name.
QStringList DatabaseTables(Dataset& ds);

} // namespace kelvada
