/*
 * Implements the database helpers: every query goes through RunQuery, which closes a Dataset,
 * gives it new SQL and opens it again. One-value queries catch EDatabase, close the dataset and
 * show the query box themselves, while commands, transaction statements and GetTableColumns let
 * EDatabase reach the caller. Transaction begins in its constructor and rolls back in its
 * destructor unless commit has succeeded. The error texts come from sorting an EDatabase's error
 * text into busy, unreachable or not permitted, with the generic message holding SQL and error as
 * the last case.
 */
#include "db/access.h"

#include "db/pgconnection.h"
#include "db/pgdialect.h"
#include "db/sqltext.h"
#include "shell/prompter.h"
#include "shell/resstrings.h"

#include <sqlite3.h>

namespace kelvada {

void Datasets::setDatabaseFile(const QString& fileName)
{
    // dsExt is left out and keeps whatever database it was given.
    for (Dataset* ds : {&dsCom, &dsQry, &dsCom2, &dsCom3})
        ds->setDatabaseName(fileName);
}

void RunQuery(Dataset& ds, const QString& sql)
{
    // Closing first lets a dataset still open from an earlier query take the new statement.
    ds.close();
    ds.setSQL(sql);
    ds.open();
}

namespace {

template <typename Read> bool QueryOneValue(Dataset& ds, const QString& sql, Prompter& prompter, Read read)
{
    try {
        RunQuery(ds, sql);
        // Only field 0 of the row the opened dataset stands on is read; any further columns or
        // rows are ignored.
        read(ds.field(0));
        ds.close();
        return true;
    } catch (const EDatabase& error) {
        ds.close();
        ShowQueryError(prompter, error);
        return false;
    }
}

} // namespace

bool QueryInteger(Dataset& ds, const QString& sql, int& value, Prompter& prompter)
{
    return QueryOneValue(ds, sql, prompter, [&](const Field& f) { value = f.asInteger(); });
}

bool QueryFloat(Dataset& ds, const QString& sql, double& value, Prompter& prompter)
{
    return QueryOneValue(ds, sql, prompter, [&](const Field& f) { value = f.asFloat(); });
}

bool QueryString(Dataset& ds, const QString& sql, QString& value, Prompter& prompter)
{
    // Cleared first so that a failed query leaves an empty string rather than an earlier value;
    // QueryInteger and QueryFloat leave their value untouched on failure.
    value.clear();
    return QueryOneValue(ds, sql, prompter, [&](const Field& f) { value = f.asString(); });
}

void ExecCommand(Dataset& ds, const QString& sql)
{
    ds.execSQL(sql);
}

void BeginTransaction(Dataset& ds, TransactionLock lock)
{
    ExecCommand(ds, lock == TransactionLock::Immediate ? QStringLiteral("BEGIN IMMEDIATE TRANSACTION")
                                                       : QStringLiteral("BEGIN TRANSACTION"));
}

void CommitTransaction(Dataset& ds)
{
    ExecCommand(ds, QStringLiteral("COMMIT"));
}

void RollbackTransaction(Dataset& ds)
{
    ExecCommand(ds, QStringLiteral("ROLLBACK"));
}

void AttachDatabase(Dataset& ds, const QString& fileName, const QString& alias)
{
    // The alias goes in as SqlRaw, unquoted, so callers pass a plain identifier.
    ExecCommand(ds, FormatSQL(QStringLiteral("ATTACH DATABASE '%s' AS %s"), fileName, SqlRaw{alias}));
}

void DetachDatabase(Dataset& ds, const QString& alias)
{
    ExecCommand(ds, FormatSQL(QStringLiteral("DETACH DATABASE %s"), SqlRaw{alias}));
}

int LastInsertID(Dataset& ds)
{
    // Keeps the low 32 bits of the 64-bit row id: 0x100000005 gives 5, while 0x80000000 reads as
    // negative and gives 0.
    const auto low = static_cast<qint32>(static_cast<quint32>(ds.lastInsertRowId() & 0xffffffffLL));
    return low < 0 ? 0 : (low & 0x7fffffff);
}

void GetTableColumns(Dataset& ds, const QString& table, QStringList& columns)
{
    columns.clear();
    try {
        // LIMIT 1 keeps the query cheap, since only the column names are wanted.
        RunQuery(ds, FormatSQL(QStringLiteral("SELECT * FROM %s LIMIT 1"), SqlRaw{table}));
        for (int i = 0; i < ds.fieldCount(); ++i)
            columns << ds.fieldName(i).toLower();
        // SQLite's rowid is no column of the table; the server's stand-in for it is.
        if (ds.isServer() && HasRowIdColumn(table)) columns.removeAll(QStringLiteral("rowid"));
        ds.close();
    } catch (...) {
        // Closed on the failure path too, then the same exception goes on to the caller.
        ds.close();
        throw;
    }
}

Transaction::Transaction(Dataset& ds, TransactionLock lock) : ds_(ds)
{
    BeginTransaction(ds_, lock);
}

Transaction::~Transaction()
{
    // After a successful commit there is nothing to undo.
    if (!active_) return;
    try {
        // A rollback error is swallowed because the destructor may run while another exception is
        // unwinding the stack.
        RollbackTransaction(ds_);
    } catch (const EDatabase&) {
        // The failure that ended the transaction is the one reported.
    }
}

void Transaction::commit()
{
    CommitTransaction(ds_);
    // Cleared only after COMMIT succeeds, so a commit that throws still gets rolled back by the
    // destructor.
    active_ = false;
}

bool IsBusyError(const EDatabase& error)
{
    // A SQLite failure is recognised by its text starting with the SQLITE_BUSY code name and " -
    // "; a server failure by the state taken from the text.
    return error.errorText().startsWith(ResultCodeName(SQLITE_BUSY) + QStringLiteral(" - ")) ||
           IsServerBusyState(ServerErrorState(error.errorText()));
}

bool IsUnreachableError(const EDatabase& error)
{
    return IsServerConnectionState(ServerErrorState(error.errorText()));
}

bool IsNotPermittedError(const EDatabase& error)
{
    // 42501 is PostgreSQL's SQLSTATE for insufficient privilege.
    return ServerErrorState(error.errorText()) == QLatin1String("42501");
}

QString QueryErrorText(const EDatabase& error)
{
    // The checks run in this order, so a busy error wins over the others; only the generic text
    // shows the SQL and the error.
    if (IsBusyError(error)) return GetResString(AppConsts::serrdbbusyquery);
    if (IsUnreachableError(error)) return GetResString(AppConsts::serrdbunreachablequery);
    if (IsNotPermittedError(error)) return GetResString(AppConsts::serrdbnotpermittedquery);
    return Format(GetResString(AppConsts::serrdbquery), error.sql(), error.errorText());
}

QString UpdateErrorText(const EDatabase& error)
{
    // Same order as QueryErrorText, with the texts that say nothing was written.
    if (IsBusyError(error)) return GetResString(AppConsts::serrdbbusyupdate);
    if (IsUnreachableError(error)) return GetResString(AppConsts::serrdbunreachableupdate);
    if (IsNotPermittedError(error)) return GetResString(AppConsts::serrdbnotpermitted);
    return Format(GetResString(AppConsts::serrdbupdate), error.sql(), error.errorText());
}

void ShowQueryError(Prompter& prompter, const EDatabase& error)
{
    prompter.error(QueryErrorText(error));
}

void ShowUpdateError(Prompter& prompter, const EDatabase& error)
{
    prompter.error(UpdateErrorText(error));
}

} // namespace kelvada
