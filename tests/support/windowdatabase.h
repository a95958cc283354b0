#pragma once
// The database the main window opens from its working folder, on the current engine (engines.h): on
// the file engine "pelkom.sdb" in that folder; on the server a database of the test cluster, named in
// the folder's "settings.cfg" as the window reads it at its start. A file is copied into the server
// once per cluster (a template) and then only cloned, so a case on the server costs about what the
// file's copy does.

#include <QString>

namespace kelvada::test {

class WindowDatabase {
public:
    // A copy of the delivered database.
    explicit WindowDatabase(const QString& folder);
    // A copy of another database: a file, or on the server a database of the cluster that nobody is
    // connected to (a TestDatabase's, see TestDatabase::CopyOf).
    WindowDatabase(const QString& folder, const QString& source);
    ~WindowDatabase();
    WindowDatabase(const WindowDatabase&) = delete;
    WindowDatabase& operator=(const WindowDatabase&) = delete;

    // What a second connection opens: the file's path or the server database's URI.
    const QString& name() const { return name_; }
    // Runs the statements of a case's setup on a connection of its own. Keys given in them count as
    // SQLite's AUTOINCREMENT counts them: on the server, whose identity columns take a given key
    // without counting it, the counters are then moved above the largest key.
    void setUp(const QStringList& statements) const;
    // The whole content: the file's bytes, or on the server every row of every table in a fixed order;
    // to prove that an operation changed nothing.
    QByteArray content() const;
    // Whether a window's connection (its database name) opened this database and not some other.
    bool openedAs(const QString& windowDatabaseName) const;

private:
    void placeOnServer(const QString& folder, const QString& source);
    QString name_;
};

// The server database made from a file of the SQLite engine (its rows and keys as they are), built
// once per cluster and file name (so only for a file that stays as it is, such as the delivered
// database); a template to clone, never to connect to.
QString ServerTemplateOfFile(const QString& file);

} // namespace kelvada::test
