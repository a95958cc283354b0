#include "storedcontent.h"

#include "db/sqltext.h"
#include "projectfixture.h"

#include <QTest>

namespace kelvada::test {

QStringList StoredContent(TestDatabase& db)
{
    if (!IsServerDatabaseName(db.fileName())) return {QString::fromLatin1(FileBytes(db.fileName()).toHex())};
    QStringList content;
    const QStringList tables =
        Rows(db, QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name"));
    // An empty list would make every comparison pass.
    if (!tables.contains(QStringLiteral("projekt")))
        QTest::qFail("the server database's tables were not listed", __FILE__, __LINE__);
    for (const QString& table : tables) {
        // A row's text holds every column, so sorting by it orders the rows whatever the table's key.
        content << table;
        content << Rows(db, FormatSQL(QStringLiteral("SELECT CAST(t AS text) FROM %s t ORDER BY 1"),
                                      SqlRaw{QuoteSQLIdentifier(table)}));
    }
    return content;
}

} // namespace kelvada::test
