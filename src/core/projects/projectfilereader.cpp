#include "projects/projectfilereader.h"

#include "db/access.h"
#include "db/sqltext.h"
#include "projects/bulkstrings.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <sqlite3.h>

namespace kelvada {

namespace {

constexpr qint64 kMaxProjectFileBytes = qint64(kMaxProjectFileMB) * 1024 * 1024;
// No value the checks read may be larger: a value far beyond the bound fails its read instead of
// being loaded whole (4,000 characters of four bytes each fit well below it).
constexpr int kReadLengthLimit = 1024 * 1024;

} // namespace

QStringList ProjectFileIdColumns(const QString& table)
{
    if (table == QLatin1String("projekt")) return {QStringLiteral("azon")};
    if (table == QLatin1String("szakasz")) return {QStringLiteral("azon"), QStringLiteral("projektazon")};
    if (table == QLatin1String("akna"))
        return {QStringLiteral("azon"), QStringLiteral("projektazon"), QStringLiteral("szakaszazon")};
    if (table == QLatin1String("aknaelem"))
        return {QStringLiteral("azon"), QStringLiteral("projektazon"), QStringLiteral("szakaszazon"),
                QStringLiteral("aknaazon")};
    if (table == QLatin1String("ar")) return {QStringLiteral("projektazon")};
    if (IsOptionalProjectFileTable(table))
        return {QStringLiteral("azon"), QStringLiteral("projektazon"), QStringLiteral("szakaszazon")};
    return {};
}

bool IsOptionalProjectFileTable(const QString& table)
{
    return table == QLatin1String("halozatakna") || table == QLatin1String("halozatcso");
}

// --- the file and its companions ---------------------------------------------------------------------

ProjectFileSource::ProjectFileSource(const QString& fileName) : path_(fileName)
{
    const QFileInfo info(fileName);
    if (!info.isReadable()) throw ProjectFileRefused{Format(GetResString(BulkStrings::serrfilenotread), fileName)};
    QStringList companions;
    qint64 total = info.size();
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-journal")}) {
        // A companion counts when SQLite itself would read it: a regular file that is not empty.
        const QFileInfo companion(fileName + suffix);
        if (!companion.isFile() || companion.size() == 0) continue;
        companions << suffix;
        total += companion.size();
    }
    if (total > kMaxProjectFileBytes)
        throw ProjectFileRefused{Format(GetResString(BulkStrings::serrprojectfilesize), fileName, kMaxProjectFileMB)};
    if (!companions.isEmpty()) foldCompanions(fileName, companions);
}

ProjectFileSource::~ProjectFileSource() = default;

// A journal or write-ahead log beside the file holds part of its content, and SQLite folds it into
// the file on the first read. Here it is folded into a private copy, so the user's file and its
// companion stay as they are and the whole content is read.
void ProjectFileSource::foldCompanions(const QString& fileName, const QStringList& companions)
{
    const QString notRead = Format(GetResString(BulkStrings::serrfilenotread), fileName);
    copy_ = std::make_unique<QTemporaryDir>();
    if (!copy_->isValid()) throw ProjectFileRefused{notRead};
    const QString copy = copy_->filePath(QStringLiteral("project.xdb"));
    QStringList suffixes = companions;
    suffixes.prepend(QString());
    for (const QString& suffix : suffixes) {
        if (!QFile::copy(fileName + suffix, copy + suffix)) throw ProjectFileRefused{notRead};
        QFile::setPermissions(copy + suffix, QFile::ReadOwner | QFile::WriteOwner);
    }
    try {
        Dataset folder;
        folder.setDatabaseName(copy);
        ExecCommand(folder, QStringLiteral("PRAGMA trusted_schema=OFF"));
        RunQuery(folder, QStringLiteral("PRAGMA journal_mode=DELETE"));
        const QString mode = folder.field(0).asString();
        folder.disconnect();
        if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0) throw EDatabase({}, mode);
    } catch (const EDatabase&) {
        throw ProjectFileRefused{Format(GetResString(BulkStrings::serrnotprojectfile), fileName)};
    }
    path_ = copy;
}

