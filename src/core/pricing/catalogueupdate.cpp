#include "pricing/catalogueupdate.h"

#include "db/serverroles.h"
#include "db/sqltext.h"
#include "db/trustedschemaoff.h"
#include "pricing/databaselayout.h"
#include "shell/prompter.h"
#include "shell/textformat.h"
#include "shell/wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace kelvada {

namespace {

const QString kAlias = QStringLiteral("uj");
// The dictionary key of the edition last offered at start.
const QString kOfferedKey = QStringLiteral("katalogusajanlat");

// The columns of a table of the program's database, in order.
QStringList MainColumns(Dataset& ds, const QString& table)
{
    QStringList columns;
    if (ds.isServer()) {
        GetTableColumns(ds, table, columns);
        return columns;
    }
    RunQuery(ds, FormatSQL(QStringLiteral("SELECT name FROM pragma_table_info('%s', 'main')"), table));
    for (; !ds.eof(); ds.next())
        columns << ds.field(0).asString();
    ds.close();
    return columns;
}

QStringList Quoted(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << QuoteSQLIdentifier(name);
    return quoted;
}

QString SqlTextList(const QStringList& texts)
{
    QStringList quoted;
    for (const QString& text : texts)
        quoted << QLatin1Char('\'') + EscapeSQLText(text) + QLatin1Char('\'');
    return quoted.join(QStringLiteral(", "));
}

// The tables whose columns the delivered file must have: the replaced ones and the dictionary.
QStringList CheckedTables()
{
    return CatalogueTables() + QStringList{QStringLiteral("szotar")};
}

// Reads the delivered file on its own read-only connection.
class DeliveredFileInspector {
public:
    DeliveredFileInspector(Dataset& reader, const QString& fileName) : file_(reader), fileName_(fileName) {}
    ~DeliveredFileInspector() { file_.disconnect(); }
    DeliveredFileInspector(const DeliveredFileInspector&) = delete;
    DeliveredFileInspector& operator=(const DeliveredFileInspector&) = delete;

    TCatalogueEdition inspect(const QMap<QString, QStringList>& requiredColumns)
    {
        checkFile();
        file_.setDatabaseName(fileName_, OpenMode::ReadOnlyImmutable);
        try {
            // Nothing the file's schema names runs with the program's trust.
            ExecCommand(file_, QStringLiteral("PRAGMA trusted_schema=OFF"));
            checkLayout();
            for (auto it = requiredColumns.begin(); it != requiredColumns.end(); ++it)
                checkTable(it.key(), it.value());
            checkTable(QStringLiteral("katalogus"), {QStringLiteral("kiadas"), QStringLiteral("datum")});
            const TCatalogueEdition edition = QueryCatalogueEdition(file_);
            if (!edition.known()) refuse(QStringLiteral("it holds no valid edition (one row, a name and a date)"));
            return edition;
        } catch (const EDatabase& error) {
            refuse(QStringLiteral("it cannot be read as a database (%1)").arg(error.errorText()));
        }
    }

private:
    [[noreturn]] void refuse(const QString& why) const
    {
        throw ECatalogueRefused{QStringLiteral("The file \"%1\" is no delivered catalogue: %2.").arg(fileName_, why)};
    }

    void checkFile() const
    {
        const QFileInfo info(fileName_);
        if (!info.exists()) refuse(QStringLiteral("it does not exist"));
        if (!info.isFile()) refuse(QStringLiteral("it is not a regular file"));
        if (info.size() > kMaxCatalogueFileBytes)
            refuse(QStringLiteral("it is larger than %1 MB").arg(kMaxCatalogueFileBytes / (1024 * 1024)));
    }

    qint64 number(const QString& sql)
    {
        RunQuery(file_, sql);
        const qint64 value = file_.eof() ? 0 : file_.field(0).asInt64();
        file_.close();
        return value;
    }

    void checkLayout()
    {
        const qint64 layout = number(QStringLiteral("PRAGMA user_version"));
        if (layout < 1) refuse(QStringLiteral("it has no catalogue edition (layout 0)"));
        if (layout > kCurrentLayout)
            refuse(QStringLiteral(
                       "it was made for a later version of the program (layout %1, this version reads up to %2)")
                       .arg(layout)
                       .arg(kCurrentLayout));
    }

