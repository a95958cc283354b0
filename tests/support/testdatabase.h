#pragma once
// Temporary databases for tests: the schema plus a catalogue (the delivered one or a fixture), in a
// file that is removed with the object, or, while a suite runs on the server (engines.h), in a
// database of the test cluster that is dropped with the object.

#include "db/access.h"

#include <QString>
#include <QTemporaryDir>

namespace kelvada::test {

class TestDatabase {
public:
    // The schema and the delivered catalogue.
    TestDatabase();
    // The schema plus the given SQL files (absolute, or relative to the fixtures folder).
    explicit TestDatabase(const QStringList& scripts);
    // A copy of another test database's file as it is (no transaction of its own may be open): far
    // quicker than building one, for tables of cases that each need a database of the same content.
    struct CopyOf {
        const TestDatabase& original;
    };
    explicit TestDatabase(CopyOf copy);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // The file, or the server database's connection URI.
    const QString& fileName() const { return fileName_; }
    Datasets& datasets() { return datasets_; }
    Dataset& dsCom() { return datasets_.dsCom; }
    // Runs SQL directly; fails the test on an error.
    void exec(const QString& sql);
    // First column of the first row as text ("" when no row).
    QString value(const QString& sql);
    int count(const QString& sql) { return value(sql).toInt(); }
    // A folder that lives as long as the database, for further files.
    QString dir() const { return dir_.path(); }

private:
    void build(const QStringList& scripts);
    void buildOnServer(const QStringList& scripts);
    void disconnect();
    QTemporaryDir dir_;
    QString fileName_;
    Datasets datasets_;
};

QString FixturePath(const QString& name);

} // namespace kelvada::test
