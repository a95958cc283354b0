/*
 * Builds the libpq connection URI of a server database from the user's settings and logs in once
 * at the start, asking for a password when libpq has none. Passwords the user types are kept in a
 * process-wide map keyed by the exact URI and guarded by a mutex. LogInToServer reads that map
 * before each attempt, stores a newly typed password and drops one the server refused. Each
 * attempt opens its own libpq connection, which is closed when it goes out of scope. The caller
 * gets the outcome and libpq's message, not the connection.
 */
#include "db/serverlogin.h"

#include "db/pgconnection.h"

#include "shell/prompter.h"
#include "shell/textformat.h"

#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QUrl>

#include <libpq-fe.h>

#include <memory>

namespace kelvada {

namespace {

QString Encoded(const QString& part)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

bool IsSocketFolder(const QString& host)
{
    // A host beginning with "/" or "@" is kept out of the URI's authority part; ServerDatabaseUri
    // passes it as the query parameter host instead.
    return host.startsWith(QLatin1Char('/')) || host.startsWith(QLatin1Char('@'));
}

QString UriHost(const QString& host)
{
    if (host.isEmpty() || IsSocketFolder(host)) return {};
    // An IPv6 address; its colons stay, the rest is percent-encoded like any name.
    if (host.contains(QLatin1Char(':'))) {
        // A bracketed address such as "[::1]" loses its brackets before encoding, so they are not
        // encoded and then added again. The second argument of toPercentEncoding leaves the colons
        // as they are.
        const QString address = host.startsWith(QLatin1Char('[')) ? host.mid(1, host.size() - 2) : host;
        return QLatin1Char('[') + QString::fromLatin1(QUrl::toPercentEncoding(address, ":")) + QLatin1Char(']');
    }
    return Encoded(host);
}

struct ConnectionCloser {
    void operator()(PGconn* conn) const { PQfinish(conn); }
};
using Connection = std::unique_ptr<PGconn, ConnectionCloser>;

Connection Connect(const QString& uri, const std::optional<QString>& password)
{
    const QByteArray dbname = uri.toUtf8();
    const QByteArray secret = password ? password->toUtf8() : QByteArray();
    // Without a remembered password, the keyword list ends after dbname, so libpq falls back to
    // its own sources such as ~/.pgpass. The final 1 (expand_dbname) makes libpq read the dbname
    // value as the whole URI.
    const char* const keywords[] = {"dbname", password ? "password" : nullptr, nullptr};
    const char* const values[] = {dbname.constData(), password ? secret.constData() : nullptr, nullptr};
    return Connection(PQconnectdbParams(keywords, values, 1));
}

QMutex& PasswordsLock()
{
    // Function-local statics are built on first use, and C++ makes that thread-safe, so the lock
    // and the map exist before any caller touches them.
    static QMutex lock;
    return lock;
}

QMap<QString, QString>& Passwords()
{
    static QMap<QString, QString> passwords;
    return passwords;
}

} // namespace

QString ServerDatabaseUri(const TDatabaseSetting& setting)
{
    const QString host = setting.host.trimmed();
    const QString port = setting.port.trimmed();
    const QString user = setting.user.trimmed();
    QString uri = QStringLiteral("postgresql://");
    if (!user.isEmpty()) uri += Encoded(user) + QLatin1Char('@');
    uri += UriHost(host);
    if (!port.isEmpty()) uri += QLatin1Char(':') + Encoded(port);
    uri += QLatin1Char('/') + Encoded(setting.database.trimmed());
    QStringList parameters;
    // The socket folder goes here because the authority part takes only a network host.
    if (IsSocketFolder(host)) parameters << QStringLiteral("host=") + Encoded(host);
    parameters << QStringLiteral("sslmode=") + Encoded(EffectiveSSLMode(setting));
    // libpq waits for ever on a host that drops the packets; the start would hang without a word.
    parameters << QStringLiteral("connect_timeout=%1").arg(kServerConnectTimeoutSeconds);
    return uri + QLatin1Char('?') + parameters.join(QLatin1Char('&'));
}

std::optional<QString> RememberedServerPassword(const QString& uri)
{
    const QMutexLocker locker(&PasswordsLock());
    const auto found = Passwords().constFind(uri);
    if (found == Passwords().constEnd()) return std::nullopt;
    return *found;
}

void RememberServerPassword(const QString& uri, const QString& password)
{
    const QMutexLocker locker(&PasswordsLock());
    Passwords().insert(uri, password);
}

void ForgetServerPassword(const QString& uri)
{
    const QMutexLocker locker(&PasswordsLock());
    Passwords().remove(uri);
}

ServerLogin LogInToServer(const QString& uri, Prompter& prompter, QString& reason)
{
    reason.clear();
    // Each round connects with whatever password is remembered for the URI. The loop ends only on
    // success, on a failure that is not about the password, or on a cancelled prompt.
    for (;;) {
        const std::optional<QString> password = RememberedServerPassword(uri);
        const Connection conn = Connect(uri, password);
        // PQconnectdbParams returns null only when it cannot allocate the connection object.
        if (!conn) {
            reason = QStringLiteral("out of memory");
            return ServerLogin::Failed;
        }
        if (PQstatus(conn.get()) == CONNECTION_OK) return ServerLogin::Connected;
        const QString user = QString::fromUtf8(PQuser(conn.get()));
        const QString database = QString::fromUtf8(PQdb(conn.get()));
        const QString failure = ServerMessageLine(PQerrorMessage(conn.get()));
        const bool asksForOne = PQconnectionNeedsPassword(conn.get()) != 0;
        // A failure after the password went to the server: most likely the wrong one (libpq cannot
        // tell it from a later refusal, so libpq's own words go with the message).
        const bool refusedTyped = password && PQconnectionUsedPassword(conn.get()) != 0;
        // The failure is about neither a missing nor a refused password, so asking again would not
        // help and libpq's message is returned.
        if (!asksForOne && !refusedTyped) {
            reason = failure;
            return ServerLogin::Failed;
        }
        if (refusedTyped) {
            // The refused password is removed before the new prompt, so a cancel leaves no wrong
            // password remembered.
            ForgetServerPassword(uri);
            prompter.error(Format(GetResString(AppConsts::serrserverpasswordrefused), user, failure));
        }
        QString typed;
        if (!prompter.inputPassword(GetResString(AppConsts::scapserverpassword),
                                    Format(GetResString(AppConsts::sinpserverpassword), user, database), typed)) {
            reason = GetResString(AppConsts::serrserverpasswordcancelled);
            return ServerLogin::Cancelled;
        }
        // The typed password is kept for the next round and for later connections to the same URI
        // in this run.
        RememberServerPassword(uri, typed);
    }
}

} // namespace kelvada