    // A plain table (no view or virtual table computes its rows) with the program's columns, none of
    // them generated or hidden, and bounded rows and values.
    void checkTable(const QString& table, const QStringList& columns)
    {
        const qint64 plain =
            number(FormatSQL(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE LOWER(name)='%s' "
                                            "AND LOWER(type)='table' AND sql LIKE 'CREATE TABLE %%'"),
                             table));
        if (plain != 1) refuse(QStringLiteral("it has no table \"%1\"").arg(table));
        QStringList present;
        RunQuery(file_, FormatSQL(QStringLiteral("SELECT name, hidden FROM pragma_table_xinfo('%s')"), table));
        bool hidden = false;
        for (; !file_.eof(); file_.next()) {
            present << file_.field(0).asString().toLower();
            hidden = hidden || file_.field(1).asInt64() != 0;
        }
        file_.close();
        if (hidden) refuse(QStringLiteral("the table \"%1\" has computed columns").arg(table));
        for (const QString& column : columns)
            if (!present.contains(column.toLower()))
                refuse(QStringLiteral("the table \"%1\" has no column \"%2\"").arg(table, column));
        const QString quotedTable = QuoteSQLIdentifier(table);
        if (number(QStringLiteral("SELECT count(*) FROM %1").arg(quotedTable)) > kMaxCatalogueTableRows)
            refuse(QStringLiteral("the table \"%1\" has more than %2 rows").arg(table).arg(kMaxCatalogueTableRows));
        QStringList lengths;
        for (const QString& column : columns)
            lengths << QStringLiteral("IFNULL(MAX(LENGTH(%1)), 0)").arg(QuoteSQLIdentifier(column));
        RunQuery(file_, QStringLiteral("SELECT %1 FROM %2").arg(lengths.join(QStringLiteral(", ")), quotedTable));
        qint64 longest = 0;
        for (int i = 0; !file_.eof() && i < file_.fieldCount(); ++i)
            longest = std::max(longest, file_.field(i).asInt64());
        file_.close();
        if (longest > kMaxCatalogueValueLength)
            refuse(QStringLiteral("the table \"%1\" holds values longer than %2 characters")
                       .arg(table)
                       .arg(kMaxCatalogueValueLength));
    }

    Dataset& file_;
    QString fileName_;
};

QMap<QString, QStringList> RequiredColumns(Dataset& dsCom)
{
    QMap<QString, QStringList> columns;
    for (const QString& table : CheckedTables())
        columns.insert(table, MainColumns(dsCom, table));
    return columns;
}

// The delivered file attached read only for the time of a comparison or an update.
class AttachedCatalogue {
public:
    AttachedCatalogue(Dataset& ds, const QString& fileName) : ds_(ds), untrusted_(ds)
    {
        AttachDatabase(ds_, SQLiteFileUri(fileName, QString::fromLatin1(kReadOnlyImmutable)), kAlias);
    }
    ~AttachedCatalogue()
    {
        try {
            DetachDatabase(ds_, kAlias);
        } catch (const EDatabase&) {
        }
    }
    AttachedCatalogue(const AttachedCatalogue&) = delete;
    AttachedCatalogue& operator=(const AttachedCatalogue&) = delete;

private:
    Dataset& ds_;
    TrustedSchemaOff untrusted_;
};

// The delivered tables as a server session holds them: a server cannot read the file, so for the
// time of the transaction its checked tables are copied into temporary tables of the session, with
// the order of the file's rows.
const QString kSessionPrefix = QStringLiteral("kelvada_uj_");
const QString kSessionOrder = QStringLiteral("kelvada_sor");
constexpr int kRowsPerInsert = 200;

// The tables the comparison and the update read from the delivered file.
QStringList DeliveredTables()
{
    return CheckedTables() + QStringList{QStringLiteral("katalogus")};
}

// The templates name the program's tables "main." and the delivered ones "uj.", as SQLite attaches
// them; on a server the first are the connection's schema, the others the session's copies.
QString OnEngine(Dataset& ds, const QString& sql)
{
    if (!ds.isServer()) return sql;
    static const QRegularExpression mainTable(QStringLiteral("\\bmain\\.(\"?\\w+\"?)"));
    static const QRegularExpression deliveredTable(QStringLiteral("\\buj\\.\"?(\\w+)\"?"));
    QString out = sql;
    out.replace(mainTable, QStringLiteral("\\1"));
    out.replace(deliveredTable, QStringLiteral("pg_temp.") + kSessionPrefix + QStringLiteral("\\1"));
    return out;
}

void ExecOnEngine(Dataset& ds, const QString& sql)
{
    ExecCommand(ds, OnEngine(ds, sql));
}

void RunQueryOnEngine(Dataset& ds, const QString& sql)
{
    RunQuery(ds, OnEngine(ds, sql));
}

