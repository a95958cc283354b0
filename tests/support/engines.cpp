/*
 * Keeps which engine the suite targets and runs a test object's cases once per engine.
 * RunOnEachEngine sets the engine before each qExec, so helpers called from a case see it through
 * OnServer and CurrentEngine.
 */
#include "engines.h"

#include "servercluster.h"

#include <QDir>
#include <QFile>

namespace kelvada::test {

namespace {

Engine currentEngine = Engine::File;

} // namespace

Engine CurrentEngine()
{
    return currentEngine;
}

bool OnServer()
{
    return currentEngine == Engine::Server;
}

QString EngineName(Engine engine)
{
    return engine == Engine::File ? QStringLiteral("file") : QStringLiteral("server");
}

QString NewEmptyDatabase(const QString& folder, const QString& fileName)
{
    if (OnServer()) return ServerCluster::instance().createDatabase();
    const QString path = QDir(folder).filePath(fileName);
    // Removing a leftover file from an earlier case makes the returned path a new, empty database.
    QFile::remove(path);
    return path;
}

void DropDatabase(const QString& name)
{
    if (name.startsWith(QLatin1String("postgresql://"))) ServerCluster::instance().dropDatabase(DatabaseOfUri(name));
}

int RunOnEachEngine(QObject& test, int argc, char** argv)
{
    const QString only = qEnvironmentVariable("KELVADA_TEST_ENGINE");
    int failures = 0;
    for (const Engine engine : {Engine::File, Engine::Server}) {
        // With KELVADA_TEST_ENGINE=server the file pass is skipped, so failures counts the server
        // run alone.
        if (!only.isEmpty() && only != EngineName(engine)) continue;
        currentEngine = engine;
        qInfo("Engine: %s", qPrintable(EngineName(engine)));
        failures += QTest::qExec(&test, argc, argv);
    }
    return failures;
}

} // namespace kelvada::test
