#pragma once
// The operations every part of the program uses to read and write the database, and the two
// standard failure boxes. Conventions: a list query walks RunQuery's rows and closes the dataset;
// a one-value query reports its own failure; commands raise EDatabase, which the caller shows with
// ShowUpdateError (after rolling back its transaction).

#include "db/dataset.h"
#include "shell/resstrings.h"

#include <QStringList>

namespace kelvada {

class Prompter;

// The named datasets of the main window; each has its own connection.
struct Datasets {
    Dataset dsCom{QStringLiteral("dsCom")};
    Dataset dsQry{QStringLiteral("dsQry")};
    Dataset dsCom2{QStringLiteral("dsCom2")};
    Dataset dsCom3{QStringLiteral("dsCom3")};
    Dataset dsExt{QStringLiteral("dsExt")};
    // Sets the main database file on every dataset but dsExt.
    void setDatabaseFile(const QString& fileName);
};

void RunQuery(Dataset& ds, const QString& sql);

// A list query: runs the statement, calls readRow(ds) for each row and closes the dataset. On a
// failure the dataset is closed, the query box is shown and the result is false; rows read so far
// stay read.
template <typename ReadRow> bool ForEachRow(Dataset& ds, const QString& sql, Prompter& prompter, ReadRow readRow);
bool QueryInteger(Dataset& ds, const QString& sql, int& value, Prompter& prompter);
bool QueryFloat(Dataset& ds, const QString& sql, double& value, Prompter& prompter);
bool QueryString(Dataset& ds, const QString& sql, QString& value, Prompter& prompter);
void ExecCommand(Dataset& ds, const QString& sql);
// When a transaction takes the database's write lock. A transaction that writes into the program's
// database takes it as it begins, waiting there for another program's lock (Immediate): one that
// has read first and asks for the lock at its first write is refused at once, because SQLite will not
// wait where two readers could deadlock. A transaction that only reads from the database it has
// attached and writes into a file of its own (an export) must not lock that database (Deferred); the
// lock is then taken on each file as it is first written.
enum class TransactionLock { Immediate, Deferred };
void BeginTransaction(Dataset& ds, TransactionLock lock = TransactionLock::Immediate);
void CommitTransaction(Dataset& ds);
void RollbackTransaction(Dataset& ds);
void AttachDatabase(Dataset& ds, const QString& fileName, const QString& alias);
void DetachDatabase(Dataset& ds, const QString& alias);
int LastInsertID(Dataset& ds);
void GetTableColumns(Dataset& ds, const QString& table, QStringList& columns);

// Rolls back unless committed: for code paths that may throw between begin and commit.
class Transaction {
public:
    explicit Transaction(Dataset& ds, TransactionLock lock = TransactionLock::Immediate);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Dataset& ds_;
    bool active_ = true;
};

namespace AppConsts {
inline constexpr ResString serrdbbusyupdate{
    "AppConsts", "serrdbbusyupdate",
    "Another program is changing the database at the moment, so nothing was written.\r\nWhat you entered "
    "is kept: try again when the other program has finished."};
inline constexpr ResString serrdbbusyquery{
    "AppConsts", "serrdbbusyquery",
    "Another program is changing the database at the moment, so it cannot be read.\r\nTry again when the "
    "other program has finished."};
inline constexpr ResString serrdbunreachableupdate{
    "AppConsts", "serrdbunreachableupdate",
    "The database server cannot be reached, so nothing was written.\r\nWhat you entered is kept: try again when "
    "the server can be reached."};
inline constexpr ResString serrdbunreachablequery{
    "AppConsts", "serrdbunreachablequery",
    "The database server cannot be reached, so the database cannot be read.\r\nTry again when the server can be "
    "reached."};
inline constexpr ResString serrdbnotpermitted{
    "AppConsts", "serrdbnotpermitted",
    "The database server does not let your database user make this change, so nothing was written.\r\nThe "
    "catalogue and the list prices are changed by a maintainer of the price list only."};
inline constexpr ResString serrdbnotpermittedquery{
    "AppConsts", "serrdbnotpermittedquery",
    "The database server does not let your database user read the database.\r\nAsk the server's administrator "
    "for the role \"kelvada_user\"."};
} // namespace AppConsts

// Whether the statement gave up waiting for another program's lock (SQLITE_BUSY, or the server's lock
// timeout, serialisation failure or deadlock).
bool IsBusyError(const EDatabase& error);
// Whether the server could not be reached or went away; a transaction it held was rolled back by the
// server, and the next statement connects again.
bool IsUnreachableError(const EDatabase& error);
// Whether the server refused the statement for want of a right on a table (the catalogue of a team's
// server is written by its maintainers only).
bool IsNotPermittedError(const EDatabase& error);

// The standard boxes: "Database query error." and "Database update error." with SQL and error. A
// statement that gave up waiting for another program's lock, or found the server gone, is told in
// words instead: the user can do nothing with the statement, but needs to know that the input is
// kept and when to try again. So is a change the server refused because the user is no maintainer.
void ShowQueryError(Prompter& prompter, const EDatabase& error);
void ShowUpdateError(Prompter& prompter, const EDatabase& error);
QString QueryErrorText(const EDatabase& error);
QString UpdateErrorText(const EDatabase& error);

template <typename ReadRow> bool ForEachRow(Dataset& ds, const QString& sql, Prompter& prompter, ReadRow readRow)
{
    try {
        RunQuery(ds, sql);
        for (; !ds.eof(); ds.next())
            readRow(ds);
        ds.close();
        return true;
    } catch (const EDatabase& error) {
        ds.close();
        ShowQueryError(prompter, error);
        return false;
    }
}

} // namespace kelvada