// Copies one checked table of the delivered file (its columns that the program's table has) into a
// temporary table of the session that goes with the transaction, in the file's order of rows.
void CopyDeliveredTable(Dataset& server, Dataset& file, const QString& table)
{
    const QStringList columns = MainColumns(server, table);
    const QString columnList = Quoted(columns).join(QStringLiteral(", "));
    const QString copy = kSessionPrefix + table;
    ExecCommand(server, QStringLiteral("CREATE TEMPORARY TABLE %1 ON COMMIT DROP AS SELECT %2, 0::bigint AS %3 FROM "
                                       "%4 WITH NO DATA")
                            .arg(copy, columnList, kSessionOrder, QuoteSQLIdentifier(table)));
    const QString insert =
        QStringLiteral("INSERT INTO pg_temp.%1 (%2, %3) VALUES ").arg(copy, columnList, kSessionOrder);
    RunQuery(file, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columnList, QuoteSQLIdentifier(table)));
    QStringList rows;
    qint64 order = 0;
    auto flush = [&]() {
        if (rows.isEmpty()) return;
        try {
            ExecCommand(server, insert + rows.join(QStringLiteral(", ")));
        } catch (const EDatabase& error) {
            // A value the server's column cannot hold (a text for a price: SQLite keeps any value as
            // given) is the file's fault, not the database's.
            static const QRegularExpression dataException(QStringLiteral("^22[0-9A-Z]{3} - "));
            if (!error.errorText().contains(dataException)) throw;
            throw ECatalogueRefused{QStringLiteral("The file \"%1\" is no delivered catalogue: the table \"%2\" "
                                                   "holds a value the database server does not take (%3).")
                                        .arg(file.databaseName(), table, error.errorText())};
        }
        rows.clear();
    };
    try {
        for (; !file.eof(); file.next()) {
            QStringList values;
            for (int i = 0; i < file.fieldCount(); ++i)
                values << ExactSqlLiteral(file.field(i));
            values << QString::number(++order);
            rows << QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')');
            if (rows.size() == kRowsPerInsert) flush();
        }
        flush();
    } catch (...) {
        file.close();
        throw;
    }
    file.close();
}

// Inside the server's transaction: the delivered tables as the session's temporary tables, read
// through the file's own read-only connection (checked before).
void CopyDeliveredToSession(Dataset& server, Dataset& reader, const QString& deliveredFile)
{
    reader.setDatabaseName(deliveredFile, OpenMode::ReadOnlyImmutable);
    try {
        ExecCommand(reader, QStringLiteral("PRAGMA trusted_schema=OFF"));
        for (const QString& table : DeliveredTables())
            CopyDeliveredTable(server, reader, table);
    } catch (...) {
        reader.disconnect();
        throw;
    }
    reader.disconnect();
}

// The delivered file read beside the program's database for the time of a comparison or an update:
// attached to the file's connection before the transaction, copied into a server's session inside it.
class DeliveredCatalogue {
public:
    DeliveredCatalogue(Datasets& datasets, const QString& fileName) : datasets_(datasets), fileName_(fileName)
    {
        if (!datasets_.dsCom.isServer()) attached_.emplace(datasets_.dsCom, fileName_);
    }
    // Runs inside the transaction.
    void loadIntoSession()
    {
        if (datasets_.dsCom.isServer()) CopyDeliveredToSession(datasets_.dsCom, datasets_.dsExt, fileName_);
    }

private:
    Datasets& datasets_;
    QString fileName_;
    std::optional<AttachedCatalogue> attached_;
};

// A database of an earlier layout is brought up inside the comparison's or the update's transaction;
// on a server only the tables' owner may change their definitions, so anyone else is refused before
// anything is tried.
void CheckLayoutCanBeBroughtUp(Dataset& ds, int layout)
{
    if (layout < kCurrentLayout && ds.isServer() && !IsServerTablesOwner(ds))
        throw ECatalogueRefused{GetResString(AppConsts::serrserverlayoutowner)};
}

// A catalogue module of one of the two databases that a stored module code resolves to: the code
// itself, or a catalogue code followed by a blank and a dimension ("LYUK 200").
QString ResolvesIn(const QString& schema, const QString& row)
{
    // The exact code is found through the key; only a code with a blank is compared by prefix, which
    // reads every catalogue code of the type.
    return QStringLiteral("(EXISTS (SELECT 1 FROM %1.elem e WHERE e.tipuskod = %2.tipuskod AND e.elemkod = %2.elemkod) "
                          "OR (%2.elemkod LIKE '% %' AND EXISTS (SELECT 1 FROM %1.elem e WHERE e.tipuskod = "
                          "%2.tipuskod AND substr(%2.elemkod, 1, length(e.elemkod) + 1) = e.elemkod || ' ')))")
        .arg(schema, row);
}