// --- the checks ----------------------------------------------------------------------------------------

ProjectFileInspector::ProjectFileInspector(Dataset& file, const QString& fileName, std::vector<ProjectFileTable> tables)
    : file_(file), fileName_(fileName), tables_(std::move(tables))
{
}

void ProjectFileInspector::refuse(const QString& message) const
{
    file_.close();
    throw ProjectFileRefused{message};
}

void ProjectFileInspector::refuseAsNoProjectFile() const
{
    refuse(Format(GetResString(BulkStrings::serrnotprojectfile), fileName_));
}

// The first column of the first row; a file SQLite cannot read is no project file.
qint64 ProjectFileInspector::queryNumber(const QString& sql)
{
    try {
        RunQuery(file_, sql);
        const qint64 value = file_.field(0).asInt64();
        file_.close();
        return value;
    } catch (const EDatabase&) {
        refuseAsNoProjectFile();
    }
}

void ProjectFileInspector::checkStructure()
{
    try {
        // Nothing the file's schema names runs with the program's trust.
        ExecCommand(file_, QStringLiteral("PRAGMA trusted_schema=OFF"));
        sqlite3_limit(file_.handle(), SQLITE_LIMIT_LENGTH, kReadLengthLimit);
    } catch (const EDatabase&) {
        refuseAsNoProjectFile();
    }
    checkObjects();
    dropAbsentOptionalTables();
    for (ProjectFileTable& table : tables_)
        checkPlainTable(table);
    for (ProjectFileTable& table : tables_)
        readDefinition(table);
    for (ProjectFileTable& table : tables_)
        checkRowCount(table);
    for (ProjectFileTable& table : tables_)
        checkValueLengths(table);
}

// Views and triggers could run anything when read or written; a project file has neither.
void ProjectFileInspector::checkObjects()
{
    QString object;
    try {
        RunQuery(file_, QStringLiteral("SELECT name FROM sqlite_master WHERE LOWER(type) NOT IN ('table', 'index')"));
        if (!file_.eof()) object = file_.field(0).asString();
        file_.close();
    } catch (const EDatabase&) {
        refuseAsNoProjectFile();
    }
    if (!object.isNull()) refuse(Format(GetResString(BulkStrings::serrprojectfileobject), object));
}

// An older file lacks the tables added since; an object of the name that is no table is refused as
// any project table would be.
void ProjectFileInspector::dropAbsentOptionalTables()
{
    std::erase_if(tables_, [this](const ProjectFileTable& table) {
        return IsOptionalProjectFileTable(table.name) &&
               queryNumber(FormatSQL(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE LOWER(name)='%s'"),
                                     table.name)) == 0;
    });
}

