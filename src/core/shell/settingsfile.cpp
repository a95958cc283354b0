/*
 * Reads and writes the "Settings" section through TIniFile, turning its load status into
 * ConfigStatus for reading and into the rule for writing: files that loading refuses are never
 * written, and damaged files are rewritten only by SaveConfig. Every function loads the file anew,
 * so no state is kept between calls.
 */
#include "shell/settingsfile.h"

#include "shell/inifile.h"
#include "shell/textformat.h"

#include <QDir>

namespace kelvada {

namespace {

const QString kSection = QStringLiteral("Settings");

void ReadSwitch(const TIniFile& ini, const QString& key, bool& setting)
{
    bool ok = false;
    // Surrounding blanks are ignored: " 2 " gives 2 and turns the setting on, while "yes" or an
    // empty value fails to parse and the setting keeps its current value.
    const int value = ini.value(kSection, key).trimmed().toInt(&ok);
    if (ok) setting = value != 0;
}

QString SwitchText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

ConfigStatus ReadConfig(const QString& fileName, TAppSettings& settings, QString& language)
{
    TIniFile ini;
    // Every load status returns early except Read, so `settings` and `language` are touched only
    // for a file that read cleanly.
    switch (ini.load(fileName, kMaxSettingsFileSize)) {
    case TIniFile::Status::Missing:
        return ConfigStatus::Missing;
    case TIniFile::Status::Damaged:
        return ConfigStatus::Damaged;
    case TIniFile::Status::Refused:
        return ConfigStatus::Refused;
    case TIniFile::Status::Read:
        break;
    }
    ReadSwitch(ini, QStringLiteral("ConfirmSave"), settings.ConfirmSave);
    ReadSwitch(ini, QStringLiteral("ShowSKKTotal"), settings.ShowSKKTotal);
    // The language is only trimmed; whether such a language file exists is not checked here.
    language = ini.value(kSection, QStringLiteral("Language")).trimmed();
    return ConfigStatus::Read;
}

namespace {

TWriteResult RefusedFile(const QString& fileName)
{
    // With the 64 KB bound the reason reads "Not a regular file of at most 64 KB".
    const QString reason = QStringLiteral("Not a regular file of at most %1 KB").arg(kMaxSettingsFileSize / 1024);
    // The message fills the template with the path in the platform's separators and the same
    // reason text.
    return {reason, Format(GetResString(AppConsts::serrfilenotwritten), QDir::toNativeSeparators(fileName), reason)};
}

} // namespace

QString ReadConfigEntry(const QString& fileName, const QString& key)
{
    TIniFile ini;
    // Any status but Read gives an empty text, the same as a key that is absent from a file that
    // did read.
    if (ini.load(fileName, kMaxSettingsFileSize) != TIniFile::Status::Read) return {};
    return ini.value(kSection, key);
}

TWriteResult SaveConfigEntry(const QString& fileName, const QString& key, const QString& value)
{
    TIniFile ini;
    switch (ini.load(fileName, kMaxSettingsFileSize)) {
    case TIniFile::Status::Refused:
        return RefusedFile(fileName);
    case TIniFile::Status::Damaged:
        // A damaged file gives an empty result and is not written, so the user's damaged file
        // stays until SaveConfig replaces it.
        return {};
    case TIniFile::Status::Missing:
    case TIniFile::Status::Read:
        break;
    }
    // A missing file falls through here, so saving creates it with this single entry.
    ini.setValue(kSection, key, value);
    return ini.save(fileName);
}

TWriteResult SaveConfig(const QString& fileName, const TAppSettings& settings)
{
    TIniFile ini;
    // A damaged file loads as empty: it is replaced by the three keys. What reading refuses is not ours
    // to replace.
    if (ini.load(fileName, kMaxSettingsFileSize) == TIniFile::Status::Refused) return RefusedFile(fileName);
    ini.setValue(kSection, QStringLiteral("ConfirmSave"), SwitchText(settings.ConfirmSave));
    ini.setValue(kSection, QStringLiteral("ShowSKKTotal"), SwitchText(settings.ShowSKKTotal));
    // The language is stored exactly as it appears in the settings, with no trimming.
    ini.setValue(kSection, QStringLiteral("Language"), settings.Language);
    return ini.save(fileName);
}

} // namespace kelvada
