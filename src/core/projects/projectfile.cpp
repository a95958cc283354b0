#include "projects/projectfile.h"

#include "db/sqltext.h"
#include "documents/outputfile.h"
#include "projects/bulkstrings.h"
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

// Refuses a file: the reason is shown on the update error box with the statement that found it.
struct FileRefused {
    QString sql;
    QString reason;
};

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

QString QuoteIdentifier(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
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
    const auto t = defaults.find(table);
    if (t == defaults.end()) return std::nullopt;
    const auto c = t->second.find(column);
    if (c == t->second.end()) return std::nullopt;
    return c->second;
}

struct ImportTable {
    QString name;
    QStringList programColumns;
    QStringList fileColumns;
};

class Importer {
public:
    Importer(Datasets& datasets, Prompter& prompter) : ds_(datasets), prompter_(prompter) {}

    void checkFileStructure();
    int readVersion();
    void readColumns();
    void readOffsets();
    QString readLadder();
    QString insertStatement(const ImportTable& table, int version, const QString& ladder) const;
    int newProjectID() const;

    std::vector<ImportTable> tables;

private:
    QString sourceExpression(const QString& table, const QString& column) const;

    Datasets& ds_;
    Prompter& prompter_;
    std::map<QString, qint64> offsets_;
    qint64 firstProjectID_ = 0;
};

void Importer::checkFileStructure()
{
    Dataset& file = ds_.dsExt;
    const QString others =
        QStringLiteral("SELECT type, name FROM sqlite_master WHERE LOWER(type) IN ('view','trigger')");
    RunQuery(file, others);
    if (!file.eof()) {
        const QString reason = QStringLiteral("the project file holds the %1 \"%2\"")
                                   .arg(file.field(0).asString(), file.field(1).asString());
        file.close();
        throw FileRefused{others, reason};
    }
    file.close();
    QStringList names = ProjectFileTables();
    names.prepend(QStringLiteral("szotar"));
    for (const QString& table : names) {
        const QString sql = FormatSQL(QStringLiteral("SELECT type FROM sqlite_master WHERE LOWER(name)='%s'"), table);
        RunQuery(file, sql);
        const int count = file.recordCount();
        const QString type = file.field(0).asString();
        file.close();
        if (count == 0) throw FileRefused{sql, QStringLiteral("the project file has no table \"%1\"").arg(table)};
        if (count != 1 || type.toLower() != QLatin1String("table"))
            throw FileRefused{sql, QStringLiteral("\"%1\" of the project file is not a plain table").arg(table)};
    }
}

int Importer::readVersion()
{
    QString text;
    if (!QueryString(ds_.dsExt, QStringLiteral("SELECT ertek FROM szotar WHERE kulcs='verzio'"), text, prompter_))
        throw Stopped{};
    bool ok = false;
    const int version = text.trimmed().toInt(&ok);
    if (!ok)
        throw FileRefused{QStringLiteral("SELECT ertek FROM szotar WHERE kulcs='verzio'"),
                          QStringLiteral("the project file has no valid version entry")};
    return version;
}

void Importer::readColumns()
{
    tables.clear();
    for (const QString& name : ProjectFileTables()) {
        ImportTable table{name, {}, {}};
        GetTableColumns(ds_.dsCom, name, table.programColumns);
        GetTableColumns(ds_.dsExt, name, table.fileColumns);
        tables.push_back(table);
    }
}