void ReadPriceChanges(Dataset& ds, TCatalogueUpdatePreview& preview)
{
    RunQueryOnEngine(
        ds,
        QStringLiteral("SELECT n.gyartokod, IFNULL(gy.megnev, n.gyartokod), IFNULL(o.penznemkod, ''), n.tipuskod, "
                       "n.elemkod, m.listaar + 0.0, n.listaar + 0.0\n"
                       "FROM uj.gyartoelem n\n"
                       "INNER JOIN main.gyartoelem m ON m.gyartokod = n.gyartokod AND m.tipuskod = n.tipuskod AND "
                       "m.elemkod = n.elemkod\n"
                       "LEFT JOIN uj.gyarto gy ON gy.kod = n.gyartokod\n"
                       "LEFT JOIN uj.orszag o ON o.kod = gy.orszagkod\n"
                       "WHERE m.listaar IS NOT NULL AND n.listaar IS NOT NULL AND m.listaar + 0.0 <> n.listaar + 0.0\n"
                       "  AND NOT EXISTS (SELECT 1 FROM main.karbantartottar k WHERE k.gyartokod = n.gyartokod AND "
                       "k.tipuskod = n.tipuskod AND k.elemkod = n.elemkod)\n"
                       "ORDER BY n.gyartokod, n.tipuskod, n.elemkod"));
    for (; !ds.eof(); ds.next()) {
        const QString code = ds.field(0).asString();
        if (preview.prices.isEmpty() || preview.prices.last().code != code) {
            TManufacturerPriceChange change;
            change.code = code;
            change.name = ds.field(1).asString();
            change.currency = ds.field(2).asString();
            preview.prices.append(change);
        }
        TManufacturerPriceChange& change = preview.prices.last();
        const QString module = ds.field(3).asString() + QLatin1Char(' ') + ds.field(4).asString();
        const double from = ds.field(5).asFloat();
        const double to = ds.field(6).asFloat();
        if (to > from) {
            if (change.up++ == 0 || to - from > change.largestUpTo - change.largestUpFrom) {
                change.largestUpModule = module;
                change.largestUpFrom = from;
                change.largestUpTo = to;
            }
        } else if (change.down++ == 0 || from - to > change.largestDownFrom - change.largestDownTo) {
            change.largestDownModule = module;
            change.largestDownFrom = from;
            change.largestDownTo = to;
        }
    }
    ds.close();
}

QList<TModuleCode> ModulesOnlyIn(Dataset& ds, const QString& schema, const QString& other)
{
    QList<TModuleCode> modules;
    RunQueryOnEngine(
        ds, QStringLiteral("SELECT a.tipuskod, a.elemkod FROM %1.elem a WHERE NOT EXISTS (SELECT 1 FROM %2.elem b "
                           "WHERE b.tipuskod = a.tipuskod AND b.elemkod = a.elemkod) ORDER BY a.tipuskod, a.elemkod")
                .arg(schema, other));
    for (; !ds.eof(); ds.next())
        modules.append({ds.field(0).asString(), ds.field(1).asString()});
    ds.close();
    return modules;
}

// A stored module code offered by a project's manufacturer in one of the two databases, found the
// same way.
QString OfferedIn(const QString& schema, const QString& row)
{
    return QStringLiteral("(EXISTS (SELECT 1 FROM %1.gyartoelem g WHERE g.gyartokod = %2.gyartokod AND g.tipuskod = "
                          "%2.tipuskod AND g.elemkod = %2.elemkod) OR (%2.elemkod LIKE '% %' AND EXISTS (SELECT 1 "
                          "FROM %1.gyartoelem g WHERE g.gyartokod = %2.gyartokod AND g.tipuskod = %2.tipuskod AND "
                          "substr(%2.elemkod, 1, length(g.elemkod) + 1) = g.elemkod || ' ')))")
        .arg(schema, row);
}

// Stored modules that resolve to a module of the user's catalogue and to none of the new one, or that
// the project's manufacturer offers now and no longer in the new edition (the project would lose
// their list price).
void ReadManholesUsingWithdrawn(Dataset& ds, TCatalogueUpdatePreview& preview)
{
    // The sort keys are selected too: the server sorts a distinct list only by what it lists.
    const QString main = QStringLiteral("main");
    const QString u = QStringLiteral("u");
    RunQueryOnEngine(
        ds, QStringLiteral("WITH used AS (SELECT DISTINCT IFNULL(p.gyartokod, '') AS gyartokod, ae.tipuskod, "
                           "ae.elemkod FROM main.aknaelem ae LEFT JOIN main.projekt p ON p.azon = ae.projektazon),\n"
                           "gone AS (SELECT u.gyartokod, u.tipuskod, u.elemkod FROM used u\n"
                           "  WHERE (%1 AND NOT %2) OR (%3 AND NOT %4))\n"
                           "SELECT DISTINCT a.azon, IFNULL(p.megnev, ''), IFNULL(s.megnev, ''), IFNULL(a.megnev, ''), "
                           "ae.tipuskod, ae.elemkod, p.megnev, p.azon, s.megnev, s.azon, a.megnev\n"
                           "FROM main.aknaelem ae\n"
                           "INNER JOIN main.akna a ON a.azon = ae.aknaazon\n"
                           "LEFT JOIN main.projekt p ON p.azon = ae.projektazon\n"
                           "LEFT JOIN main.szakasz s ON s.azon = a.szakaszazon\n"
                           "INNER JOIN gone g ON g.gyartokod = IFNULL(p.gyartokod, '') AND g.tipuskod = ae.tipuskod "
                           "AND g.elemkod = ae.elemkod\n"
                           "ORDER BY p.megnev, p.azon, s.megnev, s.azon, a.megnev, a.azon, ae.tipuskod, ae.elemkod")
                .arg(ResolvesIn(main, u), ResolvesIn(kAlias, u), OfferedIn(main, u), OfferedIn(kAlias, u)));
    for (; !ds.eof(); ds.next()) {
        const int manhole = ds.field(0).asInteger();
        if (preview.manholes.isEmpty() || preview.manholes.last().manholeId != manhole)
            preview.manholes.append(
                {manhole, ds.field(1).asString(), ds.field(2).asString(), ds.field(3).asString(), {}});
        preview.manholes.last().modules.append({ds.field(4).asString(), ds.field(5).asString()});
    }
    ds.close();
}

