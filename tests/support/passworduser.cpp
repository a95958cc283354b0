/*
 * Sets up a cluster role that must log in by password, and runs superuser statements on the test
 * cluster through libpq. On first use, ClusterPasswordUser redirects PGPASSFILE and creates the
 * role. It then puts a scram-sha-256 line for the role at the top of pg_hba.conf, reloads the
 * configuration and waits until a connection as the role is refused for want of a password.
 * Connections and results are held in unique_ptrs whose deleters call PQfinish and PQclear on
 * every exit path.
 */
#include "passworduser.h"

#include "servercluster.h"

#include "db/sqltext.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QUrl>

#include <libpq-fe.h>

#include <memory>

namespace kelvada::test {

namespace {

struct ConnectionCloser {
    void operator()(PGconn* conn) const { PQfinish(conn); }
};
struct ResultClearer {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Connection = std::unique_ptr<PGconn, ConnectionCloser>;

QString UserUri(const QString& user)
{
    // The socket folder and the user go into the query part of the URI, so both are
    // percent-encoded; the role's name holds a space and a colon.
    return QStringLiteral("postgresql:///postgres?host=%1&user=%2")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(ServerCluster::instance().socketDir())),
             QString::fromLatin1(QUrl::toPercentEncoding(user)));
}

// The server reads pg_hba.conf again a moment after it was told to: until then the role still logs
// in without a password.
void WaitUntilPasswordAsked(const QString& user)
{
    const QByteArray uri = UserUri(user).toUtf8();
    // 600 attempts 50 ms apart give the reload about 30 seconds before the test run is aborted.
    for (int attempt = 0; attempt < 600; ++attempt) {
        const Connection conn(PQconnectdb(uri.constData()));
        // Only a failed connection that libpq reports as needing a password proves the new line is
        // in force; a successful login means the trust line still matched.
        if (PQstatus(conn.get()) != CONNECTION_OK && PQconnectionNeedsPassword(conn.get())) return;
        QThread::msleep(50);
    }
    qFatal("the test cluster does not ask the password of %s", qPrintable(user));
}

void AdmitWithPassword(const QString& user)
{
    const QString hba = ServerCluster::instance().socketDir() + QStringLiteral("/data/pg_hba.conf");
    QFile file(hba);
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(hba));
    // The whole file is read first, then rewritten with the new line in front of the old content.
    const QByteArray rest = file.readAll();
    file.close();
    // The first matching line counts: this one before the cluster's "trust" for all.
    const QByteArray line = "local all " + QuoteSQLIdentifier(user).toUtf8() + " scram-sha-256\n";
    // A write shorter than the line plus the old content also counts as a failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(line + rest) != line.size() + rest.size())
        qFatal("cannot write %s", qPrintable(hba));
    file.close();
    ClusterStatement(ServerCluster::instance().uri(QStringLiteral("postgres")),
                     QStringLiteral("SELECT pg_reload_conf()"));
    WaitUntilPasswordAsked(user);
}

} // namespace

void ClusterStatement(const QString& databaseUri, const QString& sql)
{
    const Connection conn(PQconnectdb(databaseUri.toUtf8().constData()));
    // Any connection or statement failure ends the test run; both a command result and a row
    // result count as success.
    if (PQstatus(conn.get()) != CONNECTION_OK) qFatal("test cluster: %s", PQerrorMessage(conn.get()));
    const std::unique_ptr<PGresult, ResultClearer> result(PQexec(conn.get(), sql.toUtf8().constData()));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        qFatal("test cluster: %s: %s", qPrintable(sql), PQresultErrorMessage(result.get()));
}

const PasswordUser& ClusterPasswordUser()
{
    // A function-local static is initialised on the first call only, so the role is created and
    // admitted once per process.
    static const PasswordUser user = [] {
        // Set before any login as the role, so libpq finds no stored password and the caller must
        // supply it.
        qputenv("PGPASSFILE", QFile::encodeName(QDir::tempPath() + QStringLiteral("/kelvada-no-pgpass-here")));
        // The name and password hold spaces, a colon, a quote and characters that are special in
        // URIs, so both must survive SQL and URI quoting.
        PasswordUser made{QStringLiteral("desk user:1"), QStringLiteral("s3cr\u00e9t 'p@ss':/?&%")};
        ClusterStatement(ServerCluster::instance().uri(QStringLiteral("postgres")),
                         FormatSQL(QStringLiteral("CREATE ROLE %s LOGIN PASSWORD '%s'"),
                                   SqlRaw{QuoteSQLIdentifier(made.name)}, made.password));
        AdmitWithPassword(made.name);
        return made;
    }();
    return user;
}

void GrantTablesTo(const QString& databaseUri, const QString& role)
{
    // %1 occurs three times, and arg replaces each occurrence with the quoted role.
    ClusterStatement(databaseUri, QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO %1; "
                                                 "GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO %1; "
                                                 "GRANT ALL ON SCHEMA public TO %1")
                                      .arg(QuoteSQLIdentifier(role)));
}

} // namespace kelvada::test
