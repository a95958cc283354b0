// "settings.cfg" as the program reads it at start and writes it from the settings dialog: a damaged
// file is reported and left alone; a readable one, saved back with its values, reads again with the
// same values (the other lines of the file are kept).

#include "fuzzsupport.h"

#include "shell/appsettings.h"
#include "shell/settingsfile.h"

#include <QFile>
#include <QFileInfo>

#include <cstdlib>

using namespace kelvada;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::InitFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = fuzz::WorkDir() + QStringLiteral("/settings.cfg");
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
            std::abort();
    }
    TAppSettings settings;
    QString language;
    if (ReadConfig(file, settings, language) != ConfigStatus::Read) return 0;
    settings.Language = language;
    if (!SaveConfig(file, settings)) std::abort();
    TAppSettings again;
    QString languageAgain;
    const ConfigStatus status = ReadConfig(file, again, languageAgain);
    // The three keys may push a file near the bound over it: then it is refused, never misread.
    if (status == ConfigStatus::Refused && QFileInfo(file).size() > kMaxSettingsFileSize) return 0;
    if (status != ConfigStatus::Read) std::abort();
    if (again.ConfirmSave != settings.ConfirmSave || again.ShowSKKTotal != settings.ShowSKKTotal ||
        languageAgain != language)
        std::abort();
    return 0;
}
