// Project files (".xdb") imported, as "Import Project..." and `kelvada-cli import` read them, into a
// fresh copy of a database that already holds two projects. An input that begins like an SQLite file
// is the project file itself (damaged pages); any other input is a program of structural edits to a
// valid exported project file: ids and references set to values of every type and range, rows added
// and removed, columns dropped or computed, tables recreated without their key, WITHOUT ROWID, as
// views or virtual tables, views, triggers, indexes and tables added, the version and the counters
// changed, a write-ahead log left beside the file.
//
// Whatever the file: the import fails and the database is as it was, or it succeeds and every row it
// added belongs to the new project and reaches it through its parents, no row of the other projects
// changed, every counter stays a whole number within 1..2^31-1 at the largest id of its table, and no
// value is longer than a project file may hold. The file and its log are never changed.

#include "fuzzsupport.h"
#include "sqliteedits.h"

#include "db/access.h"
#include "projects/projectfile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>

using namespace kelvada;
using namespace kelvada::fuzz;

namespace {

// Computed columns: blobs of up to 2^27 bytes, the hex of 100000 bytes.
constexpr int kBlobShift = 27;
constexpr int kHexBytes = 100000;

constexpr qint64 kMaxId = 2147483647;
const QString kProjectTables[] = {QStringLiteral("projekt"), QStringLiteral("szakasz"), QStringLiteral("akna"),
                                  QStringLiteral("aknaelem"), QStringLiteral("ar")};

[[noreturn]] void Violated(const char* what)
{
    std::fprintf(stderr, "project file import: %s\n", what);
    std::abort();
}

QString Key(const QString& table)
{
    return table == QLatin1String("projekt") ? QStringLiteral("azon") : QStringLiteral("projektazon");
}

// The id and reference columns of each table, as the program defines them.
QStringList IdColumns(const QString& table)
{
    static const std::map<QString, QStringList> ids{
        {QStringLiteral("projekt"), {QStringLiteral("azon")}},
        {QStringLiteral("szakasz"), {QStringLiteral("azon"), QStringLiteral("projektazon")}},
        {QStringLiteral("akna"),
         {QStringLiteral("azon"), QStringLiteral("projektazon"), QStringLiteral("szakaszazon")}},
        {QStringLiteral("aknaelem"),
         {QStringLiteral("azon"), QStringLiteral("projektazon"), QStringLiteral("szakaszazon"),
          QStringLiteral("aknaazon")}},
        {QStringLiteral("ar"), {QStringLiteral("projektazon")}}};
    return ids.at(table);
}

// --- the templates ---------------------------------------------------------------------------------

struct Templates {
    QString database;    // the delivered database with projects 1 and 2
    QString projectFile; // project 2 exported
    std::map<QString, QStringList> columns;
};

const char* const kTwoProjects =
    "INSERT INTO projekt (megnev, hagcso, gyartokod, penznemkod, arfolyam, gypenznemkod, megj) VALUES "
    "('A', 'N', 'TORVA', 'HUF', 1, 'HUF', 'first'), ('B', 'I', 'TORVA', 'EUR', 400, 'HUF', 'second');"
    "INSERT INTO szakasz (projektazon, megnev, sulykorlat, hagcsodb, glettdbz, megj, hagcso) VALUES "
    "(1, 'S1', 3000, 1, 2, '', 'N'), (2, 'S2', 3000, 0, 0, '', 'I'), (2, 'S3', 2500, 2, 0, 'x', 'I');"
    "INSERT INTO akna (projektazon, szakaszazon, megnev, szintkul, effszintkul, rendszer, falvtg, kunet, illesztes, "
    "alsoreszmag, gumigyurudb, megj, fenekelemnelkul, monolitfenekmagassag, iszapfogo, gumigyuruautokalk, hagcso) "
    "VALUES (1, 1, 'M1', 2500, 2500, '100', 90, 'N', 'C', 0, 2, '', 'N', 0, 'N', 'N', 'N'),"
    "(2, 2, 'M2', 3000, 3000, '100', 90, 'N', 'C', 0, 3, '', 'N', 0, 'N', 'N', 'I'),"
    "(2, 3, 'M3', 2000, 2000, '80', 90, 'I', 'C', 0, 0, 'n', 'N', 0, 'N', 'N', 'I');"
    "INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, elemkod, displaytipuskod, displayelemkod, "
    "db, tomeg) VALUES (1, 1, 1, 'AF', 'D400-625', 'AF', 'D400-625', 1, 100),"
    "(2, 2, 2, 'AF', 'D400-625', 'AF', 'D400-625', 1, 100), (2, 2, 2, 'SZGY', 'X', 'SZGY', 'X', 2, 50),"
    "(2, 3, 3, 'AF', 'D400-625', 'AF', 'D400-625', 1, 100);"
    "INSERT INTO ar VALUES (1, 'AF', 'D400-625', 100, 0), (2, 'AF', 'D400-625', 100, -3.5);";

Templates MakeTemplates()
{
    Templates t;
    const QString database = fuzz::FreshDatabase();
    Datasets datasets;
    datasets.setDatabaseFile(database);
    datasets.dsCom.execSQL(QString::fromLatin1(kTwoProjects));
    for (const QString& table : kProjectTables)
        t.columns[table] =
            QueryColumn(datasets.dsCom, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
    t.projectFile = fuzz::WorkDir() + QStringLiteral("/template.xdb");
    fuzz::QuietPrompter prompter;
    SilentProgress progress;
    if (!ExportProject(datasets, 2, t.projectFile, QStringLiteral("86"), prompter, progress)) Violated("no template");
    datasets.dsCom.disconnect();
    t.database = fuzz::WorkDir() + QStringLiteral("/template.sdb");
    QFile::remove(t.database);
    if (!QFile::copy(database, t.database)) Violated("no template database");
    return t;
}

const Templates& TheTemplates()
{
    static const Templates templates = MakeTemplates();
    return templates;
}

// --- the edit program ----------------------------------------------------------------------------------

// A value of a chosen type and range.
QString Value(EditProgram& p)
{
    const quint8 kind = p.next();
    const quint8 x = p.next();
    switch (kind % 10) {
    case 0:
        return QString::number(x);
    case 1:
        return QString::number(kMaxId - 2 + x % 4);
    case 2:
        return QString::number(std::numeric_limits<qint64>::max() - x);
    case 3:
        return QString::number(-qint64(x));
    case 4:
        return QStringLiteral("NULL");
    case 5:
        return x % 2 ? QStringLiteral("'%1'").arg(x) : QStringLiteral("'x%1'").arg(x);
    case 6:
        return QString::number(x + 0.5);
    case 7:
        return QStringLiteral("x'%1'").arg(x, 2, 16, QLatin1Char('0'));
    case 8:
        return QStringLiteral("hex(zeroblob(%1))").arg(int(x) * 20);
    default:
        return QString::number(x % 8);
    }
}

// Applies the edits to the file; true when a write-ahead log was left open for them.
bool ApplyEdits(Dataset& ds, EditProgram& p, const std::map<QString, QStringList>& programColumns)
{
    bool wal = false;
    for (int op = 0; op < 32 && !p.done(); ++op) {
        const QString& table = p.pick(kProjectTables);
        const QStringList& columns = programColumns.at(table);
        // Each byte is read in a statement of its own: the order of an input's bytes is the order of
        // the edit's choices, whatever the compiler.
        const int edit = p.next() % 11;
        switch (edit) {
        case 0:
        case 1: {
            const QString column = edit == 0 ? p.pick(IdColumns(table)) : p.pick(columns);
            const QString value = Value(p);
            Exec(ds, QStringLiteral("UPDATE %1 SET %2=%3").arg(table, column, value) + RowOf(p, table));
            break;
        }
        case 2: {
            QStringList copied = columns;
            copied.removeAll(QStringLiteral("azon"));
            Exec(ds, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1 LIMIT 1 OFFSET %3")
                         .arg(table, copied.join(", "))
                         .arg(p.next() % 8));
            break;
        }
        case 3:
            Exec(ds, QStringLiteral("DELETE FROM %1").arg(table) + RowOf(p, table));
            break;
        case 4: {
            const QString column = p.next() % 2 ? QStringLiteral("extra") : p.pick(columns);
            const QString expression = ComputedExpression(p, kBlobShift, kHexBytes);
            Exec(ds, QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, column));
            Exec(ds, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 AS (%3)").arg(table, column, expression));
            break;
        }
        case 5:
            Exec(ds, QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, p.pick(columns)));
            break;
        case 6:
            Exec(ds, Recreated(ds, p, table, 5, QStringLiteral("azon"), kBlobShift, kHexBytes));
            break;
        case 7: {
            const QString name = QString::number(p.next());
            const QStringList objects{
                QStringLiteral("CREATE VIEW v") + name + QStringLiteral(" AS SELECT * FROM ") + table,
                QStringLiteral("CREATE TRIGGER t") + name + QStringLiteral(" AFTER INSERT ON ") + table +
                    QStringLiteral(" BEGIN DELETE FROM ") + table + QStringLiteral("; END"),
                QStringLiteral("CREATE INDEX i") + name + QStringLiteral(" ON ") + table + QLatin1Char('(') +
                    columns.first() + QLatin1Char(')'),
                QStringLiteral("CREATE TABLE extra") + name + QStringLiteral(" (x)")};
            Exec(ds, p.pick(objects));
            break;
        }
        case 8: {
            const QStringList versions{"'68'",    "'76'", "'79'", "'83'", "'86'",        "'87'",
                                       "'99999'", "'x'",  "NULL", "'-1'", "'9999999999'"};
            Exec(ds, QStringLiteral("UPDATE szotar SET ertek=%1 WHERE kulcs='verzio'").arg(p.pick(versions)));
            break;
        }
        case 9:
            Exec(ds, QStringLiteral("UPDATE sqlite_sequence SET seq=%1 WHERE name='%2'").arg(Value(p), table));
            break;
        default:
            Exec(ds, QStringLiteral("PRAGMA journal_mode=WAL"));
            Exec(ds, QStringLiteral("PRAGMA wal_autocheckpoint=0"));
            wal = true;
            break;
        }
    }
    return wal;
}

// The input as the project file: the file itself, or the template with the edits applied. An edited
// file in write-ahead log mode is handed over with its log while its writer still has it open.
void WriteInput(const uint8_t* data, size_t size, const QString& input)
{
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-journal"), QStringLiteral("-shm")})
        QFile::remove(input + suffix);
    static const QByteArray sqliteHeader("SQLite format 3\0", 16);
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (bytes.startsWith(sqliteHeader)) {
        QFile out(input);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) std::abort();
        return;
    }
    const Templates& t = TheTemplates();
    const QString work = fuzz::WorkDir() + QStringLiteral("/work.xdb");
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-journal"), QStringLiteral("-shm")})
        QFile::remove(work + suffix);
    if (!QFile::copy(t.projectFile, work)) std::abort();
    QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner);
    Dataset ds;
    ds.setDatabaseName(work);
    EditProgram program(data, size);
    const bool wal = ApplyEdits(ds, program, t.columns);
    if (wal) {
        QFile::copy(work, input);
        QFile::copy(work + QStringLiteral("-wal"), input + QStringLiteral("-wal"));
    }
    ds.disconnect();
    if (!wal && !QFile::copy(work, input)) std::abort();
}

