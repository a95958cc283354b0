#include "projects/projectfile.h"

#include "db/recordversion.h"
#include "db/serverkeys.h"
#include "db/sqltext.h"
#include "db/tablepresence.h"
#include "db/trustedschemaoff.h"
#include "documents/outputfile.h"
#include "projects/bulkstrings.h"
#include "projects/importguard.h"
#include "projects/projectfilereader.h"
#include "projects/serverprojectfile.h"
#include "shell/prompter.h"
#include "shell/resstrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <map>
#include <optional>

namespace kelvada {

namespace {

const QString DbAlias = QStringLiteral("db");

// The key column by which a table's rows belong to the project.
QString ProjectKey(const QString& table)
{
    return table == QLatin1String("projekt") ? QStringLiteral("azon") : QStringLiteral("projektazon");
}

// Ends an operation whose message has been shown.
struct Stopped {};

void FailOperation(Prompter& prompter)
{
    prompter.error(GetResString(AppConsts::serropfailed));
}

// --- export ---------------------------------------------------------------------------------------

QString TableDefinition(Dataset& dsCom, const QString& table)
{
    const QString sql = FormatSQL(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE LOWER(type)='table' AND LOWER(name)=LOWER('%s')"), table);
    RunQuery(dsCom, sql);
    if (dsCom.eof()) {
        dsCom.close();
        throw EDatabase(sql, QStringLiteral("SQLITE_ERROR - no such table: ") + table);
    }
    const QString definition = dsCom.field(0).asString();
    dsCom.close();
    return definition;
}

// A new file next to the target, for the export to write into.
QString TemporaryFileBeside(const QString& target)
{
    const QFileInfo info(target);
    QTemporaryFile file(info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX")));
    file.setAutoRemove(false);
    if (!file.open()) return {};
    const QString name = file.fileName();
    file.close();
    return name;
}

// The server's rows as of one moment: a read-only transaction that sees no later commit.
class ServerSnapshot {
public:
    explicit ServerSnapshot(Dataset& server) : transaction_(server, TransactionLock::Deferred)
    {
        ExecCommand(server, QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
    }

private:
    Transaction transaction_; // rolled back: it wrote nothing
};

// The project's rows of a table of the server into the file; a failed read is told as a query.
void CopyServerTable(Dataset& server, Dataset& out, const QString& table, const QStringList& columns, int projectID,
                     Prompter& prompter)
{
    try {
        ReadServerRows(server, table, columns, ProjectKey(table), projectID);
    } catch (const EDatabase& error) {
        ShowQueryError(prompter, error);
        throw Stopped{};
    }
    WriteServerRows(server, out, table, columns);
}

bool ReplaceFile(const QString& source, const QString& target)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(source).toStdString(), QFile::encodeName(target).toStdString(), error);
    return !error;
}

// --- import ---------------------------------------------------------------------------------------

// The older layouts: the builds up to which a table lacked columns.
bool IsOldLayout(const QString& table, int version)
{
    if (version <= 68 && (table == QLatin1String("projekt") || table == QLatin1String("ar"))) return true;
    if (version <= 79 && (table == QLatin1String("akna") || table == QLatin1String("aknaelem"))) return true;
    if (version <= 83 && (table == QLatin1String("akna") || table == QLatin1String("szakasz"))) return true;
    return false;
}

// The value an older layout's missing column receives; nullopt when the layout never lacked it.
std::optional<QString> OldLayoutDefault(const QString& table, const QString& column, const QString& ladder)
{
    static const std::map<QString, std::map<QString, QString>> defaults{
        {QStringLiteral("projekt"),
         {{QStringLiteral("penznemkod"), QStringLiteral("'HUF'")},
          {QStringLiteral("arfolyam"), QStringLiteral("1")},
          {QStringLiteral("gypenznemkod"), QStringLiteral("'HUF'")}}},
        {QStringLiteral("ar"), {{QStringLiteral("kulonbozet"), QStringLiteral("0")}}},
        {QStringLiteral("akna"),
         {{QStringLiteral("fenekelemnelkul"), QStringLiteral("'N'")},
          {QStringLiteral("monolitfenekmagassag"), QStringLiteral("0")},
          {QStringLiteral("iszapfogo"), QStringLiteral("'N'")},
          {QStringLiteral("gumigyuruautokalk"), QStringLiteral("'N'")}}},
        {QStringLiteral("aknaelem"),
         {{QStringLiteral("displaytipuskod"), QStringLiteral("\"tipuskod\"")},
          {QStringLiteral("displayelemkod"), QStringLiteral("\"elemkod\"")},
          {QStringLiteral("tomeg"), QStringLiteral("0")}}},
    };
    if (column == QLatin1String("hagcso") && (table == QLatin1String("szakasz") || table == QLatin1String("akna")))
        return QLatin1Char('\'') + EscapeSQLText(ladder) + QLatin1Char('\'');
    if (column == QLatin1String(kVersionColumn)) return QStringLiteral("0");
    if (column == QLatin1String(kChangedByColumn) || column == QLatin1String(kChangedAtColumn))
        return QStringLiteral("NULL");
    const auto t = defaults.find(table);
    if (t == defaults.end()) return std::nullopt;
    const auto c = t->second.find(column);
    if (c == t->second.end()) return std::nullopt;
    return c->second;
}

// The next free id of a program table: one above its counter (1 when it has none). A counter that
// has left the id range (a database damaged before) leaves no room.
qint64 NextFreeID(Dataset& dsCom, const QString& table)
{
    if (dsCom.isServer()) return NextFreeServerID(dsCom, table);
    RunQuery(dsCom,
             FormatSQL(QStringLiteral("SELECT seq, typeof(seq) FROM sqlite_sequence WHERE LOWER(name)='%s'"), table));
    qint64 seq = 0;
    bool inRange = true;
    for (; !dsCom.eof(); dsCom.next()) {
        const qint64 value = dsCom.field(0).asInt64();
        inRange =
            inRange && dsCom.field(1).asString() == QLatin1String("integer") && value >= 0 && value < kMaxProjectId;
        seq = std::max(seq, value);
    }
    dsCom.close();
    if (!inRange) throw ProjectFileRefused{Format(GetResString(BulkStrings::serrnofreeids), table, kMaxProjectId)};
    return seq + 1;
}

class Importer {
public:
    Importer(Datasets& datasets, std::vector<ProjectFileTable> tables, qint64 fileProjectID)
        : ds_(datasets), tables_(std::move(tables)), fileProjectID_(fileProjectID)
    {
    }

    // The program's columns a table's rows are copied into, and what each takes from the file.
    struct Copy {
        QStringList targets, sources;
    };

    void readOffsets();
    QString readLadder();
    Copy copyOf(const ProjectFileTable& table, int version, const QString& ladder) const;
    QString insertStatement(const ProjectFileTable& table, int version, const QString& ladder) const;
    qint64 newProjectID() const { return fileProjectID_ + offsets_.at(QStringLiteral("projekt")); }
    // The largest id the table's rows get.
    qint64 lastNewID(const ProjectFileTable& table) const { return table.lastId + offsets_.at(table.name); }
    const std::vector<ProjectFileTable>& tables() const { return tables_; }

private:
    QString sourceExpression(const QString& table, const QString& column) const;

    Datasets& ds_;
    std::vector<ProjectFileTable> tables_;
    qint64 fileProjectID_;
    std::map<QString, qint64> offsets_;
};

// Each table's rows get ids from the program table's next free id upward, keeping their order and
// gaps; the largest must stay within the id range.
void Importer::readOffsets()
{
    for (const ProjectFileTable& table : tables_) {
        if (!ProjectFileIdColumns(table.name).contains(QLatin1String("azon"))) continue;
        const qint64 next = NextFreeID(ds_.dsCom, table.name);
        if (table.rows > 0 && next + (table.lastId - table.firstId) > kMaxProjectId)
            throw ProjectFileRefused{Format(GetResString(BulkStrings::serrnofreeids), table.name, kMaxProjectId)};
        offsets_[table.name] = table.rows > 0 ? next - table.firstId : 0;
    }
}

QString Importer::readLadder()
{
    try {
        RunQuery(ds_.dsExt, QStringLiteral("SELECT max(hagcso) FROM projekt"));
        const QString ladder = ds_.dsExt.field(0).asString();
        ds_.dsExt.close();
        return ladder;
    } catch (const EDatabase&) {
        ds_.dsExt.close();
        return {};
    }
}

// A column of the file as the program names it; id columns are shifted by their table's offset.
QString Importer::sourceExpression(const QString& table, const QString& column) const
{
    // An imported record is new to this database: its counter starts again, who changed it last and
    // when come with it.
    if (column.compare(QLatin1String(kVersionColumn), Qt::CaseInsensitive) == 0) return QStringLiteral("0");
    const QString quoted = QuoteSQLIdentifier(column);
    for (const auto& [owner, offset] : offsets_) {
        const bool own = owner == table && column == QLatin1String("azon");
        if (own || column == owner + QStringLiteral("azon")) return quoted + QStringLiteral("+(%1)").arg(offset);
    }
    return quoted;
}

Importer::Copy Importer::copyOf(const ProjectFileTable& table, int version, const QString& ladder) const
{
    QStringList targets, sources;
    if (IsOldLayout(table.name, version)) {
        // Every column of the program's table, completed where the older layout lacked it.
        for (const QString& column : table.fileColumns)
            if (!table.programColumns.contains(column))
                throw ProjectFileRefused{Format(GetResString(BulkStrings::serrprojectfiletable), table.name)};
        for (const QString& column : table.programColumns) {
            targets << column;
            if (table.fileColumns.contains(column)) {
                sources << sourceExpression(table.name, column);
                continue;
            }
            const std::optional<QString> value = OldLayoutDefault(table.name, column, ladder);
            if (!value)
                throw ProjectFileRefused{Format(GetResString(BulkStrings::serrprojectfilecolumn), table.name, column)};
            sources << *value;
        }
    } else {
        // The file's columns that the program's table has, in the file's order.
        for (const QString& column : table.fileColumns) {
            if (!table.programColumns.contains(column)) continue;
            targets << column;
            sources << sourceExpression(table.name, column);
        }
    }
    return {targets, sources};
}

QString Importer::insertStatement(const ProjectFileTable& table, int version, const QString& ladder) const
{
    const auto [targets, sources] = copyOf(table, version, ladder);
    return FormatSQL(QStringLiteral("INSERT INTO main.%s \r\n(%s) \r\nSELECT %s \r\nFROM db.%s"), SqlRaw{table.name},
                     SqlRaw{targets.join(QStringLiteral(", "))}, SqlRaw{sources.join(QStringLiteral(", "))},
                     SqlRaw{table.name});
}

// The project tables of the program's database: an optional one it lacks (a database of an earlier
// layout that only kelvada-cli has opened) is neither exported nor imported.
QStringList ProgramProjectTables(Dataset& dsCom)
{
    QStringList names;
    for (const QString& table : ProjectFileTables()) {
        if (IsOptionalProjectFileTable(table) && !HasTable(dsCom, table)) continue;
        names << table;
    }
    return names;
}

// The dictionary and the project tables with the program's columns.
std::vector<ProjectFileTable> ProgramTables(Dataset& dsCom)
{
    QStringList names = ProgramProjectTables(dsCom);
    names.prepend(QStringLiteral("szotar"));
    std::vector<ProjectFileTable> tables;
    for (const QString& name : names) {
        ProjectFileTable table;
        table.name = name;
        GetTableColumns(dsCom, name, table.programColumns);
        tables.push_back(table);
    }
    return tables;
}

// A file attached to a connection for the time of a copy, by URI (read only for a file from outside).
class Attached {
public:
    Attached(Dataset& ds, const QString& uri) : ds_(ds) { AttachDatabase(ds_, uri, DbAlias); }
    ~Attached()
    {
        try {
            DetachDatabase(ds_, DbAlias);
        } catch (const EDatabase&) {
        }
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

private:
    Dataset& ds_;
};

// Closes the project file's connection when the operation ends.
struct FileConnection {
    Dataset& ds;
    FileConnection(Dataset& dataset, const QString& fileName, OpenMode mode = OpenMode::ReadWrite) : ds(dataset)
    {
        ds.setDatabaseName(fileName, mode);
    }
    ~FileConnection() { ds.disconnect(); }
};

// The statements of the copy and what the guard checks it against.
struct ImportPlan {
    QStringList statements;
    std::vector<ProjectFileTable> tables;
    qint64 projectID = 0;
    // What a copy into a server composes inside its own transaction.
    int version = 0;
    QString ladder;
    qint64 fileProjectID = 0;
};

// Reads and checks the file on dsExt, asks about a later build, and composes the copy (into a file
// database; a server's is composed as it runs); nullopt when the user declined.
std::optional<ImportPlan> PlanImport(Datasets& datasets, const QString& fileName, int buildNo, Prompter& prompter)
{
    ProjectFileInspector inspector(datasets.dsExt, fileName, ProgramTables(datasets.dsCom));
    inspector.checkStructure();
    const int version = inspector.readVersion();
    if (version > buildNo && !prompter.askYesNo(GetResString(BulkStrings::swrnxdbversion), Answer::No))
        return std::nullopt;
    inspector.checkRows();
    // The dictionary stays behind; the project tables are copied.
    std::vector<ProjectFileTable> tables(inspector.tables().begin() + 1, inspector.tables().end());
    Importer importer(datasets, tables, inspector.projectID());
    ImportPlan plan;
    plan.version = version;
    plan.fileProjectID = inspector.projectID();
    if (datasets.dsCom.isServer()) {
        plan.ladder = importer.readLadder();
        plan.tables = std::move(tables);
        return plan;
    }
    importer.readOffsets();
    const QString ladder = importer.readLadder();
    for (const ProjectFileTable& table : tables)
        plan.statements << importer.insertStatement(table, version, ladder);
    plan.tables = std::move(tables);
    plan.projectID = importer.newProjectID();
    return plan;
}

// The copy in one transaction, checked before the commit.
void RunImport(Datasets& datasets, const QString& source, const ImportPlan& plan, Progress& progress)
{
    TrustedSchemaOff untrusted(datasets.dsCom);
    Attached attached(datasets.dsCom, SQLiteFileUri(source, QString::fromLatin1(kReadOnlyImmutable)));
    ProgressScope scope(progress);
    Transaction transaction(datasets.dsCom);
    ImportGuard guard(datasets.dsCom, plan.projectID, plan.tables);
    for (int k = 0; k < plan.statements.size(); ++k) {
        ExecCommand(datasets.dsCom, plan.statements[k]);
        scope.step(k + 1, static_cast<int>(plan.statements.size()));
    }
    if (!guard.holds()) throw ProjectFileRefused{GetResString(BulkStrings::serrimportrolledback)};
    transaction.commit();
}

// The copy into a server database, from the file still open on dsExt, in one transaction that holds
// the project tables: the ids are read and given inside it. The server does not undo a counter's move
// with its transaction, so the counters are moved on to the largest ids given only when the guard has
// found every row in place and no counter moved (nobody else gives ids meanwhile); a copy the guard
// refuses puts back a counter that something in the server moved.
void RunServerImport(Datasets& datasets, ImportPlan& plan, Progress& progress)
{
    Dataset& server = datasets.dsCom;
    ProgressScope scope(progress);
    Transaction transaction(server);
    QStringList names;
    for (const ProjectFileTable& table : plan.tables)
        names << table.name;
    LockProjectTables(server, names);
    Importer importer(datasets, plan.tables, plan.fileProjectID);
    importer.readOffsets();
    plan.projectID = importer.newProjectID();
    std::map<QString, qint64> counters;
    for (const ProjectFileTable& table : plan.tables)
        if (ProjectFileIdColumns(table.name).contains(QLatin1String("azon")))
            counters[table.name] = ServerKeyCounter(server, table.name);
    ImportGuard guard(server, plan.projectID, plan.tables);
    const int total = static_cast<int>(plan.tables.size());
    for (int k = 0; k < total; ++k) {
        const ProjectFileTable& table = plan.tables[static_cast<size_t>(k)];
        const auto [targets, sources] = importer.copyOf(table, plan.version, plan.ladder);
        CopyFileRowsToServer(datasets.dsExt, server, table.name, targets, sources);
        scope.step(k + 1, total);
    }
    if (!guard.holds()) {
        for (const auto& [table, counter] : counters)
            SetServerKeyCounter(server, table, counter);
        throw ProjectFileRefused{GetResString(BulkStrings::serrimportrolledback)};
    }
    for (const ProjectFileTable& table : plan.tables)
        if (table.rows > 0 && counters.contains(table.name))
            SetServerKeyCounter(server, table.name, importer.lastNewID(table));
    transaction.commit();
}

} // namespace

const QStringList& ProjectFileTables()
{
    static const QStringList tables{QStringLiteral("projekt"),   QStringLiteral("szakasz"),
                                    QStringLiteral("akna"),      QStringLiteral("aknaelem"),
                                    QStringLiteral("ar"),        QStringLiteral("halozatakna"),
                                    QStringLiteral("halozatcso")};
    return tables;
}

bool ExportProject(Datasets& datasets, int projectID, const QString& fileName, const QString& buildNo,
                   Prompter& prompter, Progress& progress)
{
    int exists = 0;
    if (!QueryInteger(datasets.dsCom,
                      FormatSQL(QStringLiteral("SELECT count(*) FROM projekt WHERE azon=%d"), projectID), exists,
                      prompter))
        return false;
    // The project file is replaced whole: never a device, a FIFO or a file with other links.
    if (const QString problem = OutputFileProblem(fileName); exists > 0 && !problem.isEmpty()) {
        prompter.error(problem);
        FailOperation(prompter);
        return false;
    }
    const QString temporary = exists > 0 ? TemporaryFileBeside(fileName) : QString();
    if (temporary.isEmpty()) {
        FailOperation(prompter);
        return false;
    }
    bool written = false;
    try {
        FileConnection file(datasets.dsExt, temporary);
        Dataset& out = datasets.dsExt;
        // A new file that replaces the target only when complete needs no rollback journal: a failed
        // export removes it. Everything is written in one transaction.
        ExecCommand(out, QStringLiteral("PRAGMA journal_mode=OFF"));
        const bool server = datasets.dsCom.isServer();
        std::optional<Attached> attached;
        if (!server) attached.emplace(out, SQLiteFileUri(datasets.dsCom.databaseName()));
        ProgressScope scope(progress);
        Transaction transaction(out, TransactionLock::Deferred);
        std::optional<ServerSnapshot> snapshot;
        if (server) snapshot.emplace(datasets.dsCom);
        QStringList tables;
        std::map<QString, FileTableLayout> layouts;
        try {
            tables = ProgramProjectTables(datasets.dsCom);
            if (server) {
                layouts = DeliveredFileTables(QStringList{QStringLiteral("szotar")} + tables);
                for (const QString& table : QStringList{QStringLiteral("szotar")} + tables)
                    ExecCommand(out, layouts.at(table).definition);
            } else {
                ExecCommand(out, TableDefinition(datasets.dsCom, QStringLiteral("szotar")));
                for (const QString& table : tables)
                    ExecCommand(out, TableDefinition(datasets.dsCom, table));
            }
        } catch (const EDatabase& error) {
            ShowQueryError(prompter, error);
            throw Stopped{};
        }
        ExecCommand(out, FormatSQL(QStringLiteral("INSERT INTO szotar VALUES ('verzio', '%s')"), buildNo));
        const int total = static_cast<int>(tables.size());
        for (int k = 0; k < total; ++k) {
            const QString& table = tables[k];
            if (server)
                CopyServerTable(datasets.dsCom, out, table, layouts.at(table).columns, projectID, prompter);
            else
                ExecCommand(out, FormatSQL(QStringLiteral("INSERT INTO main.%s SELECT * FROM db.%s WHERE %s=%d"),
                                           SqlRaw{table}, SqlRaw{table}, SqlRaw{ProjectKey(table)}, projectID));
            scope.step(k + 1, total);
        }
        transaction.commit();
        written = true;
    } catch (const EDatabase& error) {
        ShowUpdateError(prompter, error);
    } catch (const Stopped&) {
    }
    if (!written || !ReplaceFile(temporary, fileName)) {
        QFile::remove(temporary);
        FailOperation(prompter);
        return false;
    }
    prompter.information(GetResString(AppConsts::sinfopexecuted));
    return true;
}

bool ImportProject(Datasets& datasets, const QString& fileName, int buildNo, Prompter& prompter, Progress& progress,
                   int* newProjectID)
{
    if (newProjectID) *newProjectID = 0;
    const QFileInfo info(fileName);
    if (!info.exists()) {
        prompter.error(Format(GetResString(BulkStrings::serrfilenotexists), fileName));
        return false;
    }
    if (!info.isFile()) {
        prompter.error(Format(GetResString(BulkStrings::serrnotregularfile), fileName));
        return false;
    }
    qint64 projectID = 0;
    try {
        const ProjectFileSource source(fileName);
        std::optional<ImportPlan> plan;
        {
            // Read only and immutable: reading the file never changes it.
            FileConnection file(datasets.dsExt, source.path(), OpenMode::ReadOnlyImmutable);
            plan = PlanImport(datasets, fileName, buildNo, prompter);
            if (plan && datasets.dsCom.isServer()) RunServerImport(datasets, *plan, progress);
        }
        if (!plan) return false;
        if (!datasets.dsCom.isServer()) RunImport(datasets, source.path(), *plan, progress);
        projectID = plan->projectID;
    } catch (const ProjectFileRefused& refused) {
        datasets.dsCom.close();
        prompter.error(refused.message);
        FailOperation(prompter);
        return false;
    } catch (const EDatabase& error) {
        datasets.dsCom.close();
        ShowUpdateError(prompter, error);
        FailOperation(prompter);
        return false;
    }
    if (newProjectID) *newProjectID = static_cast<int>(projectID);
    prompter.information(GetResString(AppConsts::sinfopexecuted));
    return true;
}

} // namespace kelvada
