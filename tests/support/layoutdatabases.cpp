/*
 * Builds databases of earlier layouts from fixture scripts, either as files or on the test server
 * cluster, and lists a database's schema as comparable text lines. ScriptDatabase picks its name
 * at construction: a new cluster database, or a file in its own temporary folder. File databases
 * run every script as it is; on the server, the first script goes through ServerFormOfSchema and
 * PostgresSchema. SchemaOf starts with a user_version line, then gives objects, index and trigger
 * statements and columns in a fixed order, so two databases compare line by line. A script that
 * cannot be read or run ends the test process through qFatal.
 */
#include "layoutdatabases.h"

#include "db/access.h"
#include "db/pgdialect.h"
#include "pricing/databaselayout.h"
#include "servercluster.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>

#include <utility>

namespace kelvada::test {

namespace {

QString Value(Dataset& ds, const QString& sql)
{
    RunQuery(ds, sql);
    // A query that returns no row gives an empty string instead of a read past the end.
    const QString value = ds.eof() ? QString() : ds.field(0).asString();
    ds.close();
    return value;
}

QString ReadFixture(const QString& script)
{
    QFile file(FixturePath(script));
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(script));
    return QString::fromUtf8(file.readAll());
}

// The server's schema: tables and views with their columns (type, nullability, default), the indexes
// and triggers with their definitions, and the statements of the trigger functions.
QStringList ServerSchemaOf(Dataset& ds)
{
    // Begins with the same user_version line as the file engine's list.
    QStringList schema{QStringLiteral("user_version=") + Value(ds, QStringLiteral("PRAGMA user_version"))};
    // Each query yields one text per row, ordered by name so the list does not depend on catalogue
    // order. The last query collapses runs of whitespace in function bodies to one space, so
    // bodies that differ only in layout compare equal.
    const QString queries[] = {
        QStringLiteral("SELECT table_type || ' ' || table_name FROM information_schema.tables WHERE table_schema = "
                       "current_schema() ORDER BY table_name"),
        QStringLiteral("SELECT table_name || '.' || column_name || ' ' || data_type || ' ' || is_nullable || ' ' || "
                       "coalesce(column_default, '') || ' ' || is_identity FROM information_schema.columns WHERE "
                       "table_schema = current_schema() ORDER BY table_name, ordinal_position"),
        QStringLiteral("SELECT indexdef FROM pg_indexes WHERE schemaname = current_schema() ORDER BY indexname"),
        QStringLiteral("SELECT pg_get_triggerdef(t.oid) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid WHERE "
                       "NOT t.tgisinternal AND c.relnamespace = current_schema()::regnamespace ORDER BY t.tgname"),
        QStringLiteral("SELECT p.proname || ' ' || regexp_replace(p.prosrc, '\\s+', ' ', 'g') FROM pg_proc p WHERE "
                       "p.pronamespace = current_schema()::regnamespace ORDER BY p.proname, p.oid")};
    for (const QString& sql : queries) {
        RunQuery(ds, sql);
        for (; !ds.eof(); ds.next())
            schema << ds.field(0).asString();
        ds.close();
    }
    return schema;
}

} // namespace

void BuildDatabase(const QString& fileName, const QStringList& scripts)
{
    Dataset builder;
    builder.setDatabaseName(fileName);
    for (const QString& script : scripts) {
        QFile file(FixturePath(script));
        if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(script));
        try {
            // Each script runs whole in one execSQL call; an EDatabase ends the test process,
            // naming the script.
            builder.execSQL(QString::fromUtf8(file.readAll()));
        } catch (const EDatabase& error) {
            qFatal("%s: %s", qPrintable(script), qPrintable(error.errorText()));
        }
    }
}

QString ServerFormOfSchema(QString text)
{
    const std::pair<const char*, const char*> groupings[] = {
        {"GROUP BY aknaazon, tipuskod, elemkod, displaytipuskod, displayelemkod, tomeg\n",
         "GROUP BY aknaazon, tipuskod, elemkod, displaytipuskod, displayelemkod, tomeg, projektazon, szakaszazon\n"},
        {"GROUP BY szakaszazon, tipuskod, elemkod, displaytipuskod, displayelemkod, tomeg\n",
         "GROUP BY szakaszazon, tipuskod, elemkod, displaytipuskod, displayelemkod, tomeg, projektazon\n"},
        {"GROUP BY j.projektazon, j.tipuskod, j.elemkod, j.displaytipuskod, j.displayelemkod\n",
         "GROUP BY j.projektazon, j.tipuskod, j.elemkod, j.displaytipuskod, j.displayelemkod, l.listaar, "
         "r.projektazon, r.gylistaar, r.kulonbozet\n"}};
    // Each listed GROUP BY text, trailing newline included, is replaced only where it occurs
    // exactly; a text that differs in spacing or lacks the newline is left as it is. For example,
    // the first grouping gains projektazon and szakaszazon at its end.
    for (const auto& [was, is] : groupings)
        text.replace(QLatin1String(was), QLatin1String(is));
    return text;
}