// --- the invariants ------------------------------------------------------------------------------------

struct Snapshot {
    std::map<QString, QStringList> rows; // "key|values" lines of each table, sorted
    QStringList counters;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(Dataset& ds)
{
    Snapshot s;
    for (const QString& table : kProjectTables) {
        QStringList& rows = s.rows[table];
        RunQuery(ds, QStringLiteral("SELECT %1, * FROM %2").arg(Key(table), table));
        for (; !ds.eof(); ds.next()) {
            QStringList values;
            for (int i = 0; i < ds.fieldCount(); ++i)
                values << (ds.field(i).isNull() ? QStringLiteral("<null>") : ds.field(i).asString());
            rows << values.join(QLatin1Char('|'));
        }
        ds.close();
        rows.sort();
    }
    s.counters = QueryColumn(ds, QStringLiteral("SELECT name || '=' || typeof(seq) || ':' || seq FROM sqlite_sequence "
                                                "ORDER BY name"));
    return s;
}

// The rows of the project `id` left out.
Snapshot Without(Snapshot s, qint64 id)
{
    const QString prefix = QString::number(id) + QLatin1Char('|');
    for (auto& [table, rows] : s.rows)
        rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const QString& r) { return r.startsWith(prefix); }),
                   rows.end());
    s.counters.clear();
    return s;
}