// A table of the file, not a virtual table whose module would compute its rows.
void ProjectFileInspector::checkPlainTable(const ProjectFileTable& table)
{
    const qint64 count =
        queryNumber(FormatSQL(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE LOWER(name)='%s'"), table.name));
    if (count == 0) refuseAsNoProjectFile();
    const qint64 plain = queryNumber(FormatSQL(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE "
                                                              "LOWER(name)='%s' AND LOWER(type)='table' AND sql LIKE "
                                                              "'CREATE TABLE %%'"),
                                               table.name));
    if (plain != 1) refuse(Format(GetResString(BulkStrings::serrprojectfiletable), table.name));
}

// The file's columns. A computed (generated) or hidden column would produce values the file does not
// hold; the own id must be the table's integer key, as the program defines it.
void ProjectFileInspector::readDefinition(ProjectFileTable& table)
{
    struct Column {
        QString name, type;
        qint64 pk, hidden;
    };
    std::vector<Column> columns;
    try {
        RunQuery(file_,
                 FormatSQL(QStringLiteral("SELECT name, type, pk, hidden FROM pragma_table_xinfo('%s')"), table.name));
        for (; !file_.eof(); file_.next())
            columns.push_back({file_.field(0).asString().toLower(), file_.field(1).asString().toUpper(),
                               file_.field(2).asInt64(), file_.field(3).asInt64()});
        file_.close();
    } catch (const EDatabase&) {
        refuseAsNoProjectFile();
    }
    const QString notOwn = Format(GetResString(BulkStrings::serrprojectfiletable), table.name);
    const QStringList ids = ProjectFileIdColumns(table.name);
    const bool keyed = ids.contains(QLatin1String("azon"));
    table.fileColumns.clear();
    for (const Column& column : columns) {
        if (column.hidden != 0) refuse(notOwn);
        const bool key = column.name == QLatin1String("azon");
        if (keyed && (key != (column.pk > 0) || (key && (column.pk != 1 || column.type != QLatin1String("INTEGER")))))
            refuse(notOwn);
        table.fileColumns << column.name;
    }
    for (const QString& id : ids)
        if (!table.fileColumns.contains(id))
            refuse(Format(GetResString(BulkStrings::serrprojectfilecolumn), table.name, id));
}

void ProjectFileInspector::checkRowCount(ProjectFileTable& table)
{
    table.rows =
        queryNumber(FormatSQL(QStringLiteral("SELECT count(*) FROM %s"), SqlRaw{QuoteSQLIdentifier(table.name)}));
    if (table.rows > kMaxProjectFileRows)
        refuse(Format(GetResString(BulkStrings::serrprojectfilerows), table.name, kMaxProjectFileRows));
}

// The first column of a row where its condition holds ("" when none), in one pass over the table. A
// value beyond the read limit fails its read: then the columns are looked at one by one to name it.
QString ProjectFileInspector::firstColumnWhere(const ProjectFileTable& table, const QStringList& columns,
                                               const std::function<QString(const QString&)>& condition)
{
    if (columns.isEmpty()) return {};
    QStringList cases, conditions;
    for (const QString& column : columns) {
        const QString holds = QLatin1Char('(') + condition(QuoteSQLIdentifier(column)) + QLatin1Char(')');
        cases << FormatSQL(QStringLiteral("WHEN %s THEN '%s'"), SqlRaw{holds}, column);
        conditions << holds;
    }
    try {
        RunQuery(file_, FormatSQL(QStringLiteral("SELECT CASE %s END FROM %s WHERE %s LIMIT 1"),
                                  SqlRaw{cases.join(QLatin1Char(' '))}, SqlRaw{QuoteSQLIdentifier(table.name)},
                                  SqlRaw{conditions.join(QStringLiteral(" OR "))}));
        const QString column = file_.eof() ? QString() : file_.field(0).asString();
        file_.close();
        return column;
    } catch (const EDatabase& error) {
        if (!error.errorText().startsWith(QLatin1String("SQLITE_TOOBIG"))) refuseAsNoProjectFile();
        if (columns.size() == 1) return columns.first();
        for (const QString& column : columns)
            if (const QString found = firstColumnWhere(table, {column}, condition); !found.isEmpty()) return found;
        return columns.first();
    }
}

// Every value that is read; a blob's length is known without reading it, a text beyond the read limit
// fails its read.
void ProjectFileInspector::checkValueLengths(const ProjectFileTable& table)
{
    QStringList read;
    for (const QString& column : table.fileColumns)
        if (table.programColumns.contains(column)) read << column;
    const QString column = firstColumnWhere(table, read, [](const QString& value) {
        return FormatSQL(QStringLiteral("length(%s)>%d"), SqlRaw{value}, kMaxProjectFileValueLength);
    });
    if (!column.isEmpty())
        refuse(Format(GetResString(BulkStrings::serrprojectfilevalue), column, table.name, kMaxProjectFileValueLength));
}

int ProjectFileInspector::readVersion()
{
    QString text;
    try {
        RunQuery(file_, QStringLiteral("SELECT ertek FROM szotar WHERE kulcs='verzio'"));
        text = file_.field(0).asString();
        file_.close();
    } catch (const EDatabase&) {
        refuseAsNoProjectFile();
    }
    bool ok = false;
    const int version = text.trimmed().toInt(&ok);
    if (!ok) refuseAsNoProjectFile();
    return version;
}

void ProjectFileInspector::checkRows()
{
    for (ProjectFileTable& table : tables_)
        checkIds(table);
    checkOneProject();
    for (const ProjectFileTable& table : tables_)
        checkParents(table);
}

// Whole numbers from 1 to kMaxProjectId only: no NULL, text, real or blob, nothing beyond 32 bits.
void ProjectFileInspector::checkIds(ProjectFileTable& table)
{
    const QString column = firstColumnWhere(table, ProjectFileIdColumns(table.name), [](const QString& id) {
        return FormatSQL(QStringLiteral("typeof(%s)<>'integer' OR %s<1 OR %s>%d"), SqlRaw{id}, SqlRaw{id}, SqlRaw{id},
                         kMaxProjectId);
    });
    if (!column.isEmpty())
        refuse(Format(GetResString(BulkStrings::serrprojectfileid), column, table.name, kMaxProjectId));
    if (!ProjectFileIdColumns(table.name).contains(QLatin1String("azon")) || table.rows == 0) return;
    const SqlRaw name{QuoteSQLIdentifier(table.name)};
    table.firstId = queryNumber(FormatSQL(QStringLiteral("SELECT MIN(azon) FROM %s"), name));
    table.lastId = queryNumber(FormatSQL(QStringLiteral("SELECT MAX(azon) FROM %s"), name));
}

void ProjectFileInspector::checkOneProject()
{
    const qint64 projects = queryNumber(QStringLiteral("SELECT count(*) FROM projekt"));
    if (projects != 1) refuse(Format(GetResString(BulkStrings::serrprojectfileprojects), projects));
    projectID_ = queryNumber(QStringLiteral("SELECT azon FROM projekt"));
}

// Every row reaches the file's one project through its parents: a manhole's section is a section of
// the file, a module row's manhole a manhole of the file under the same section.
void ProjectFileInspector::checkParents(const ProjectFileTable& table)
{
    if (table.name == QLatin1String("szotar") || table.name == QLatin1String("projekt")) return;
    QString sql = FormatSQL(QStringLiteral("SELECT count(*) FROM %s t WHERE t.projektazon<>%d"),
                            SqlRaw{QuoteSQLIdentifier(table.name)}, projectID_);
    if (table.name == QLatin1String("akna"))
        sql += QStringLiteral(" OR NOT EXISTS (SELECT 1 FROM szakasz s WHERE s.azon=t.szakaszazon)");
    if (table.name == QLatin1String("aknaelem"))
        sql += QStringLiteral(
            " OR NOT EXISTS (SELECT 1 FROM akna a WHERE a.azon=t.aknaazon AND a.szakaszazon=t.szakaszazon)");
    if (IsOptionalProjectFileTable(table.name))
        sql += QStringLiteral(" OR NOT EXISTS (SELECT 1 FROM szakasz s WHERE s.azon=t.szakaszazon)");
    // A structure's manhole, when it has one, is a manhole of its section.
    if (table.name == QLatin1String("halozatakna"))
        sql += QStringLiteral(" OR (t.aknaazon IS NOT NULL AND (typeof(t.aknaazon)<>'integer' OR NOT EXISTS (SELECT 1 "
                              "FROM akna a WHERE a.azon=t.aknaazon AND a.szakaszazon=t.szakaszazon)))");
    if (queryNumber(sql) > 0) refuse(Format(GetResString(BulkStrings::serrprojectfileforeign), table.name));
}

} // namespace kelvada
