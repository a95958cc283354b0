// Language files (".lng", INI text) as the program loads them at start and from the settings: read
// with their references expanded, their resources applied to the string table, and every entry of
// the table formatted afterwards with arguments as its users format it, so a translated text with
// stray or missing "%s"/"%d" placeholders can only give a wrong text, never a crash.

#include "fuzzsupport.h"

#include "shell/resstrings.h"
#include "shell/textformat.h"
#include "strings/language.h"
#include "strings/stringtable.h"

#include <QFile>

#include <cstdlib>

using namespace kelvada;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::InitFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = fuzz::WorkDir() + QStringLiteral("/input.lng");
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
            std::abort();
    }
    ResetResStrings();
    TLanguageFile language;
    // The file exists: only its size may refuse it.
    if (!ReadLanguageFile(file, language)) {
        if (static_cast<qint64>(size) <= kMaxLanguageFileSize) std::abort();
        return 0;
    }
    ApplyResourceStrings(language.resources);
    qsizetype total = 0;
    for (const ResString& entry : StringTable()) {
        const QString text = GetResString(entry);
        total += Format(text, QStringLiteral("a"), 12, QStringLiteral("b"), -3).size();
        total += Format(text).size();
    }
    ResetResStrings();
    return total < 0 ? 1 : 0;
}