void ReadConflicts(Dataset& ds, TCatalogueUpdatePreview& preview)
{
    RunQueryOnEngine(
        ds, QStringLiteral("SELECT k.gyartokod, k.tipuskod, k.elemkod, k.listaar + 0.0, n.listaar + 0.0\n"
                           "FROM main.karbantartottar k\n"
                           "INNER JOIN uj.gyartoelem n ON n.gyartokod = k.gyartokod AND n.tipuskod = k.tipuskod "
                           "AND n.elemkod = k.elemkod\n"
                           "WHERE n.listaar IS NOT k.listaar AND n.listaar IS NOT k.szallitottar\n"
                           "ORDER BY k.gyartokod, k.tipuskod, k.elemkod"));
    for (; !ds.eof(); ds.next())
        preview.conflicts.append({ds.field(0).asString(),
                                  {ds.field(1).asString(), ds.field(2).asString()},
                                  ds.field(3).asFloat(),
                                  ds.field(4).asFloat()});
    ds.close();
}

// The comparison, on the connection with the delivered file attached and the database at the current
// layout.
TCatalogueUpdatePreview Compare(Dataset& ds, const TCatalogueEdition& installed, const TCatalogueEdition& delivered)
{
    TCatalogueUpdatePreview preview;
    preview.installed = installed;
    preview.delivered = delivered;
    ReadPriceChanges(ds, preview);
    preview.added = ModulesOnlyIn(ds, kAlias, QStringLiteral("main"));
    preview.withdrawn = ModulesOnlyIn(ds, QStringLiteral("main"), kAlias);
    ReadManholesUsingWithdrawn(ds, preview);
    ReadConflicts(ds, preview);
    return preview;
}