void CheckNewProject(Dataset& ds, qint64 id, const Snapshot& before)
{
    const Snapshot after = Take(ds);
    if (!(Without(after, id) == Without(before, id))) Violated("rows of other projects changed or were added");
    if (QueryNumber(ds, QStringLiteral("SELECT count(*) FROM projekt WHERE azon=%1").arg(id)) != 1)
        Violated("the new project is missing");
    if (QueryNumber(ds,
                    QStringLiteral("SELECT count(*) FROM akna a WHERE a.projektazon=%1 AND NOT EXISTS (SELECT 1 FROM "
                                   "szakasz s WHERE s.azon=a.szakaszazon AND s.projektazon=%1)")
                        .arg(id)) != 0)
        Violated("a manhole outside the new project's sections");
    if (QueryNumber(ds,
                    QStringLiteral("SELECT count(*) FROM aknaelem e WHERE e.projektazon=%1 AND NOT EXISTS (SELECT 1 "
                                   "FROM akna a WHERE a.azon=e.aknaazon AND a.szakaszazon=e.szakaszazon AND "
                                   "a.projektazon=%1)")
                        .arg(id)) != 0)
        Violated("a module row outside the new project's manholes");
    for (const QString& table : kProjectTables) {
        for (const QString& column : IdColumns(table))
            if (QueryNumber(ds,
                            QStringLiteral("SELECT count(*) FROM %1 WHERE %2=%3 AND (typeof(%4)<>'integer' OR %4<1 OR "
                                           "%4>%5)")
                                .arg(table, Key(table))
                                .arg(id)
                                .arg(column)
                                .arg(kMaxId)) != 0)
                Violated("an id that is not a whole number in range");
        const QStringList& columns = TheTemplates().columns.at(table);
        for (const QString& column : columns)
            if (QueryNumber(ds, QStringLiteral("SELECT count(*) FROM %1 WHERE %2=%3 AND length(%4)>4000")
                                    .arg(table, Key(table))
                                    .arg(id)
                                    .arg(column)) != 0)
                Violated("a value longer than a project file holds");
    }
}

