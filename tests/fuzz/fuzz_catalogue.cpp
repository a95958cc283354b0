// Delivered catalogue files (a manufacturer's database of a newer edition), as `kelvada-cli
// update-catalogue` and the offer at start read them, against a copy of the delivered database that
// holds the user's work: a project with a section, manholes, module rows, an agreed price and list
// prices changed in maintenance mode. An input that begins like an SQLite file is the delivered file
// itself (damaged pages); any other input is a program of structural edits to a valid delivered file
// of a newer edition: values of every type and range set into the catalogue's columns, rows added and
// removed, columns dropped, added or computed, tables recreated without their key, WITHOUT ROWID, as
// views or virtual tables, views, triggers, indexes and tables added, the layout number and the
// edition changed, a write-ahead log left beside the file. Its first byte says how the update runs:
// the command keeping the prices changed in maintenance mode or taking the delivered ones, or the
// offer at start accepted, its question about those prices answered either way.
//
// Whatever the file: the update is refused and the database is as it was (the offer notes only that
// it offered the edition), or it succeeded and the projects, sections, manholes, module rows, agreed
// prices and the user's dictionary keys are exactly as before, every price changed in maintenance
// mode is kept, taken over or gone as chosen, the catalogue tables hold the delivered rows and the
// edition is the delivered one, and the backup beside the database is the database as it was. The
// delivered file and its log are never changed.

#include "fuzzsupport.h"
#include "sqliteedits.h"

#include "db/access.h"
#include "pricing/cataloguemaintenance.h"
#include "pricing/catalogueupdate.h"
#include "pricing/currencies.h"
#include "pricing/databaselayout.h"
#include "shell/appsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>

using namespace kelvada;
using namespace kelvada::fuzz;

