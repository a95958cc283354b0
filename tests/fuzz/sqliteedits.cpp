/*
 * Helpers for the fuzz targets that edit an SQLite file: reading query results, running edits that
 * may fail, and building SQL text from choices taken one byte at a time from an EditProgram. The
 * query helpers run through RunQuery on the caller's Dataset and close it before returning, so the
 * same Dataset can carry the next statement. RowOf, ComputedExpression and Recreated take their
 * bytes in a fixed order, so what they build depends only on the input and, for Recreated, on the
 * table's present columns. Once the input is used up, next() gives 0 and each choice falls on its
 * first case.
 */
#include "sqliteedits.h"

#include <QFile>

namespace kelvada::fuzz {

QStringList QueryColumn(Dataset& ds, const QString& sql)
{
    QStringList values;
    RunQuery(ds, sql);
    // Only column 0 is read; NULL becomes "<null>" so it stays apart from an empty text.
    for (; !ds.eof(); ds.next())
        values << (ds.field(0).isNull() ? QStringLiteral("<null>") : ds.field(0).asString());
    ds.close();
    return values;
}

qint64 QueryNumber(Dataset& ds, const QString& sql)
{
    RunQuery(ds, sql);
    // -1 for no row keeps an empty result apart from a first value of 0.
    const qint64 value = ds.eof() ? -1 : ds.field(0).asInt64();
    ds.close();
    return value;
}

void Exec(Dataset& ds, const QString& sql)
{
    try {
        ds.execSQL(sql);
    } catch (const EDatabase&) {
        // An edit the file's present shape does not allow: the next one goes on from here.
    }
}

QByteArray Bytes(const QString& fileName)
{
    QFile file(fileName);
    // The marker keeps a file that cannot be opened apart from an empty one when two reads are
    // compared.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

QString Quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString RowOf(EditProgram& p, const QString& table, int step)
{
    // byte % 8 gives 0 to 7; for 0 to 6 the offset is row * step, e.g. byte 10 with step 3 gives
    // row 2 and OFFSET 6. An offset past the last row makes the subquery NULL, so the edit matches
    // no row.
    const quint8 row = p.next() % 8;
    if (row == 7) return {}; // every row
    return QStringLiteral(" WHERE rowid=(SELECT rowid FROM %1 LIMIT 1 OFFSET %2)").arg(table).arg(row * step);
}

QString ComputedExpression(EditProgram& p, int maxShift, int hexBytes)
{
    switch (p.next() % 4) {
    case 0:
        // maxShift must be at least 1, as it is a divisor; e.g. maxShift 10 and byte 13 give 1 <<
        // 3, an 8-byte blob.
        return QStringLiteral("zeroblob(%1)").arg(1 << (p.next() % maxShift));
    case 1:
        return QStringLiteral("'x'");
    case 2:
        return QStringLiteral("length(hex(zeroblob(%1)))").arg(hexBytes);
    default:
        return QStringLiteral("random()");
    }
}

QString Recreated(Dataset& ds, EditProgram& p, const QString& table, int variants, const QString& key, int maxShift,
                  int hexBytes)
{
    const int variant = p.next() % variants;
    if (variant == 0)
        return QStringLiteral("CREATE TABLE tmp AS SELECT * FROM %1; DROP TABLE %1; ALTER TABLE tmp RENAME TO %1")
            .arg(table);
    if (variant == 3)
        return QStringLiteral("ALTER TABLE %1 RENAME TO %1_data; CREATE VIEW %1 AS SELECT * FROM %1_data").arg(table);
    QStringList names, definitions;
    try {
        RunQuery(ds, QStringLiteral("SELECT name, type, pk FROM pragma_table_info('%1')").arg(table));
        for (; !ds.eof(); ds.next()) {
            const QString name = Quoted(ds.field(0).asString());
            names << name;
            QString type = variant == 5 ? QString() : QLatin1Char(' ') + ds.field(1).asString();
            if (variant == 6) type += QStringLiteral(" COLLATE NOCASE");
            if (variant == 7) type += QStringLiteral(" COLLATE RTRIM");
            // pk is 1 only for the first column of the table's key, so variant 1 keys the copy by
            // that column alone.
            definitions << name + type +
                               (variant == 1 && ds.field(2).asInt64() == 1 ? QStringLiteral(" PRIMARY KEY")
                                                                           : QString());
        }
        ds.close();
    } catch (const EDatabase&) {
        ds.close();
        return {};
    }
    // A table name that matches nothing gives no rows, and then no statement is built.
    if (names.isEmpty()) return {};
    if (variant == 4)
        return QStringLiteral("DROP TABLE %1; CREATE VIRTUAL TABLE %1 USING fts5(%2)").arg(table, names.join(", "));
    if (variant == 1)
        definitions << QStringLiteral("computed AS (%1) STORED").arg(ComputedExpression(p, maxShift, hexBytes));
    else if (variant == 2)
        definitions << QStringLiteral("PRIMARY KEY(%1)").arg(names.contains(Quoted(key)) ? Quoted(key) : names.first());
    // Naming the same columns on both sides of INSERT ... SELECT leaves the computed column for
    // SQLite to fill; arg() fills %1 to %4 in number order, so the table's name goes to %1.
    return QStringLiteral("CREATE TABLE tmp (%2)%3; INSERT INTO tmp (%4) SELECT %4 FROM %1; DROP TABLE %1; ALTER TABLE "
                          "tmp RENAME TO %1")
        .arg(table, definitions.join(", "), variant == 2 ? QStringLiteral(" WITHOUT ROWID") : QString(),
             names.join(", "));
}

} // namespace kelvada::fuzz