void Importer::readOffsets()
{
    for (const ImportTable& table : tables) {
        if (!table.fileColumns.contains(QLatin1String("azon"))) continue;
        int next = 1;
        // A table without a sequence entry has had no row yet: its ids start at 1.
        const QString nextSQL =
            FormatSQL(QStringLiteral("SELECT seq+1 FROM sqlite_sequence WHERE LOWER(name)='%s'"), table.name);
        RunQuery(ds_.dsCom, nextSQL);
        if (!ds_.dsCom.eof() && !ds_.dsCom.field(0).isNull()) next = ds_.dsCom.field(0).asInteger();
        ds_.dsCom.close();
        RunQuery(ds_.dsExt, FormatSQL(QStringLiteral("SELECT MIN(azon) FROM %s"), SqlRaw{table.name}));
        const qint64 first = ds_.dsExt.field(0).asInt64();
        ds_.dsExt.close();
        offsets_[table.name] = next - first;
        if (table.name == QLatin1String("projekt")) firstProjectID_ = first;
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

int Importer::newProjectID() const
{
    const auto offset = offsets_.find(QStringLiteral("projekt"));
    return offset == offsets_.end() ? 0 : static_cast<int>(firstProjectID_ + offset->second);
}

// A column of the file as the program names it; id columns are shifted by their table's offset.
QString Importer::sourceExpression(const QString& table, const QString& column) const
{
    const QString quoted = QuoteIdentifier(column);
    for (const ImportTable& owner : tables) {
        if (!owner.programColumns.contains(QLatin1String("azon"))) continue;
        const bool own = owner.name == table && column == QLatin1String("azon");
        if (!own && column != owner.name + QStringLiteral("azon")) continue;
        const auto offset = offsets_.find(owner.name);
        if (offset == offsets_.end())
            throw FileRefused{
                FormatSQL(QStringLiteral("SELECT * FROM %s LIMIT 1"), SqlRaw{owner.name}),
                QStringLiteral("the table \"%1\" of the project file has no column \"azon\"").arg(owner.name)};
        return quoted + QStringLiteral("+(%1)").arg(offset->second);
    }
    return quoted;
}

QString Importer::insertStatement(const ImportTable& table, int version, const QString& ladder) const
{
    QStringList targets, sources;
    if (IsOldLayout(table.name, version)) {
        // Every column of the program's table, completed where the older layout lacked it.
        for (const QString& column : table.fileColumns)
            if (!table.programColumns.contains(column))
                throw FileRefused{
                    FormatSQL(QStringLiteral("SELECT * FROM %s LIMIT 1"), SqlRaw{table.name}),
                    QStringLiteral("the table \"%1\" of the project file has an unknown column").arg(table.name)};
        for (const QString& column : table.programColumns) {
            targets << column;
            if (table.fileColumns.contains(column)) {
                sources << sourceExpression(table.name, column);
                continue;
            }
            const std::optional<QString> value = OldLayoutDefault(table.name, column, ladder);
            if (!value)
                throw FileRefused{FormatSQL(QStringLiteral("SELECT * FROM %s LIMIT 1"), SqlRaw{table.name}),
                                  QStringLiteral("the table \"%1\" of the project file lacks the column \"%2\"")
                                      .arg(table.name, column)};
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
    return FormatSQL(QStringLiteral("INSERT INTO main.%s \r\n(%s) \r\nSELECT %s \r\nFROM db.%s"), SqlRaw{table.name},
                     SqlRaw{targets.join(QStringLiteral(", "))}, SqlRaw{sources.join(QStringLiteral(", "))},
                     SqlRaw{table.name});
}

// Untrusted schema off on a connection for the time of an import, then as it was.
class TrustedSchemaOff {
public:
    explicit TrustedSchemaOff(Dataset& ds) : ds_(ds)
    {
        RunQuery(ds_, QStringLiteral("PRAGMA trusted_schema"));
        before_ = ds_.field(0).asInteger();
        ds_.close();
        ExecCommand(ds_, QStringLiteral("PRAGMA trusted_schema=OFF"));
    }
    ~TrustedSchemaOff()
    {
        try {
            ExecCommand(ds_, FormatSQL(QStringLiteral("PRAGMA trusted_schema=%d"), before_));
        } catch (const EDatabase&) {
        }
    }
    TrustedSchemaOff(const TrustedSchemaOff&) = delete;
    TrustedSchemaOff& operator=(const TrustedSchemaOff&) = delete;

private:
    Dataset& ds_;
    int before_ = 1;
};

// The file attached to a connection for the time of a copy.
class Attached {
public:
    Attached(Dataset& ds, const QString& fileName) : ds_(ds) { AttachDatabase(ds_, fileName, DbAlias); }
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
    FileConnection(Dataset& dataset, const QString& fileName) : ds(dataset) { ds.setDatabaseName(fileName); }
    ~FileConnection() { ds.disconnect(); }
};

} // namespace

const QStringList& ProjectFileTables()
{
    static const QStringList tables{QStringLiteral("projekt"), QStringLiteral("szakasz"), QStringLiteral("akna"),
                                    QStringLiteral("aknaelem"), QStringLiteral("ar")};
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
        Attached attached(out, datasets.dsCom.databaseName());
        ProgressScope scope(progress);
        Transaction transaction(out, TransactionLock::Deferred);
        try {
            ExecCommand(out, TableDefinition(datasets.dsCom, QStringLiteral("szotar")));
            for (const QString& table : ProjectFileTables())
                ExecCommand(out, TableDefinition(datasets.dsCom, table));
        } catch (const EDatabase& error) {
            ShowQueryError(prompter, error);
            throw Stopped{};
        }
        ExecCommand(out, FormatSQL(QStringLiteral("INSERT INTO szotar VALUES ('verzio', '%s')"), buildNo));
        const int total = static_cast<int>(ProjectFileTables().size());
        for (int k = 0; k < total; ++k) {
            const QString& table = ProjectFileTables()[k];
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
    if (!QFileInfo(fileName).isFile()) {
        prompter.error(Format(GetResString(BulkStrings::serrfilenotexists), fileName));
        return false;
    }
    Importer importer(datasets, prompter);
    int projectID = 0;
    try {
        FileConnection file(datasets.dsExt, fileName);
        // The file is only read, and nothing its schema names may run with the program's trust.
        ExecCommand(datasets.dsExt, QStringLiteral("PRAGMA trusted_schema=OFF"));
        ExecCommand(datasets.dsExt, QStringLiteral("PRAGMA query_only=ON"));
        importer.checkFileStructure();
        const int version = importer.readVersion();
        if (version > buildNo && !prompter.askYesNo(GetResString(BulkStrings::swrnxdbversion), Answer::No))
            return false;
        importer.readColumns();
        importer.readOffsets();
        const QString ladder = importer.readLadder();
        QStringList statements;
        for (const ImportTable& table : importer.tables)
            statements << importer.insertStatement(table, version, ladder);
        datasets.dsExt.disconnect();

        TrustedSchemaOff untrusted(datasets.dsCom);
        Attached attached(datasets.dsCom, fileName);
        ProgressScope scope(progress);
        Transaction transaction(datasets.dsCom);
        for (int k = 0; k < statements.size(); ++k) {
            ExecCommand(datasets.dsCom, statements[k]);
            scope.step(k + 1, static_cast<int>(statements.size()));
        }
        transaction.commit();
        projectID = importer.newProjectID();
    } catch (const FileRefused& refused) {
        ShowUpdateError(prompter, EDatabase(refused.sql, refused.reason));
        FailOperation(prompter);
        return false;
    } catch (const EDatabase& error) {
        datasets.dsCom.close();
        ShowUpdateError(prompter, error);
        FailOperation(prompter);
        return false;
    } catch (const Stopped&) {
        FailOperation(prompter);
        return false;
    }
    if (newProjectID) *newProjectID = projectID;
    prompter.information(GetResString(AppConsts::sinfopexecuted));
    return true;
}

} // namespace kelvada
