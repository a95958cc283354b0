/*
 * Gives the window tests a database to open: a copy of the delivered file (or of another source)
 * in the test's folder, or, when OnServer(), a cluster database copied from a template plus a
 * settings file in the folder that points at it. ServerTemplateOfFile converts a file into a
 * template once per process and cluster, via CopyDatabase. setUp() runs a test's statements,
 * content() dumps the stored data for comparisons and openedAs() checks which database the window
 * chose.
 */
#include "windowdatabase.h"

#include "db/access.h"
#include "db/copydatabase.h"
#include "db/dataset.h"
#include "engines.h"
#include "servercluster.h"
#include "shell/databasesetting.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>

namespace kelvada::test {

namespace {

const QString kWindowFile = QStringLiteral("pelkom.sdb");
const QString kSettingsFile = QStringLiteral("settings.cfg");

} // namespace

QString ServerTemplateOfFile(const QString& file)
{
    // Per-process cache of file to template name; the cluster itself also keeps the template
    // between processes.
    static QHash<QString, QString> templates;
    const auto found = templates.constFind(file);
    if (found != templates.constEnd()) return *found;
    const QString name =
        ServerCluster::instance().templateDatabase(QStringLiteral("file:") + file, [&file](const QString& uri) {
            Dataset from;
            from.setDatabaseName(file);
            Dataset to;
            to.setDatabaseName(uri);
            try {
                CopyDatabase(from, to);
            } catch (const EDatabase& error) {
                qFatal("%s: %s", qPrintable(file), qPrintable(error.errorText()));
            } catch (const ECopyRefused& refused) {
                qFatal("%s: %s", qPrintable(file), qPrintable(refused.message()));
            }
        });
    return *templates.insert(file, name);
}

WindowDatabase::WindowDatabase(const QString& folder) : WindowDatabase(folder, QStringLiteral(KELVADA_DELIVERED_DB)) {}

WindowDatabase::WindowDatabase(const QString& folder, const QString& source)
{
    if (OnServer()) {
        placeOnServer(folder, source);
        return;
    }
    name_ = QDir(folder).filePath(kWindowFile);
    // QFile::copy does not overwrite an existing file, so a database left by an earlier case is
    // removed first.
    QFile::remove(name_);
    if (!QFile::copy(source, name_)) qFatal("cannot copy %s", qPrintable(source));
    QFile::setPermissions(name_, QFile::ReadOwner | QFile::WriteOwner);
}

void WindowDatabase::placeOnServer(const QString& folder, const QString& source)
{
    ServerCluster& cluster = ServerCluster::instance();
    // A source that is already a server URI is used as the template directly; anything else is
    // taken to be a file and converted first.
    name_ = cluster.createDatabase(source.startsWith(QLatin1String("postgresql://")) ? DatabaseOfUri(source)
                                                                                     : ServerTemplateOfFile(source));
    // The setting carries the cluster's socket folder, the new database's name and the user
    // "kelvada", the cluster's superuser.
    const TDatabaseSetting setting{true, cluster.socketDir(), {}, DatabaseOfUri(name_), QStringLiteral("kelvada"), {}};
    if (!SaveDatabaseSetting(QDir(folder).filePath(kSettingsFile), setting).ok())
        qFatal("cannot write the settings in %s", qPrintable(folder));
}

namespace {

// Every identity key's counter at least at its table's largest key.
constexpr char kCountersAboveGivenKeys[] =
    "DO $kelvada$ DECLARE t text; BEGIN\n"
    "  FOR t IN SELECT table_name FROM information_schema.columns WHERE table_schema = current_schema()\n"
    "      AND column_name = 'azon' AND is_identity = 'YES' LOOP\n"
    "    EXECUTE format('SELECT setval(pg_get_serial_sequence(%1$L, ''azon''), max(azon)) FROM %1$I HAVING max(azon) > "
    "'\n"
    "                   'coalesce((SELECT last_value FROM pg_sequences WHERE schemaname || ''.'' || sequencename = '\n"
    "                   'pg_get_serial_sequence(%1$L, ''azon'')), 0)', t);\n"
    "  END LOOP;\n"
    "END $kelvada$";

} // namespace

void WindowDatabase::setUp(const QStringList& statements) const
{
    Dataset ds;
    ds.setDatabaseName(name_);
    for (const QString& statement : statements) {
        ds.execSQL(statement);
        // Statements may insert rows with explicit azon keys; after each one, every identity
        // counter is raised to its table's largest key, so a later generated key does not collide.
        // With azon 7 inserted and a counter at 3, setval sets it to 7 and the next key is 8; a
        // counter already above is left alone.
        if (OnServer()) ds.execSQL(QString::fromLatin1(kCountersAboveGivenKeys));
    }
}

QByteArray WindowDatabase::content() const
{
    if (!OnServer()) {
        QFile file(name_);
        if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(name_));
        return file.readAll();
    }
    Dataset ds;
    ds.setDatabaseName(name_);
    QByteArray rows;
    for (const QString& table : DatabaseTables(ds)) {
        QStringList names;
        GetTableColumns(ds, table, names);
        const auto columns = static_cast<int>(names.size());
        QStringList order;
        // Ordering by every column position, "1,2,...,n", gives a fixed row order however the
        // table's key is defined.
        for (int k = 1; k <= columns; ++k)
            order << QString::number(k);
        RunQuery(ds, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, order.join(QLatin1Char(','))));
        rows += table.toUtf8() + '\n';
        for (; !ds.eof(); ds.next()) {
            for (int k = 0; k < ds.fieldCount(); ++k)
                rows += ds.field(k).asString().toUtf8() + '|';
            rows += '\n';
        }
        ds.close();
    }
    return rows;
}

bool WindowDatabase::openedAs(const QString& windowDatabaseName) const
{
    // The file engine is compared by bare file name, which is what the window is expected to
    // report.
    if (!OnServer()) return windowDatabaseName == kWindowFile;
    // Only the database names are compared, so differences in a URI's query part do not matter.
    return windowDatabaseName.startsWith(QLatin1String("postgresql:")) &&
           DatabaseOfUri(windowDatabaseName) == DatabaseOfUri(name_);
}

WindowDatabase::~WindowDatabase()
{
    DropDatabase(name_);
}

} // namespace kelvada::test
