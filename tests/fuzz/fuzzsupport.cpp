#include "fuzzsupport.h"

#include "shell/resources.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace kelvada::fuzz {

namespace {
QTemporaryDir* g_dir = nullptr;
} // namespace

void InitFuzzing(int* argc, char*** argv)
{
    if (g_dir) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Both live as long as the process: libFuzzer ends it with exit(), and an application destroyed
    // by the exit handlers after Qt's own globals crashes.
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    Q_UNUSED(app);
    InitResources();
    g_dir = new QTemporaryDir();
    if (!g_dir->isValid()) std::abort();
    std::atexit([] { QDir(g_dir->path()).removeRecursively(); });
}

QString WorkDir()
{
    return g_dir->path();
}

WorkDirScope::WorkDirScope() : previous_(QDir::currentPath())
{
    if (!QDir::setCurrent(WorkDir())) std::abort();
}

WorkDirScope::~WorkDirScope()
{
    QDir::setCurrent(previous_);
}

QString FreshDatabase(const QString& templateFile)
{
    const QString name = WorkDir() + QStringLiteral("/pelkom.sdb");
    QFile::remove(name);
    QFile::remove(name + QStringLiteral("-journal"));
    if (!QFile::copy(templateFile, name)) std::abort();
    QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner);
    return name;
}

} // namespace kelvada::fuzz