void CheckCounters(Dataset& ds)
{
    for (const QString& table : kProjectTables) {
        if (table == QLatin1String("ar")) continue;
        RunQuery(ds, QStringLiteral("SELECT typeof(seq), seq, (SELECT MAX(azon) FROM %1) FROM sqlite_sequence WHERE "
                                    "name='%1'")
                         .arg(table));
        const bool ok = !ds.eof() && ds.field(0).asString() == QLatin1String("integer") &&
                        ds.field(1).asInt64() <= kMaxId && ds.field(1).asInt64() == ds.field(2).asInt64();
        ds.close();
        if (!ok) Violated("a counter beyond the largest id or the id range");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Every input commits an import: the private folder goes into memory where the system has it, so
    // the commits cost no flush to disk.
    if (qEnvironmentVariableIsEmpty("TMPDIR") && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    fuzz::InitFuzzing(argc, argv);
    TheTemplates();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = fuzz::WorkDir() + QStringLiteral("/input.xdb");
    WriteInput(data, size, input);
    const QByteArray fileBefore = Bytes(input);
    const QByteArray logBefore = Bytes(input + QStringLiteral("-wal"));
    const QString database = fuzz::FreshDatabase(TheTemplates().database);
    Dataset check;
    check.setDatabaseName(database);
    const Snapshot before = Take(check);
    check.disconnect();
    bool imported = false;
    int id = 0;
    {
        Datasets datasets;
        datasets.setDatabaseFile(database);
        fuzz::QuietPrompter prompter;
        SilentProgress progress;
        imported = ImportProject(datasets, input, 86, prompter, progress, &id);
    }
    if (Bytes(input) != fileBefore || Bytes(input + QStringLiteral("-wal")) != logBefore ||
        QFileInfo::exists(input + QStringLiteral("-shm")))
        Violated("the project file was changed");
    if (!imported) {
        if (!(Take(check) == before)) Violated("a refused import changed the database");
    } else {
        if (id < 1) Violated("an imported project without an id");
        CheckNewProject(check, id, before);
    }
    CheckCounters(check);
    return 0;
}
