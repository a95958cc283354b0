#pragma once
// A login role of the test cluster that must give its password (scram-sha-256 on the cluster's Unix
// socket, while every other role is trusted), for the suites of the password a user types. libpq
// finds no password of its own for it: PGPASSFILE names a file that does not exist unless a suite
// writes one.

#include <QString>

namespace kelvada::test {

struct PasswordUser {
    QString name;
    QString password;
};

// The role, made and admitted once per test process.
const PasswordUser& ClusterPasswordUser();
// Lets the role read and write every table of a database of the cluster.
void GrantTablesTo(const QString& databaseUri, const QString& role);
// Runs one statement as the cluster's superuser on a database of the cluster (URI), or fails the test run.
void ClusterStatement(const QString& databaseUri, const QString& sql);

} // namespace kelvada::test
