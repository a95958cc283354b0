#pragma once
// Rows written into an SQLite file with their values bound rather than spelled out in SQL text: a
// real read from a server arrives in the file bit for bit, and no text needs quoting.

#include "db/dataset.h"

#include <QString>
#include <QStringList>

#include <memory>

struct sqlite3_stmt;

namespace kelvada {

class BoundInsert {
public:
    // Prepares "INSERT INTO table (columns) VALUES (?, ...)" on the file's connection; raises EDatabase.
    BoundInsert(Dataset& file, const QString& table, const QStringList& columns);
    ~BoundInsert();
    BoundInsert(const BoundInsert&) = delete;
    BoundInsert& operator=(const BoundInsert&) = delete;

    // Inserts the current row of `source`, whose fields are the columns in their order; raises EDatabase.
    void insertCurrentRow(const Dataset& source);

private:
    [[noreturn]] void fail();
    void bind(int index, const Field& value);

    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    Dataset& file_;
    QString sql_;
    int columns_ = 0;
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement_;
};

} // namespace kelvada