void ReplaceTable(Dataset& ds, const QString& table)
{
    const QString columns = Quoted(MainColumns(ds, table)).join(QStringLiteral(", "));
    const QString quoted = QuoteSQLIdentifier(table);
    ExecOnEngine(ds, QStringLiteral("DELETE FROM main.%1").arg(quoted));
    // The server numbers a rowid column in the order rows arrive: they arrive in the file's order.
    const QString order = ds.isServer() ? QStringLiteral(" ORDER BY ") + kSessionOrder : QString();
    ExecOnEngine(ds,
                 QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3.%1%4").arg(quoted, columns, kAlias, order));
}

// The delivered dictionary entries replace their namesakes; the user's keys and entries the new
// edition does not name stay.
void ReplaceDictionary(Dataset& ds)
{
    ExecOnEngine(
        ds, QStringLiteral("INSERT INTO main.szotar (kulcs, ertek) SELECT kulcs, ertek FROM %1.szotar WHERE kulcs IS "
                           "NOT NULL AND kulcs NOT IN (%2) ON CONFLICT (kulcs) DO UPDATE SET ertek = excluded.ertek")
                .arg(kAlias, SqlTextList(UserDictionaryKeys())));
}

void ReplaceEdition(Dataset& ds)
{
    ExecOnEngine(ds, QStringLiteral("DELETE FROM main.katalogus"));
    ExecOnEngine(ds, QStringLiteral("INSERT INTO main.katalogus (kiadas, datum) SELECT kiadas, datum FROM %1.katalogus")
                         .arg(kAlias));
}

// Runs after the manufacturers' modules were replaced. A change the new edition takes over, or whose
// module the manufacturer no longer offers, is no longer the user's; a conflict goes the chosen way;
// the others are applied again over the new edition, which becomes the price they replace.
void KeepMaintainedPrices(Dataset& ds, ConflictChoice choice)
{
    const QString sameModule = QStringLiteral("g.gyartokod = karbantartottar.gyartokod AND g.tipuskod = "
                                              "karbantartottar.tipuskod AND g.elemkod = karbantartottar.elemkod");
    ExecOnEngine(ds,
                 QStringLiteral("DELETE FROM main.karbantartottar WHERE NOT EXISTS (SELECT 1 FROM main.gyartoelem g "
                                "WHERE %1) OR EXISTS (SELECT 1 FROM main.gyartoelem g WHERE %1 AND g.listaar IS "
                                "karbantartottar.listaar)")
                     .arg(sameModule));
    if (choice == ConflictChoice::TakeDelivered)
        ExecOnEngine(ds,
                     QStringLiteral("DELETE FROM main.karbantartottar WHERE EXISTS (SELECT 1 FROM main.gyartoelem g "
                                    "WHERE %1 AND g.listaar IS NOT karbantartottar.szallitottar)")
                         .arg(sameModule));
    ExecOnEngine(ds, QStringLiteral("UPDATE main.karbantartottar SET szallitottar = (SELECT g.listaar FROM "
                                    "main.gyartoelem g WHERE %1)")
                         .arg(sameModule));
    ExecOnEngine(ds,
                 QStringLiteral("UPDATE main.gyartoelem SET listaar = (SELECT k.listaar FROM main.karbantartottar k "
                                "WHERE k.gyartokod = gyartoelem.gyartokod AND k.tipuskod = gyartoelem.tipuskod AND "
                                "k.elemkod = gyartoelem.elemkod) WHERE EXISTS (SELECT 1 FROM main.karbantartottar k "
                                "WHERE k.gyartokod = gyartoelem.gyartokod AND k.tipuskod = gyartoelem.tipuskod AND "
                                "k.elemkod = gyartoelem.elemkod)"));
}

// A name beside the database that no file has yet: "pelkom.sdb.bak-2024-1", then "-2", "-3", ...
QString FreeBackupName(const QString& databaseFile, const TCatalogueEdition& edition)
{
    const QString base = QFileInfo(databaseFile).absoluteFilePath() + QStringLiteral(".bak-") +
                         (IsValidEditionName(edition.name) ? edition.name : QStringLiteral("unknown"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

// Copies the database file whole through the checked writer. Runs under the write lock before the
// first write, so the file on disk is the committed database.
QString BackUpDatabase(const QString& databaseFile, const TCatalogueEdition& edition)
{
    const QString target = FreeBackupName(databaseFile, edition);
    auto failed = [](const QString& reason) {
        return ECatalogueRefused{Format(GetResString(CatalogueUpdateTexts::serrcataloguebackup), reason)};
    };
    QFile source(databaseFile);
    if (!source.open(QIODevice::ReadOnly)) throw failed(source.errorString());
    TWholeFileWriter writer(target, databaseFile);
    if (!writer.open()) throw failed(writer.result().message);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = source.read(chunk.data(), chunk.size());
        if (got < 0) {
            writer.cancel(source.errorString());
            throw failed(source.errorString());
        }
        if (got == 0) break;
        if (!writer.write(chunk.constData(), got)) throw failed(writer.result().message);
    }
    if (!writer.commit()) throw failed(writer.result().message);
    return target;
}

// Removes the backup made for an update that did not happen.
struct BackupOfFailedUpdate {
    QString file;
    bool keep = false;
    ~BackupOfFailedUpdate()
    {
        if (!keep && !file.isEmpty()) QFile::remove(file);
    }
};

QString Amount(double value, const QString& currency)
{
    const QString text = FormatFloatMask(value, QStringLiteral("#,##0.##"), QLocale());
    return currency.isEmpty() ? text : text + QLatin1Char(' ') + currency;
}

QString NameList(const QList<TModuleCode>& modules, int limit)
{
    QStringList names;
    for (const TModuleCode& module : modules) {
        if (names.size() == limit) {
            names << QStringLiteral("...");
            break;
        }
        names << module.text();
    }
    return names.join(QStringLiteral(", "));
}

QString PriceLine(const TManufacturerPriceChange& change)
{
    QString line = Format(GetResString(CatalogueUpdateTexts::stxtcatprices), change.name, change.up, change.down);
    if (change.up > 0)
        line += QStringLiteral("; ") + Format(GetResString(CatalogueUpdateTexts::stxtcatlargestup),
                                              change.largestUpModule, Amount(change.largestUpFrom, change.currency),
                                              Amount(change.largestUpTo, change.currency));
    if (change.down > 0)
        line += QStringLiteral("; ") + Format(GetResString(CatalogueUpdateTexts::stxtcatlargestdown),
                                              change.largestDownModule, Amount(change.largestDownFrom, change.currency),
                                              Amount(change.largestDownTo, change.currency));
    return line;
}

QString ManholeLine(const TManholeUsingWithdrawn& manhole)
{
    return QStringLiteral("%1 / %2 / %3: %4")
        .arg(manhole.project, manhole.section, manhole.manhole, NameList(manhole.modules, 20));
}

void RememberOffer(Dataset& dsCom, const TCatalogueEdition& delivered)
{
    ExecCommand(dsCom,
                FormatSQL(QStringLiteral("INSERT INTO szotar (kulcs, ertek) VALUES ('%s', '%s') ON CONFLICT (kulcs) DO "
                                         "UPDATE SET ertek = excluded.ertek"),
                          kOfferedKey, delivered.name + QLatin1Char(' ') + delivered.date));
}

bool AlreadyOffered(Dataset& dsCom, const TCatalogueEdition& delivered)
{
    RunQuery(dsCom, FormatSQL(QStringLiteral("SELECT ertek FROM szotar WHERE kulcs='%s'"), kOfferedKey));
    const bool offered =
        !dsCom.eof() && dsCom.field(0).asString() == delivered.name + QLatin1Char(' ') + delivered.date;
    dsCom.close();
    return offered;
}

} // namespace

const QStringList& CatalogueTables()
{
    static const QStringList tables{QStringLiteral("penznem"),     QStringLiteral("orszag"),
                                    QStringLiteral("gyarto"),      QStringLiteral("elemtipus"),
                                    QStringLiteral("elem"),        QStringLiteral("gyartoelem"),
                                    QStringLiteral("csatoltelem"), QStringLiteral("iszkorlat")};
    return tables;
}

const QStringList& UserDictionaryKeys()
{
    static const QStringList keys{QStringLiteral("jszkod"), QStringLiteral("jszhibaszam"), QStringLiteral("jszzarvege"),
                                  kOfferedKey};
    return keys;
}

TCatalogueEdition CheckDeliveredCatalogue(Dataset& reader, const QString& deliveredFile)
{
    return DeliveredFileInspector(reader, deliveredFile).inspect({});
}

TCatalogueUpdatePreview PreviewCatalogueUpdate(Datasets& datasets, const QString& deliveredFile)
{
    Dataset& ds = datasets.dsCom;
    const TCatalogueEdition delivered =
        DeliveredFileInspector(datasets.dsExt, deliveredFile).inspect(RequiredColumns(ds));
    DeliveredCatalogue catalogue(datasets, deliveredFile);
    const int layout = QueryLayoutVersion(ds);
    if (layout > kCurrentLayout)
        throw ECatalogueRefused{QStringLiteral("The database was made by a later version of the program.")};
    CheckLayoutCanBeBroughtUp(ds, layout);
    // A database of an earlier layout is compared as the update would see it; nothing is committed.
    Transaction transaction(ds, layout == kCurrentLayout ? TransactionLock::Deferred : TransactionLock::Immediate);
    const TCatalogueEdition installed = QueryCatalogueEdition(ds);
    if (layout < kCurrentLayout) MigrateLayoutFrom(ds, layout);
    catalogue.loadIntoSession();
    return Compare(ds, installed, delivered);
}

TCatalogueUpdateResult UpdateCatalogue(Datasets& datasets, const QString& deliveredFile, ConflictChoice choice)
{
    Dataset& ds = datasets.dsCom;
    const TCatalogueEdition delivered =
        DeliveredFileInspector(datasets.dsExt, deliveredFile).inspect(RequiredColumns(ds));
    DeliveredCatalogue catalogue(datasets, deliveredFile);
    BackupOfFailedUpdate backup;
    {
        Transaction transaction(ds);
        // Read under the write lock: another program may have updated the database meanwhile. A
        // server locks no file: the edition row is locked against a second update, which waits and
        // then finds the new edition. Only a maintainer may take that lock, so a user's update is
        // refused by the server before anything is read or written.
        if (ds.isServer()) ExecCommand(ds, QStringLiteral("LOCK TABLE katalogus IN EXCLUSIVE MODE"));
        const int layout = QueryLayoutVersion(ds);
        if (layout > kCurrentLayout)
            throw ECatalogueRefused{QStringLiteral("The database was made by a later version of the program.")};
        CheckLayoutCanBeBroughtUp(ds, layout);
        const TCatalogueEdition installed = QueryCatalogueEdition(ds);
        if (!IsNewerEdition(delivered, installed))
            throw ECatalogueRefused{QStringLiteral("The delivered catalogue (edition %1 of %2) is not newer than the "
                                                   "database's (edition %3 of %4).")
                                        .arg(delivered.name, delivered.date, installed.name, installed.date)};
        // A server's database is no file to copy; its transaction keeps it whole, and its backups are
        // its administrator's.
        if (!ds.isServer()) backup.file = BackUpDatabase(ds.databaseName(), installed);
        if (layout < kCurrentLayout) MigrateLayoutFrom(ds, layout);
        catalogue.loadIntoSession();
        for (const QString& table : CatalogueTables())
            ReplaceTable(ds, table);
        ReplaceDictionary(ds);
        ReplaceEdition(ds);
        KeepMaintainedPrices(ds, choice);
        transaction.commit();
    }
    backup.keep = true;
    return {backup.file};
}

QString DescribeCatalogueUpdate(const TCatalogueUpdatePreview& preview, int listLimit)
{
    QStringList lines;
    if (preview.prices.isEmpty()) {
        lines << GetResString(CatalogueUpdateTexts::stxtcatnoprices);
    } else {
        lines << GetResString(CatalogueUpdateTexts::stxtcatpricesheader);
        for (const TManufacturerPriceChange& change : preview.prices)
            lines << QStringLiteral("  ") + PriceLine(change);
    }
    if (!preview.added.isEmpty())
        lines << Format(GetResString(CatalogueUpdateTexts::stxtcatadded), preview.added.size(),
                        NameList(preview.added, listLimit));
    if (!preview.withdrawn.isEmpty())
        lines << Format(GetResString(CatalogueUpdateTexts::stxtcatwithdrawn), preview.withdrawn.size(),
                        NameList(preview.withdrawn, listLimit));
    if (!preview.manholes.isEmpty()) {
        lines << Format(GetResString(CatalogueUpdateTexts::stxtcatmanholes), preview.manholes.size());
        for (qsizetype i = 0; i < preview.manholes.size(); ++i) {
            if (i == listLimit) {
                lines << QStringLiteral("  ...");
                break;
            }
            lines << QStringLiteral("  ") + ManholeLine(preview.manholes[i]);
        }
    }
    if (!preview.conflicts.isEmpty())
        lines << Format(GetResString(CatalogueUpdateTexts::stxtcatconflicts), preview.conflicts.size())
              << DescribePriceConflicts(preview.conflicts, listLimit);
    return lines.join(QStringLiteral("\r\n"));
}

QString DescribePriceConflicts(const QList<TPriceConflict>& conflicts, int listLimit)
{
    QStringList lines;
    for (qsizetype i = 0; i < conflicts.size(); ++i) {
        if (i == listLimit) {
            lines << QStringLiteral("  ...");
            break;
        }
        const TPriceConflict& conflict = conflicts[i];
        lines << QStringLiteral("  ") + Format(GetResString(CatalogueUpdateTexts::stxtcatconflict),
                                               conflict.manufacturer, conflict.module.text(),
                                               Amount(conflict.yours, {}), Amount(conflict.delivered, {}));
    }
    return lines.join(QStringLiteral("\r\n"));
}

bool OfferCatalogueUpdate(Datasets& datasets, const QString& deliveredFile, Prompter& prompter)
{
    if (deliveredFile.isEmpty()) return false;
    TCatalogueUpdatePreview preview;
    try {
        const TCatalogueEdition delivered = CheckDeliveredCatalogue(datasets.dsExt, deliveredFile);
        if (QueryLayoutVersion(datasets.dsCom) != kCurrentLayout) return false;
        if (!IsNewerEdition(delivered, QueryCatalogueEdition(datasets.dsCom))) return false;
        if (AlreadyOffered(datasets.dsCom, delivered)) return false;
        // On a server only a maintainer may update the catalogue, for every desk; the others are not
        // asked about what they cannot do.
        if (datasets.dsCom.isServer() && !IsServerMaintainer(datasets.dsCom)) return false;
        preview = PreviewCatalogueUpdate(datasets, deliveredFile);
    } catch (const ECatalogueRefused&) {
        return false;
    } catch (const EDatabase&) {
        // The database has been read at start already; a delivered file SQLite cannot compare is
        // not the user's to mend.
        return false;
    }
    try {
        // Once per edition, whatever the answer: a database that cannot note it is asked again.
        RememberOffer(datasets.dsCom, preview.delivered);
    } catch (const EDatabase&) {
    }
    const bool onServer = datasets.dsCom.isServer();
    const QString question = Format(GetResString(onServer ? CatalogueUpdateTexts::scnfcatalogueupdateserver
                                                          : CatalogueUpdateTexts::scnfcatalogueupdate),
                                    preview.delivered.name, preview.delivered.date, preview.installed.name,
                                    preview.installed.date, DescribeCatalogueUpdate(preview));
    if (!prompter.askYesNo(question, Answer::No)) return false;
    ConflictChoice choice = ConflictChoice::KeepMine;
    if (!preview.conflicts.isEmpty() &&
        !prompter.askYesNo(Format(GetResString(CatalogueUpdateTexts::scnfcatalogueconflicts),
                                  DescribePriceConflicts(preview.conflicts)),
                           Answer::Yes))
        choice = ConflictChoice::TakeDelivered;
    try {
        const TCatalogueUpdateResult result = UpdateCatalogue(datasets, deliveredFile, choice);
        prompter.information(
            onServer ? Format(GetResString(CatalogueUpdateTexts::sinfcatalogueupdatedserver), preview.delivered.name)
                     : Format(GetResString(CatalogueUpdateTexts::sinfcatalogueupdated), preview.delivered.name,
                              result.backupFile));
        return true;
    } catch (const ECatalogueRefused& refused) {
        prompter.error(Format(GetResString(CatalogueUpdateTexts::serrcatalogueupdate), refused.reason));
    } catch (const EDatabase& error) {
        ShowUpdateError(prompter, error);
    }
    return false;
}

} // namespace kelvada
