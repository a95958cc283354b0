/*
 * Captures a database's content as strings that two captures can be compared on. A file name gives
 * one string, the hex of the file's bytes, or "no file" if it cannot be opened. A server URI gives
 * the user_version layout, then each table's rows, each prefixed by its table name and sorted
 * within that table.
 */
#include "databasecontent.h"

#include "db/access.h"
#include "db/copydatabase.h"

#include <QFile>
#include <QTest>

namespace kelvada::test {

namespace {

// Every row as its values read, sorted: a server returns rows in no fixed order.
QStringList TableRows(Dataset& ds, const QString& table)
{
    QStringList rows;
    RunQuery(ds, QStringLiteral("SELECT * FROM %1").arg(table));
    for (; !ds.eof(); ds.next()) {
        QStringList values;
        for (int i = 0; i < ds.fieldCount(); ++i)
            values << (ds.field(i).isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + ds.field(i).asString());
        rows << table + QLatin1Char(':') + values.join(QLatin1Char('|'));
    }
    ds.close();
    rows.sort();
    return rows;
}

} // namespace

QStringList DatabaseContent(const QString& database)
{
    if (!IsServerDatabaseName(database)) {
        QFile file(database);
        if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("no file")};
        return {QString::fromLatin1(file.readAll().toHex())};
    }
    Dataset ds;
    ds.setDatabaseName(database);
    QStringList content;
    try {
        RunQuery(ds, QStringLiteral("PRAGMA user_version"));
        content << QStringLiteral("layout ") + ds.field(0).asString();
        ds.close();
        for (const QString& table : DatabaseTables(ds))
            content << TableRows(ds, table);
    } catch (const EDatabase& error) {
        ds.close();
        // A read error fails the running test case, and the content gathered so far is still
        // returned.
        QTest::qFail(qPrintable(error.errorText()), __FILE__, __LINE__);
    }
    return content;
}

} // namespace kelvada::test
