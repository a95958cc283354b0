#pragma once
// A throwaway PostgreSQL cluster for the suites that run on the server engine: initdb in a temporary
// folder, a server that listens on a Unix socket in that folder only (no TCP), started once per
// test process on first use and stopped when the process ends (or, should the process die, by the
// kernel's parent-death signal). As root the cluster belongs to the unprivileged user "nobody", since
// the server refuses to run as root. A machine without PostgreSQL fails the suite.

#include <QString>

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
    // Stops the server (the tests of a server that goes away) and starts it again.
    void stop();
    void start();
    const QString& socketDir() const { return dir_; }

private:
    ServerCluster();
    void initialise();
    void maintenance(const QString& sql);
    QString log() const;
    QString readLog() const;

    QString dir_;
    QString bin_;
    qint64 pid_ = 0;
    int counter_ = 0;
};

// The name of a database's URI (its path without the slash).
QString DatabaseOfUri(const QString& uri);

} // namespace kelvada::test