// The initializer may use dir_ because dir_ is declared before name_ and so is constructed first.
// For a server database the folder is still made but stays unused.
ScriptDatabase::ScriptDatabase(const QStringList& scripts, Engine engine, const QString& fileName)
    : name_(engine == Engine::Server ? ServerCluster::instance().createDatabase()
                                     : QDir(dir_.path()).filePath(fileName))
{
    if (engine == Engine::File) {
        BuildDatabase(name_, scripts);
        return;
    }
    Dataset builder;
    builder.setDatabaseName(name_);
    for (qsizetype i = 0; i < scripts.size(); ++i) {
        const QString text = ReadFixture(scripts[i]);
        try {
            // Only the first script, the schema, is rewritten for the server; the catalogue and
            // any later scripts run unchanged.
            builder.execSQL(i == 0 ? PostgresSchema(ServerFormOfSchema(text)) : text);
        } catch (const EDatabase& error) {
            qFatal("%s: %s", qPrintable(scripts[i]), qPrintable(error.errorText()));
        }
    }
}

ScriptDatabase::~ScriptDatabase()
{
    // This runs before the members are destroyed, so a file database is dropped before dir_
    // removes its folder.
    DropDatabase(name_);
}

int EarliestLayout()
{
    return OnServer() ? 1 : 0;
}

QStringList ShippedLayoutScripts(int layout)
{
    if (layout == 0) return {QStringLiteral("layout0/schema.sql"), QStringLiteral("layout0/catalogue.sql")};
    if (layout == 1) return {QStringLiteral("layout1/schema.sql"), QStringLiteral("layout1/catalogue.sql")};
    // Layouts from 2 up to one below kCurrentLayout have their own schema script but share today's
    // catalogue. For example, layout 3 below kCurrentLayout gives "layout3/schema.sql" plus
    // KELVADA_CATALOGUE_SQL. kCurrentLayout and above get today's schema and catalogue.
    if (layout < kCurrentLayout)
        return {QStringLiteral("layout%1/schema.sql").arg(layout), QStringLiteral(KELVADA_CATALOGUE_SQL)};
    return {QStringLiteral(KELVADA_SCHEMA_SQL), QStringLiteral(KELVADA_CATALOGUE_SQL)};
}

QStringList SchemaOf(Dataset& ds)
{
    if (ds.isServer()) return ServerSchemaOf(ds);
    QStringList schema{QStringLiteral("user_version=") + Value(ds, QStringLiteral("PRAGMA user_version"))};
    // Objects named sqlite_ are left out, and ordering by type and then name keeps the list stable
    // between runs.
    RunQuery(ds, QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY "
                                "type, name"));
    QStringList tables;
    for (; !ds.eof(); ds.next()) {
        const QString type = ds.field(0).asString();
        schema << type + QLatin1Char(' ') + ds.field(1).asString();
        // Indexes and triggers add their SQL with whitespace simplified; tables get their columns
        // below, and views appear by name only.
        if (type == QLatin1String("index") || type == QLatin1String("trigger"))
            schema << ds.field(2).asString().simplified();
        if (type == QLatin1String("table")) tables << ds.field(1).asString();
    }
    ds.close();
    for (const QString& table : tables) {
        RunQuery(ds,
                 QStringLiteral("SELECT name, UPPER(type), \"notnull\", pk FROM pragma_table_info('%1')").arg(table));
        for (; !ds.eof(); ds.next())
            schema << QStringLiteral("%1.%2 %3 notnull=%4 pk=%5")
                          .arg(table, ds.field(0).asString(), ds.field(1).asString(), ds.field(2).asString(),
                               ds.field(3).asString());
        ds.close();
    }
    return schema;
}

} // namespace kelvada::test
