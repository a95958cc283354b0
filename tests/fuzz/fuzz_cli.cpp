// The command line of kelvada-cli, run in-process: the input is the argument list, one argument a
// line. The commands work on a fresh copy of the delivered database holding the seed corpus's project
// (project 1, manholes from 1), next to a level table, a project file and pipe network files, in a private working
// directory; inputs naming absolute paths or parent folders are skipped, so no run reaches outside it. Every run must
// end with an exit code (0, 1 or 2) and a message for a refusal.

#include "fuzzsupport.h"

#include "cli/dispatcher.h"

#include "projects/projectfile.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdlib>

using namespace kelvada;

namespace {
QString g_template;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::InitFuzzing(argc, argv);
    const QString seeds = QStringLiteral(KELVADA_SOURCE_DIR "/tests/fuzz/corpus/");
    const QString database = fuzz::FreshDatabase();
    {
        Datasets datasets;
        datasets.setDatabaseFile(database);
        fuzz::QuietPrompter prompter;
        SilentProgress progress;
        if (!ImportProject(datasets, seeds + QStringLiteral("projectfile/alpha.xdb"), 86, prompter, progress))
            std::abort();
    }
    const QString dir = fuzz::WorkDir() + QLatin1Char('/');
    g_template = dir + QStringLiteral("template.sdb");
    if (!QFile::rename(database, g_template)) std::abort();
    if (!QFile::copy(seeds + QStringLiteral("projectfile/alpha.xdb"), dir + QStringLiteral("p.xdb")) ||
        !QFile::copy(seeds + QStringLiteral("levels/header-comma.csv"), dir + QStringLiteral("levels.csv")) ||
        !QFile::copy(seeds + QStringLiteral("network/exporter-a.xml"), dir + QStringLiteral("network.xml")) ||
        !QFile::copy(seeds + QStringLiteral("network/survey.csv"), dir + QStringLiteral("survey.csv")) ||
        !QFile::copy(seeds + QStringLiteral("network/connector-map.csv"), dir + QStringLiteral("map.csv")))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList args = text.split(QLatin1Char('\n'));
    if (args.size() > 64) return 0;
    for (const QString& arg : args)
        if (arg.contains(QLatin1Char('/')) || arg.contains(QLatin1String(".."))) return -1;
    // The drawings of render and elevation have targets of their own (fuzz_tabledef); a picture of
    // the largest size takes longer than an input may.
    const QString command = args.value(0);
    if (command == QLatin1String("render") || command == QLatin1String("elevation")) return -1;
    fuzz::FreshDatabase(g_template);
    const fuzz::WorkDirScope inWorkDir;
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    const int code = RunCommandLine(args, out, err);
    if (code < 0 || code > 2) std::abort();
    return 0;
}
