#pragma once
// A throwaway PostgreSQL cluster for the suites that run on the server engine: initdb in a temporary
// folder, a server that listens on a Unix socket in that folder only (no TCP), started once per
// test process on first use and stopped when the process ends (or, should the process die, by the
// kernel's parent-death signal). As root the cluster belongs to the unprivileged user "nobody", since
// the server refuses to run as root. A machine without PostgreSQL fails the suite.
// Under ctest the suites share one cluster that a fixture starts (tests/testcluster.sh): its socket
// folder is in KELVADA_TEST_CLUSTER, and each process names its databases after its own id, so
// suites run side by side never meet in a database.

#include <QString>

#include <functional>

namespace kelvada::test {

class ServerCluster {
public:
    // The cluster of this process, started on first use.
    static ServerCluster& instance();
    ~ServerCluster();
    ServerCluster(const ServerCluster&) = delete;
    ServerCluster& operator=(const ServerCluster&) = delete;

    // The connection URI of a database of the cluster.
    QString uri(const QString& database) const;
    // A new empty database (or a copy of an existing one, which must have no connections); its URI.
    QString createDatabase(const QString& templateDatabase = {});
    void dropDatabase(const QString& database);
    // The name of the template database for a key, built by `build` (given the new database's URI)
    // once per cluster: under a lock, so that of suites sharing the cluster one builds and the
    // others wait for it. The template has no connection left when this returns.
    QString templateDatabase(const QString& key, const std::function<void(const QString& uri)>& build);
    // Stops the server (the tests of a server that goes away) and starts it again: only on a cluster of
    // the process's own.
    void stop();
    void start();
    const QString& socketDir() const { return dir_; }

private:
    ServerCluster();
    void initialise();
    void maintenance(const QString& sql);
    bool databaseExists(const QString& database);
    void failOnShared(const char* what) const;
    QString log() const;
    QString readLog() const;

    QString dir_;
    QString bin_;
    qint64 pid_ = 0;
    int counter_ = 0;
    // The fixture's cluster, which this process neither starts nor stops.
    bool shared_ = false;
};

// The name of a database's URI (its path without the slash).
QString DatabaseOfUri(const QString& uri);

} // namespace kelvada::test
