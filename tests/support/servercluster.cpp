/*
 * Runs a private PostgreSQL cluster for one test process, or joins the one named by
 * KELVADA_TEST_CLUSTER. The constructor creates a temporary folder, runs initdb through Spawn and
 * starts the server, then waits until PQping answers on the folder's socket. Databases are made by
 * issuing CREATE DATABASE over a fresh libpq connection to "postgres" (maintenance), named after
 * this process's id plus a counter, optionally copied from a template. templateDatabase() builds
 * each template once per cluster under a file lock shared by every process, and in-process callers
 * cache the names it returns. On a shared cluster this process never starts, stops or removes the
 * server.
 */
#include "servercluster.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <libpq-fe.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kelvada::test {

namespace {

constexpr char kSuperUser[] = "kelvada";

// The newest server of Debian's packages (/usr/lib/postgresql/<version>/bin).
QString ServerBinDir()
{
    const QDir root(QStringLiteral("/usr/lib/postgresql"));
    int newest = -1;
    QString found;
    for (const QString& version : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString bin = root.filePath(version + QStringLiteral("/bin"));
        if (!QFileInfo::exists(bin + QStringLiteral("/postgres")) ||
            !QFileInfo::exists(bin + QStringLiteral("/initdb")))
            continue;
        // A folder name that is not a number reads as 0, so numbered versions win over it; for
        // "15" and "16" the "16" folder is chosen.
        if (version.toInt() > newest) {
            newest = version.toInt();
            found = bin;
        }
    }
    if (found.isEmpty())
        qFatal("PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/postgres): install the package postgresql; "
               "./test does");
    return found;
}

// The server refuses to run as root: as root the cluster is run by "nobody".
const passwd* ClusterOwner()
{
    if (::geteuid() != 0) return nullptr;
    const passwd* owner = ::getpwnam("nobody");
    if (!owner) qFatal("no user 'nobody' to run the test cluster as");
    return owner;
}

// Starts a program as the cluster's owner; it receives SIGQUIT (immediate shutdown) should this
// process die first.
pid_t Spawn(const QString& program, const QStringList& arguments, const QString& log)
{
    const QByteArray logPath = log.toLocal8Bit();
    // The argument vectors are built before fork, so the child does nothing but system calls up to
    // execv.
    std::vector<QByteArray> args{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        args.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const passwd* owner = ClusterOwner();
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) qFatal("fork failed");
    if (pid == 0) {
        // Group before user: once the user is dropped the process may no longer change its group.
        // Exit code 126 marks this failure.
        if (owner && (::setgid(owner->pw_gid) != 0 || ::setuid(owner->pw_uid) != 0)) ::_exit(126);
        ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
        // The parent may have died before prctl took effect; the signal would then never come, so
        // the child gives up with code 125.
        if (::getppid() != parent) ::_exit(125);
        // The programs' chatter goes to a log in the cluster's folder, read when they fail.
        const int out = ::open(logPath.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        // If the log cannot be opened the program keeps this process's own output streams.
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::close(out);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

int WaitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program ended by a signal yields -1, which no caller takes for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ConnectionCloser {
    void operator()(PGconn* conn) const { PQfinish(conn); }
};
struct ResultClearer {
    void operator()(PGresult* result) const { PQclear(result); }
};

// Holds an exclusive lock on a file for its lifetime.
class FileLock {
public:
    explicit FileLock(const QString& path) : fd_(::open(path.toLocal8Bit().constData(), O_RDWR | O_CREAT, 0600))
    {
        if (fd_ < 0) qFatal("cannot open the lock %s", qPrintable(path));
        // flock blocks until every other process holding the lock has released it; closing the
        // descriptor in the destructor releases it.
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) qFatal("cannot lock %s", qPrintable(path));
        }
    }
    ~FileLock() { ::close(fd_); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

} // namespace

ServerCluster& ServerCluster::instance()
{
    // Built on first use and destroyed at normal process exit, which is when the owned cluster is
    // stopped and its folder removed.
    static ServerCluster cluster;
    return cluster;
}

ServerCluster::ServerCluster()
{
    const QString shared = qEnvironmentVariable("KELVADA_TEST_CLUSTER");
    if (!shared.isEmpty()) {
        dir_ = shared;
        shared_ = true;
        // On a shared cluster bin_ stays empty and pid_ stays 0; the cluster only has to answer
        // already.
        if (PQping(uri(QStringLiteral("postgres")).toUtf8().constData()) != PQPING_OK)
            qFatal("the shared test cluster in %s (KELVADA_TEST_CLUSTER) does not answer", qPrintable(dir_));
        return;
    }
    bin_ = ServerBinDir();
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/kelvada-pg-XXXXXX";
    if (!::mkdtemp(pattern.data())) qFatal("cannot make the cluster's folder");
    dir_ = QString::fromLocal8Bit(pattern);
    if (const passwd* owner = ClusterOwner()) {
        // The server running as "nobody" must own its folder to create data, the socket and the
        // log in it.
        if (::chown(pattern.constData(), owner->pw_uid, owner->pw_gid) != 0) qFatal("cannot give the folder to nobody");
    }
    initialise();
    start();
}

ServerCluster::~ServerCluster()
{
    if (shared_) return;
    stop();
    QDir(dir_).removeRecursively();
}

void ServerCluster::initialise()
{
    const pid_t pid =
        Spawn(bin_ + QStringLiteral("/initdb"),
              {QStringLiteral("-D"), dir_ + QStringLiteral("/data"), QStringLiteral("-A"), QStringLiteral("trust"),
               QStringLiteral("-U"), QString::fromLatin1(kSuperUser), QStringLiteral("-E"), QStringLiteral("UTF8"),
               QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")},
              log());
    // initdb's output goes to the log, quoted in the fatal message.
    if (WaitFor(pid) != 0) qFatal("initdb failed: %s", qPrintable(readLog()));
}

void ServerCluster::failOnShared(const char* what) const
{
    if (shared_)
        qFatal("a suite that %s the server needs a cluster of its own: run it without KELVADA_TEST_CLUSTER", what);
}

void ServerCluster::start()
{
    failOnShared("starts");
    // Starting twice is harmless: a running server is kept.
    if (pid_ != 0) return;
    // Only the socket in the private folder; durability is not what the tests measure.
    pid_ =
        Spawn(bin_ + QStringLiteral("/postgres"),
              {QStringLiteral("-D"), dir_ + QStringLiteral("/data"), QStringLiteral("-k"), dir_, QStringLiteral("-c"),
               QStringLiteral("listen_addresses="), QStringLiteral("-c"), QStringLiteral("fsync=off"),
               QStringLiteral("-c"), QStringLiteral("synchronous_commit=off"), QStringLiteral("-c"),
               QStringLiteral("full_page_writes=off"), QStringLiteral("-c"), QStringLiteral("logging_collector=off"),
               QStringLiteral("-c"), QStringLiteral("log_min_messages=panic")},
              log());
    const QByteArray maintenanceUri = uri(QStringLiteral("postgres")).toUtf8();
    // 600 attempts of 100 ms give the server a minute to accept connections.
    for (int attempt = 0; attempt < 600; ++attempt) {
        if (PQping(maintenanceUri.constData()) == PQPING_OK) return;
        int status = 0;
        // A server that exits while starting is reaped here instead of being pinged for the rest
        // of the minute.
        if (::waitpid(static_cast<pid_t>(pid_), &status, WNOHANG) == static_cast<pid_t>(pid_)) {
            pid_ = 0;
            qFatal("the test cluster's server ended at its start: %s", qPrintable(readLog()));
        }
        QThread::msleep(100);
    }
    qFatal("the test cluster's server did not start within a minute");
}

void ServerCluster::stop()
{
    failOnShared("stops");
    if (pid_ == 0) return;
    const auto pid = static_cast<pid_t>(pid_);
    // Cleared first, so a repeated stop() or a dropDatabase() during shutdown treats the server as
    // gone.
    pid_ = 0;
    ::kill(pid, SIGINT); // fast shutdown: clients are disconnected, transactions rolled back
    // 300 attempts of 100 ms: after thirty seconds the server is killed outright and reaped.
    for (int attempt = 0; attempt < 300; ++attempt) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return;
        QThread::msleep(100);
    }
    ::kill(pid, SIGKILL);
    WaitFor(pid);
}

QString ServerCluster::log() const
{
    return dir_ + QStringLiteral("/cluster.log");
}

QString ServerCluster::readLog() const
{
    QFile file(log());
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

QString ServerCluster::uri(const QString& database) const
{
    // libpq takes a host that is an absolute folder as the folder of a Unix socket; the folder is
    // percent-encoded so that characters such as "/" survive inside the query.
    return QStringLiteral("postgresql:///%1?host=%2&user=%3")
        .arg(database, QString::fromLatin1(QUrl::toPercentEncoding(dir_)), QString::fromLatin1(kSuperUser));
}

void ServerCluster::maintenance(const QString& sql)
{
    const std::unique_ptr<PGconn, ConnectionCloser> conn(PQconnectdb(uri(QStringLiteral("postgres")).toUtf8()));
    // Every failure here is fatal, since no test can run on a cluster that refuses maintenance.
    if (PQstatus(conn.get()) != CONNECTION_OK) qFatal("test cluster: %s", PQerrorMessage(conn.get()));
    const std::unique_ptr<PGresult, ResultClearer> result(PQexec(conn.get(), sql.toUtf8().constData()));
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        qFatal("test cluster: %s: %s", qPrintable(sql), PQresultErrorMessage(result.get()));
}

bool ServerCluster::databaseExists(const QString& database)
{
    const std::unique_ptr<PGconn, ConnectionCloser> conn(PQconnectdb(uri(QStringLiteral("postgres")).toUtf8()));
    if (PQstatus(conn.get()) != CONNECTION_OK) qFatal("test cluster: %s", PQerrorMessage(conn.get()));
    const QByteArray name = database.toUtf8();
    const char* params[] = {name.constData()};
    // The name is passed as a parameter, not spliced into the SQL.
    const std::unique_ptr<PGresult, ResultClearer> result(PQexecParams(
        conn.get(), "SELECT 1 FROM pg_database WHERE datname = $1", 1, nullptr, params, nullptr, nullptr, 0));
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) qFatal("test cluster: %s", PQresultErrorMessage(result.get()));
    return PQntuples(result.get()) > 0;
}

QString ServerCluster::templateDatabase(const QString& key, const std::function<void(const QString& uri)>& build)
{
    // The first 16 hex digits of the key's SHA-1 keep the name short and the same in every
    // process, so processes sharing the cluster find each other's templates.
    const QString name =
        QStringLiteral("kelvada_template_") +
        QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    // The lock lies beside the socket, where every process of the cluster's user may write.
    const FileLock lock(dir_ + QStringLiteral("/kelvada-templates.lock"));
    // Checked under the lock: a process that waited for another's build finds the finished
    // template and returns at once.
    if (databaseExists(name)) return name;
    // Built under a name of its own and renamed when whole, so that a suite dying on the way leaves
    // no half template for the others.
    const QString uriBuilding = createDatabase();
    build(uriBuilding);
    // `name` contains only letters, digits and underscores, so it needs no quoting in the SQL.
    maintenance(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(DatabaseOfUri(uriBuilding), name));
    return name;
}

QString ServerCluster::createDatabase(const QString& templateDatabase)
{
    // For process 4711 the third database is "kelvada_4711_3"; the pid keeps processes sharing a
    // cluster apart.
    const QString name = QStringLiteral("kelvada_%1_%2").arg(::getpid()).arg(++counter_);
    maintenance(templateDatabase.isEmpty()
                    ? QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name)
                    : QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, templateDatabase));
    return uri(name);
}

void ServerCluster::dropDatabase(const QString& database)
{
    // An owned server that is stopped cannot take the command, and maintenance() would end the
    // process.
    if (!shared_ && pid_ == 0) return;
    // FORCE ends any sessions still connected, which would otherwise block the drop.
    maintenance(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
}

QString DatabaseOfUri(const QString& uri)
{
    const QUrl url(uri);
    return url.path().mid(1);
}

} // namespace kelvada::test