namespace {

// Computed columns: blobs of up to 2^17 bytes, the hex of 1000 bytes.
constexpr int kBlobShift = 17;
constexpr int kHexBytes = 1000;

const QString kCatalogueTables[] = {
    QStringLiteral("penznem"), QStringLiteral("orszag"),     QStringLiteral("gyarto"),      QStringLiteral("elemtipus"),
    QStringLiteral("elem"),    QStringLiteral("gyartoelem"), QStringLiteral("csatoltelem"), QStringLiteral("iszkorlat"),
    QStringLiteral("szotar"),  QStringLiteral("katalogus")};
const QString kUserTables[] = {QStringLiteral("projekt"), QStringLiteral("szakasz"), QStringLiteral("akna"),
                               QStringLiteral("aknaelem"), QStringLiteral("ar")};
const QString kBackupPattern = QStringLiteral("pelkom.sdb.bak-*");

[[noreturn]] void Violated(const char* what)
{
    std::fprintf(stderr, "catalogue update: %s\n", what);
    std::abort();
}

QString Text(const Field& field)
{
    return field.isNull() ? QStringLiteral("<null>") : field.asString();
}

// Every row of a query, each as "value|value|...", sorted.
QStringList QueryRows(Dataset& ds, const QString& sql)
{
    QStringList rows;
    RunQuery(ds, sql);
    for (; !ds.eof(); ds.next()) {
        QStringList values;
        for (int i = 0; i < ds.fieldCount(); ++i)
            values << QStringLiteral("%1:%2").arg(ds.field(i).isNull() ? QStringLiteral("null") : QString(),
                                                  Text(ds.field(i)));
        rows << values.join(QLatin1Char('|'));
    }
    ds.close();
    rows.sort();
    return rows;
}

void RemoveWithCompanions(const QString& file)
{
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-journal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
}

// --- the templates ---------------------------------------------------------------------------------

// The next edition: later, with dearer covers, one ring withdrawn, one cover added and the
// dictionary changed, so that an update has prices, modules and a conflict to deal with.
const char* const kNextEdition =
    "UPDATE katalogus SET kiadas = '2099-1', datum = '2099-06-30';"
    "UPDATE gyartoelem SET listaar = listaar + 1000 WHERE gyartokod = 'TORVA' AND tipuskod = 'AF';"
    "DELETE FROM gyartoelem WHERE tipuskod = 'SZGY' AND elemkod = '625/80';"
    "DELETE FROM elem WHERE tipuskod = 'SZGY' AND elemkod = '625/80';"
    "INSERT INTO elem (tipuskod, elemkod, displaytipuskod, tomeg, magassag, felsoatm) "
    "SELECT tipuskod, 'D400-NEW', displaytipuskod, tomeg, magassag, felsoatm FROM elem "
    "WHERE tipuskod = 'AF' AND elemkod = 'D400-625';"
    "INSERT INTO gyartoelem VALUES ('TORVA', 'AF', 'D400-NEW', 140000);"
    "INSERT INTO szotar (kulcs, ertek) VALUES ('VAFENEKTULSULY', '40') ON CONFLICT (kulcs) DO UPDATE SET "
    "ertek = excluded.ertek;"
    "DELETE FROM szotar WHERE kulcs = 'jszkod';"
    "VACUUM;";

const char* const kUsersWork =
    "INSERT INTO projekt (azon, megnev, gyartokod, penznemkod, arfolyam, gypenznemkod, megj) VALUES "
    "(1, 'Main street', 'TORVA', 'HUF', 1, 'HUF', 'first'), (2, 'Agreed', 'TORVA', 'EUR', 400, 'HUF', '');"
    "INSERT INTO szakasz (projektazon, azon, megnev, sulykorlat) VALUES (1, 1, 'North', 3000), (2, 2, 'South', 2500);"
    "INSERT INTO akna (projektazon, szakaszazon, azon, megnev, szintkul, rendszer) VALUES "
    "(1, 1, 1, 'MH1', 2500, '100'), (1, 1, 2, 'MH2', 3000, '100'), (2, 2, 3, 'MH3', 2000, '80');"
    "INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, elemkod, displaytipuskod, "
    "displayelemkod, db, tomeg) VALUES (1, 1, 1, 'AF', 'B125-625', 'AF', 'B125-625', 1, 100), "
    "(1, 1, 1, 'SZGY', '625/60', 'SZGY', '625/60', 2, 50), (1, 1, 2, 'AF', 'D400-625', 'AF', 'D400-625', 1, 100), "
    "(1, 1, 2, 'SZGY', '625/80', 'SZGY', '625/80', 1, 60), (2, 2, 3, 'AF', 'D400-625', 'AF', 'D400-625', 1, 100);"
    "INSERT INTO ar VALUES (2, 'AF', 'D400-625', 126400, -400);"
    "INSERT INTO szotar (kulcs, ertek) VALUES ('jszhibaszam', '2') ON CONFLICT (kulcs) DO UPDATE SET ertek = "
    "excluded.ertek;";

struct Templates {
    QString delivered; // the next edition
    QString database;  // today's delivered database with the user's work
    QByteArray databaseBytes;
    std::map<QString, QStringList> columns; // of the delivered tables
    std::map<QString, QStringList> usersRows;
    QStringList usersKeys;
};

// The user's work as rows, and the dictionary keys that are the user's.
std::map<QString, QStringList> UsersRows(Dataset& ds)
{
    std::map<QString, QStringList> rows;
    for (const QString& table : kUserTables)
        rows[table] = QueryRows(ds, QStringLiteral("SELECT * FROM main.%1").arg(table));
    return rows;
}

QStringList UsersKeys(Dataset& ds)
{
    return QueryRows(ds, QStringLiteral("SELECT kulcs, ertek FROM main.szotar WHERE kulcs IN ('jszkod', "
                                        "'jszhibaszam', 'jszzarvege')"));
}

// Changes list prices as the maintenance page does.
void ChangeInMaintenanceMode(Dataset& ds)
{
    fuzz::QuietPrompter prompter;
    TCurrencyTable currencies;
    LoadCurrencies(ds, currencies, prompter);
    TAppSettings settings;
    settings.MaintenanceMode = true;
    if (!ModifyListPrice(ds, currencies, settings, prompter, QStringLiteral("TORVA"), QStringLiteral("AF D400-625"),
                         QStringLiteral("128000")) ||
        !ModifyListPrice(ds, currencies, settings, prompter, QStringLiteral("TORVA"), QStringLiteral("SZGY 625/60"),
                         QStringLiteral("7500")) ||
        !ModifyListPrice(ds, currencies, settings, prompter, QStringLiteral("TORVA"), QStringLiteral("SZGY 625/80"),
                         QStringLiteral("9000")))
        Violated("no price changed in maintenance mode");
}

Templates MakeTemplates()
{
    Templates t;
    t.delivered = fuzz::WorkDir() + QStringLiteral("/next-template.sdb");
    QFile::remove(t.delivered);
    if (!QFile::copy(QStringLiteral(KELVADA_DELIVERED_DB), t.delivered)) Violated("no delivered template");
    QFile::setPermissions(t.delivered, QFile::ReadOwner | QFile::WriteOwner);
    {
        Dataset next;
        next.setDatabaseName(t.delivered);
        next.execSQL(QString::fromLatin1(kNextEdition));
        for (const QString& table : kCatalogueTables)
            t.columns[table] = QueryColumn(next, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
    }
    const QString database = fuzz::FreshDatabase();
    {
        Dataset users;
        users.setDatabaseName(database);
        users.execSQL(QString::fromLatin1(kUsersWork));
        ChangeInMaintenanceMode(users);
        if (QueryNumber(users, QStringLiteral("SELECT count(*) FROM karbantartottar")) != 3)
            Violated("the prices changed in maintenance mode were not recorded");
        t.usersRows = UsersRows(users);
        t.usersKeys = UsersKeys(users);
    }
    t.database = fuzz::WorkDir() + QStringLiteral("/users-template.sdb");
    QFile::remove(t.database);
    if (!QFile::copy(database, t.database)) Violated("no template database");
    t.databaseBytes = Bytes(t.database);
    return t;
}

const Templates& TheTemplates()
{
    static const Templates templates = MakeTemplates();
    return templates;
}

// --- the edit program ----------------------------------------------------------------------------------

// Texts that mean something to the program: codes of its catalogue and of the user's work, the
// user's dictionary keys, editions, a blank that makes a code a code with a dimension, quotes,
// wildcards and placeholders of the program's messages.
QString Word(EditProgram& p)
{
    static const QStringList words{
        "'TORVA'",      "'DONAU'",    "'AF'",          "'SZGY'",         "'D400-625'",
        "'625/60'",     "'625/80'",   "'B125-625'",    "'HU'",           "'HUF'",
        "'EUR'",        "'jszkod'",   "'jszhibaszam'", "'jszzarvege'",   "'katalogusajanlat'",
        "'verzio'",     "''",         "' '",           "'D400-625 200'", "'%'",
        "'_'",          "'O''Brien'", "'2099-1'",      "'2099-06-30'",   "'../x'",
        "'AF '",        "' AF'",      "'af'",          "'D400-625V'",    "char(0)",
        "'%s %d %1 %%'"};
    return p.pick(words);
}

// A value of a chosen type and range.
QString Value(EditProgram& p)
{
    const quint8 kind = p.next();
    const quint8 x = p.next();
    switch (kind % 13) {
    case 0:
        return QString::number(x);
    case 1:
        return QString::number(2147483647LL - 2 + x % 4);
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
    case 9:
        return x % 2 ? QStringLiteral("9e999") : QStringLiteral("-9e999");
    case 10:
        return x % 2 ? QStringLiteral("-0.0") : QStringLiteral("1e-320");
    case 11:
        return QStringLiteral("replace(hex(zeroblob(%1)), '0', 'x')").arg(1999 + x % 3);
    default:
        return Word(p);
    }
}

// A copy of a row, its first column the same or changed so that a key lets it in.
QString RowCopied(EditProgram& p, const QString& table, const QStringList& columns)
{
    QStringList selected = columns;
    const quint8 how = p.next();
    if (how % 2) selected.first() = selected.first() + QStringLiteral(" || '") + QString::number(how) + '\'';
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 LIMIT 1 OFFSET %4")
        .arg(table, columns.join(", "), selected.join(", "))
        .arg(p.next() % 32);
}

QString ObjectAdded(EditProgram& p, const QString& table, const QStringList& columns)
{
    const QString name = QString::number(p.next());
    // Objects named like the tables of the user's work, which the database the file is attached to
    // has too.
    const QString usersTable = kUserTables[p.next() % std::size(kUserTables)];
    const QStringList objects{
        QStringLiteral("CREATE VIEW v") + name + QStringLiteral(" AS SELECT * FROM ") + table,
        QStringLiteral("CREATE TRIGGER t") + name + QStringLiteral(" AFTER INSERT ON ") + table +
            QStringLiteral(" BEGIN DELETE FROM ") + table + QStringLiteral("; END"),
        QStringLiteral("CREATE INDEX i") + name + QStringLiteral(" ON ") + table + QLatin1Char('(') + columns.first() +
            QLatin1Char(')'),
        QStringLiteral("CREATE UNIQUE INDEX u") + name + QStringLiteral(" ON ") + table + QLatin1Char('(') +
            columns.last() + QLatin1Char(')'),
        QStringLiteral("CREATE TABLE extra") + name + QStringLiteral(" (x)"),
        QStringLiteral("CREATE TABLE ") + usersTable + QStringLiteral(" (x)"),
        QStringLiteral("CREATE VIEW ") + usersTable + QStringLiteral(" AS SELECT * FROM ") + table,
        QStringLiteral("CREATE TABLE karbantartottar AS SELECT gyartokod, tipuskod, elemkod, listaar, listaar AS "
                       "szallitottar FROM gyartoelem")};
    return p.pick(objects);
}

QString ColumnChanged(EditProgram& p, const QString& table, const QStringList& columns)
{
    const QString column = p.pick(columns);
    switch (p.next() % 5) {
    case 0:
        return QStringLiteral("ALTER TABLE %1 ADD COLUMN extra DEFAULT %2").arg(table, Value(p));
    case 4: {
        // Dropped and added again, of another type, every row holding its default.
        static const QStringList types{"TEXT", "BLOB", "INTEGER", "", "NUMERIC"};
        const QString type = p.pick(types);
        return QStringLiteral("ALTER TABLE %1 DROP COLUMN %2; ALTER TABLE %1 ADD COLUMN %2 %3 DEFAULT %4")
            .arg(table, column, type, Value(p));
    }
    case 1:
        return QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(table, column, column.toUpper());
    case 2:
        return QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO renamed").arg(table, column);
    default:
        return QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(table, table.toUpper());
    }
}

QString EditionChanged(EditProgram& p)
{
    static const QStringList names{"'2099-1'", "'2024-1'",   "'2099-2'", "''",    "'../x'", "'a b'",
                                   "NULL",     "'2099.1_x'", "'ÁRAK'",   "x'41'", "1",      "'2099-1/'"};
    static const QStringList dates{"'2099-06-30'", "'2024-03-01'", "'2024-02-29'", "'2000-01-01'",
                                   "'9999-12-31'", "'2099-13-01'", "'2099-02-30'", "'2099-6-30'",
                                   "''",           "NULL",         "20990630",     "'2099-06-30 '"};
    switch (p.next() % 4) {
    case 0:
        return QStringLiteral("UPDATE katalogus SET kiadas = %1").arg(p.pick(names));
    case 1:
        return QStringLiteral("UPDATE katalogus SET datum = %1").arg(p.pick(dates));
    case 2: {
        const QString name = p.pick(names);
        return QStringLiteral("INSERT INTO katalogus VALUES (%1, %2)").arg(name, p.pick(dates));
    }
    default:
        return QStringLiteral("DELETE FROM katalogus");
    }
}

// Applies the edits to the file; true when a write-ahead log was left open for them.
bool ApplyEdits(Dataset& ds, EditProgram& p, const std::map<QString, QStringList>& fileColumns)
{
    bool wal = false;
    for (int op = 0; op < 32 && !p.done(); ++op) {
        const QString& table = p.pick(kCatalogueTables);
        const QStringList& columns = fileColumns.at(table);
        // Each byte is read in a statement of its own: the order of an input's bytes is the order of
        // the edit's choices, whatever the compiler.
        const int edit = p.next() % 12;
        switch (edit) {
        case 0: {
            const QString column = p.pick(columns);
            const QString value = Value(p);
            Exec(ds, QStringLiteral("UPDATE %1 SET %2=%3").arg(table, column, value) + RowOf(p, table, 3));
            break;
        }
        case 1: {
            const QString column = p.pick(columns);
            const QString value = Word(p);
            Exec(ds, QStringLiteral("UPDATE %1 SET %2=%3").arg(table, column, value) + RowOf(p, table, 3));
            break;
        }
        case 2:
            Exec(ds, RowCopied(p, table, columns));
            break;
        case 3:
            Exec(ds, QStringLiteral("DELETE FROM %1").arg(table) + RowOf(p, table, 3));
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
            Exec(ds, Recreated(ds, p, table, 8, QString(), kBlobShift, kHexBytes));
            break;
        case 7:
            Exec(ds, ObjectAdded(p, table, columns));
            break;
        case 8: {
            static const QStringList layouts{"0", "1", "2", "3", "4", "99", "-1", "2147483647"};
            Exec(ds, QStringLiteral("PRAGMA user_version = %1").arg(p.pick(layouts)));
            break;
        }
        case 9:
            Exec(ds, EditionChanged(p));
            break;
        case 10:
            Exec(ds, ColumnChanged(p, table, columns));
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

// How the update runs, from the first byte of an edit program.
enum class Run { CommandKeepingMine, CommandTakingDelivered, OfferKeepingMine, OfferTakingDelivered };

bool IsOffer(Run run)
{
    return run == Run::OfferKeepingMine || run == Run::OfferTakingDelivered;
}

// The input as the delivered file: the file itself, or the template with the edits applied. An
// edited file in write-ahead log mode is handed over with its log while its writer still has it open.
Run WriteInput(const uint8_t* data, size_t size, const QString& input)
{
    RemoveWithCompanions(input);
    static const QByteArray sqliteHeader("SQLite format 3\0", 16);
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (bytes.startsWith(sqliteHeader)) {
        QFile out(input);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) std::abort();
        return Run::CommandKeepingMine;
    }
    const Templates& t = TheTemplates();
    const QString work = fuzz::WorkDir() + QStringLiteral("/work.sdb");
    RemoveWithCompanions(work);
    if (!QFile::copy(t.delivered, work)) std::abort();
    QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner);
    EditProgram program(data, size);
    const Run run = static_cast<Run>(program.next() % 4);
    Dataset ds;
    ds.setDatabaseName(work);
    const bool wal = ApplyEdits(ds, program, t.columns);
    if (wal) {
        QFile::copy(work, input);
        QFile::copy(work + QStringLiteral("-wal"), input + QStringLiteral("-wal"));
    }
    ds.disconnect();
    if (!wal && !QFile::rename(work, input)) std::abort();
    return run;
}

// --- running the update ----------------------------------------------------------------------------

// Accepts the offer and answers the question about prices changed in maintenance mode (Yes keeps
// them); shows nothing.
class OfferAnswering final : public Prompter {
public:
    explicit OfferAnswering(bool keepMine) : keepMine_(keepMine) {}
    void error(const QString&) override {}
    void warning(const QString&) override {}
    void information(const QString&) override {}
    bool askYesNo(const QString&, Answer) override { return questions_++ == 0 || keepMine_; }
    Answer askYesNoCancel(const QString&) override { return Answer::Yes; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    bool inputPassword(const QString&, const QString&, QString&) override { return false; }
    void beep() override {}

private:
    bool keepMine_;
    int questions_ = 0;
};

// As the command runs it: the preview first (a refused file or one not newer ends it), then the update.
bool RunCommand(Datasets& datasets, const QString& delivered, ConflictChoice choice)
{
    try {
        const TCatalogueUpdatePreview preview = PreviewCatalogueUpdate(datasets, delivered);
        if (!IsNewerEdition(preview.delivered, preview.installed)) return false;
        DescribeCatalogueUpdate(preview, std::numeric_limits<int>::max());
        UpdateCatalogue(datasets, delivered, choice);
        return true;
    } catch (const ECatalogueRefused&) {
        return false;
    } catch (const EDatabase&) {
        return false;
    }
}

// --- the invariants ------------------------------------------------------------------------------------

QStringList Backups()
{
    return QDir(fuzz::WorkDir()).entryList({kBackupPattern}, QDir::Files | QDir::Hidden | QDir::System);
}

// Every table and its rows, the schema and the layout: the database row for row.
QStringList Content(Dataset& ds)
{
    QStringList content = QueryRows(ds, QStringLiteral("SELECT type, name, tbl_name, sql FROM main.sqlite_master"));
    content << QueryColumn(ds, QStringLiteral("PRAGMA main.user_version"));
    for (const QString& table :
         QueryColumn(ds, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY name")))
        content << table + QLatin1Char(':') << QueryRows(ds, QStringLiteral("SELECT * FROM main.\"%1\"").arg(table));
    return content;
}

// The database as it was; the offer at start notes the edition it offered before it asks, whether
// or not the update follows.
void CheckAsItWas(const QString& database, Run run)
{
    const Templates& t = TheTemplates();
    if (!IsOffer(run)) {
        if (Bytes(database) != t.databaseBytes) Violated("the database is not as it was");
        return;
    }
    const QString copy = fuzz::WorkDir() + QStringLiteral("/offered.sdb");
    RemoveWithCompanions(copy);
    if (!QFile::copy(database, copy)) std::abort();
    Dataset now;
    now.setDatabaseName(copy);
    Exec(now, QStringLiteral("DELETE FROM szotar WHERE kulcs = 'katalogusajanlat'"));
    Dataset before;
    before.setDatabaseName(t.database, OpenMode::ReadOnlyImmutable);
    if (Content(now) != Content(before)) Violated("the database is not as it was, apart from the offer's note");
}

// The prices changed in maintenance mode: kept where the new edition offers the module (the
// delivered price taken instead where chosen and it differs from the one the change replaced), gone
// with the module; every record left is one the user made, with its price in force.
void CheckMaintainedPrices(Dataset& ds, ConflictChoice choice)
{
    const QString key = QStringLiteral("%1.gyartokod = %2.gyartokod AND %1.tipuskod = %2.tipuskod AND %1.elemkod = "
                                       "%2.elemkod");
    const QString takeDelivered = choice == ConflictChoice::TakeDelivered ? QStringLiteral("1") : QStringLiteral("0");
    const qint64 wrong =
        QueryNumber(ds, QStringLiteral("SELECT count(*) FROM b.karbantartottar k LEFT JOIN d.gyartoelem n ON %1 "
                                       "LEFT JOIN main.gyartoelem m ON %2 WHERE CASE\n"
                                       "WHEN n.gyartokod IS NULL THEN m.gyartokod IS NOT NULL\n"
                                       "WHEN %3 AND n.listaar IS NOT k.szallitottar THEN m.listaar IS NOT n.listaar\n"
                                       "ELSE m.listaar IS NOT k.listaar END")
                            .arg(key.arg(QStringLiteral("k"), QStringLiteral("n")),
                                 key.arg(QStringLiteral("k"), QStringLiteral("m")), takeDelivered));
    if (wrong != 0) Violated("a price changed in maintenance mode was lost or wrongly replaced");
    const qint64 strangers =
        QueryNumber(ds, QStringLiteral("SELECT count(*) FROM main.karbantartottar k WHERE NOT EXISTS (SELECT 1 FROM "
                                       "b.karbantartottar o WHERE %1 AND o.listaar IS k.listaar) OR NOT EXISTS "
                                       "(SELECT 1 FROM main.gyartoelem m WHERE %2 AND m.listaar IS k.listaar)")
                            .arg(key.arg(QStringLiteral("k"), QStringLiteral("o")),
                                 key.arg(QStringLiteral("k"), QStringLiteral("m"))));
    if (strangers != 0) Violated("a recorded maintenance price that the user never set or that is not in force");
}

void CheckUpdated(const QString& database, const QString& delivered, Run run, ConflictChoice choice)
{
    const Templates& t = TheTemplates();
    const QStringList backups = Backups();
    if (backups.size() != 1) Violated("no backup, or more than one");
    CheckAsItWas(fuzz::WorkDir() + QLatin1Char('/') + backups.first(), run);
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-journal")})
        if (QFileInfo::exists(database + suffix)) Violated("a journal was left beside the database");
    Dataset ds;
    ds.setDatabaseName(database);
    if (UsersRows(ds) != t.usersRows) Violated("the user's work changed");
    if (UsersKeys(ds) != t.usersKeys) Violated("the user's dictionary keys changed");
    if (QueryNumber(ds, QStringLiteral("PRAGMA user_version")) != kCurrentLayout)
        Violated("the database is not of the current layout");
    if (QueryColumn(ds, QStringLiteral("PRAGMA quick_check")) != QStringList{QStringLiteral("ok")})
        Violated("the database is damaged");
    AttachDatabase(ds, SQLiteFileUri(delivered, QString::fromLatin1(kReadOnlyImmutable)), QStringLiteral("d"));
    AttachDatabase(ds, SQLiteFileUri(t.database, QString::fromLatin1(kReadOnlyImmutable)), QStringLiteral("b"));
    if (QueryRows(ds, QStringLiteral("SELECT kiadas, datum FROM main.katalogus")) !=
        QueryRows(ds, QStringLiteral("SELECT kiadas, datum FROM d.katalogus")))
        Violated("the edition is not the delivered one");
    for (const QString& table : CatalogueTables())
        if (QueryNumber(ds, QStringLiteral("SELECT count(*) FROM main.%1").arg(table)) !=
            QueryNumber(ds, QStringLiteral("SELECT count(*) FROM d.%1").arg(table)))
            Violated("a catalogue table does not hold the delivered rows");
    CheckMaintainedPrices(ds, choice);
}

void RemoveBackups()
{
    for (const QString& backup : Backups())
        QFile::remove(fuzz::WorkDir() + QLatin1Char('/') + backup);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Every input commits an update and writes a backup: the private folder goes into memory where
    // the system has it, so they cost no flush to disk.
    if (qEnvironmentVariableIsEmpty("TMPDIR") && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    fuzz::InitFuzzing(argc, argv);
    TheTemplates();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = fuzz::WorkDir() + QStringLiteral("/input.sdb");
    const Run run = WriteInput(data, size, input);
    const QByteArray fileBefore = Bytes(input);
    const QByteArray logBefore = Bytes(input + QStringLiteral("-wal"));
    const QString database = fuzz::FreshDatabase(TheTemplates().database);
    const ConflictChoice choice = run == Run::CommandTakingDelivered || run == Run::OfferTakingDelivered
                                      ? ConflictChoice::TakeDelivered
                                      : ConflictChoice::KeepMine;
    bool updated = false;
    {
        Datasets datasets;
        datasets.setDatabaseFile(database);
        if (IsOffer(run)) {
            OfferAnswering prompter(choice == ConflictChoice::KeepMine);
            updated = OfferCatalogueUpdate(datasets, input, prompter);
        } else {
            updated = RunCommand(datasets, input, choice);
        }
    }
    if (Bytes(input) != fileBefore || Bytes(input + QStringLiteral("-wal")) != logBefore ||
        QFileInfo::exists(input + QStringLiteral("-shm")) || QFileInfo::exists(input + QStringLiteral("-journal")))
        Violated("the delivered file was changed");
    if (updated) {
        CheckUpdated(database, input, run, choice);
    } else {
        if (!Backups().isEmpty()) Violated("a refused update left a backup");
        CheckAsItWas(database, run);
    }
    RemoveBackups();
    return 0;
}
