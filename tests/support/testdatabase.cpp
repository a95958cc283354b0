/*
 * Builds the temporary databases of the tests, on files in a temporary folder or, when OnServer(),
 * as databases of the test cluster. build() always runs the schema first and then the given
 * scripts in their order; on the server the same list is turned once into a cluster template by
 * ServerTemplate and each TestDatabase becomes a fresh copy of it. A CopyOf copies another
 * TestDatabase's file, or uses its server database as the template. exec() and value() use
 * separate datasets, dsCom and dsCom2, and report SQL errors as test failures.
 */
#include "testdatabase.h"

#include "db/pgdialect.h"
#include "engines.h"
#include "servercluster.h"

#include <QHash>

#include <QFile>
#include <QTest>

namespace kelvada::test {

QString FixturePath(const QString& name)
{
    // An absolute path is used as given; "x.sql" becomes the fixtures folder followed by "/x.sql".
    if (name.startsWith(QLatin1Char('/'))) return name;
    return QStringLiteral(KELVADA_TEST_DATA) + QLatin1Char('/') + name;
}

TestDatabase::TestDatabase()
{
    build({QStringLiteral(KELVADA_CATALOGUE_SQL)});
}

TestDatabase::TestDatabase(const QStringList& scripts)
{
    build(scripts);
}

namespace {

QString ReadScript(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// The server's schema and scripts are run once per list of scripts and cluster, into a database that
// is then only copied (the server copies a database without connections as files).
QString ServerTemplate(const QStringList& paths)
{
    // Caches per process on top of the cluster's own template lookup, so repeated builds skip the
    // lock and the existence query.
    static QHash<QString, QString> templates;
    const QString key = paths.join(QLatin1Char('\n'));
    const auto found = templates.constFind(key);
    if (found != templates.constEnd()) return *found;
    const QString name = ServerCluster::instance().templateDatabase(key, [&paths](const QString& uri) {
        Dataset builder;
        builder.setDatabaseName(uri);
        for (const QString& path : paths) {
            const QString text = ReadScript(path);
            try {
                // Only the schema script is passed through PostgresSchema; the catalogue and
                // fixture scripts are run as written.
                builder.execSQL(path == QStringLiteral(KELVADA_SCHEMA_SQL) ? PostgresSchema(text) : text);
            } catch (const EDatabase& error) {
                qFatal("%s: %s", qPrintable(path), qPrintable(error.errorText()));
            }
        }
    });
    return *templates.insert(key, name);
}

} // namespace

TestDatabase::~TestDatabase()
{
    // A file database needs no cleanup here: it lies in dir_, which is removed along with the
    // object.
    if (!IsServerDatabaseName(fileName_)) return;
    // Disconnects this object's own datasets before the database is dropped.
    disconnect();
    DropDatabase(fileName_);
}

void TestDatabase::disconnect()
{
    for (Dataset* ds : {&datasets_.dsCom, &datasets_.dsQry, &datasets_.dsCom2, &datasets_.dsCom3, &datasets_.dsExt})
        ds->disconnect();
}

void TestDatabase::buildOnServer(const QStringList& paths)
{
    fileName_ = ServerCluster::instance().createDatabase(ServerTemplate(paths));
    datasets_.setDatabaseFile(fileName_);
}

TestDatabase::TestDatabase(CopyOf copy)
{
    if (IsServerDatabaseName(copy.original.fileName())) {
        // The server copies only a database nobody is connected to; the original reconnects on use.
        const_cast<TestDatabase&>(copy.original).disconnect();
        fileName_ = ServerCluster::instance().createDatabase(DatabaseOfUri(copy.original.fileName()));
        datasets_.setDatabaseFile(fileName_);
        return;
    }
    fileName_ = dir_.path() + QStringLiteral("/pelkom.sdb");
    if (!QFile::copy(copy.original.fileName(), fileName_))
        qFatal("cannot copy %s", qPrintable(copy.original.fileName()));
    // Owner read and write are set, so the copy can be written to whatever the original's
    // permissions were.
    QFile::setPermissions(fileName_, QFile::ReadOwner | QFile::WriteOwner);
    datasets_.setDatabaseFile(fileName_);
}

void TestDatabase::build(const QStringList& scripts)
{
    if (OnServer()) {
        QStringList paths{QStringLiteral(KELVADA_SCHEMA_SQL)};
        for (const QString& script : scripts)
            paths << FixturePath(script);
        // The catalogue of the default constructor goes through FixturePath too; an absolute path
        // passes unchanged.
        return buildOnServer(paths);
    }
    fileName_ = dir_.path() + QStringLiteral("/pelkom.sdb");
    Dataset builder;
    builder.setDatabaseName(fileName_);
    QStringList all{QStringLiteral(KELVADA_SCHEMA_SQL)};
    for (const QString& script : scripts)
        all << FixturePath(script);
    for (const QString& path : all) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
        try {
            builder.execSQL(QString::fromUtf8(file.readAll()));
        } catch (const EDatabase& error) {
            qFatal("%s: %s", qPrintable(path), qPrintable(error.errorText()));
        }
    }
    datasets_.setDatabaseFile(fileName_);
}

void TestDatabase::exec(const QString& sql)
{
    try {
        datasets_.dsCom.execSQL(sql);
    } catch (const EDatabase& error) {
        QTest::qFail(qPrintable(error.errorText() + QStringLiteral(" in ") + sql), __FILE__, __LINE__);
    }
}

QString TestDatabase::value(const QString& sql)
{
    Dataset& ds = datasets_.dsCom2;
    try {
        RunQuery(ds, sql);
        // A query returning no row gives an empty string, so count() returns 0 for it.
        const QString result = ds.eof() ? QString() : ds.field(0).asString();
        ds.close();
        return result;
    } catch (const EDatabase& error) {
        // After a reported failure the result is empty, so count() returns 0.
        QTest::qFail(qPrintable(error.errorText() + QStringLiteral(" in ") + sql), __FILE__, __LINE__);
        return {};
    }
}

} // namespace kelvada::test
