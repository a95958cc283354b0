// Project files (".xdb") imported into a fresh copy of the delivered database, as "Import Project..."
// and `kelvada-cli import` read them. A refused file leaves the program database as it was.

#include "fuzzsupport.h"

#include "db/access.h"
#include "projects/projectfile.h"

#include <QFile>

#include <cstdlib>

using namespace kelvada;

namespace {
int ProjectCount(const QString& database)
{
    Dataset ds;
    ds.setDatabaseName(database);
    RunQuery(ds, QStringLiteral("SELECT count(*) FROM projekt"));
    return ds.field(0).asInteger();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::InitFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString database = fuzz::FreshDatabase();
    const QString file = fuzz::WorkDir() + QStringLiteral("/input.xdb");
    QFile::remove(file);
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
            std::abort();
    }
    const int before = ProjectCount(database);
    bool imported = false;
    {
        Datasets datasets;
        datasets.setDatabaseFile(database);
        fuzz::QuietPrompter prompter;
        SilentProgress progress;
        imported = ImportProject(datasets, file, 86, prompter, progress);
    }
    // All or nothing: one more project, or none.
    if (ProjectCount(database) != before + (imported ? 1 : 0)) std::abort();
    return 0;
}
