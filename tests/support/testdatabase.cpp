#include "testdatabase.h"

#include <QFile>
#include <QTest>

namespace kelvada::test {

QString FixturePath(const QString& name)
{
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

TestDatabase::TestDatabase(CopyOf copy)
{
    fileName_ = dir_.path() + QStringLiteral("/pelkom.sdb");
    if (!QFile::copy(copy.original.fileName(), fileName_))
        qFatal("cannot copy %s", qPrintable(copy.original.fileName()));
    QFile::setPermissions(fileName_, QFile::ReadOwner | QFile::WriteOwner);
    datasets_.setDatabaseFile(fileName_);
}

void TestDatabase::build(const QStringList& scripts)
{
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
        const QString result = ds.eof() ? QString() : ds.field(0).asString();
        ds.close();
        return result;
    } catch (const EDatabase& error) {
        QTest::qFail(qPrintable(error.errorText() + QStringLiteral(" in ") + sql), __FILE__, __LINE__);
        return {};
    }
}

} // namespace kelvada::test
