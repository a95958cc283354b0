#pragma once
// The settings file "settings.cfg": the section "Settings" with "ConfirmSave", "ShowSKKTotal" (whole
// numbers, 0 off, any other on, written as 1 or 0) and "Language" (the name of a language file). A
// damaged file is reported and left alone: the defaults are used and the file is rewritten only when
// the user saves the settings. Something that is no regular file of at most kMaxSettingsFileSize
// (a FIFO, a link to a device, a folder, a huge file) is not read at all and never replaced.

#include "shell/appsettings.h"
#include "shell/resstrings.h"
#include "shell/wholefile.h"

#include <QString>

namespace kelvada {

inline constexpr char kSettingsFile[] = "settings.cfg";
// Three keys take a few dozen bytes; the bound leaves room for the user's own notes.
inline constexpr qint64 kMaxSettingsFileSize = 64 * 1024;

enum class ConfigStatus { Missing, Read, Damaged, Refused };

// Reads the two switches into `settings` (a value that is not a whole number keeps the setting) and
// gives the language name as stored. A missing, damaged or refused file changes nothing.
ConfigStatus ReadConfig(const QString& fileName, TAppSettings& settings, QString& language);

// Writes the three keys into the section "Settings", keeping the other content of a readable file.
// The file is replaced whole or not at all; a failure gives the system's reason. A file that reading
// refuses (no regular file of bounded size) is not replaced either.
TWriteResult SaveConfig(const QString& fileName, const TAppSettings& settings);

// A further entry of the section "Settings" that a feature keeps for itself (the connector map of the
// pipe network import): read from a file that reads (empty otherwise), and written keeping the rest
// of the file. A damaged file is left as it is until the user saves the settings, and nothing is
// written then (a success); a refused file is never replaced.
QString ReadConfigEntry(const QString& fileName, const QString& key);
TWriteResult SaveConfigEntry(const QString& fileName, const QString& key, const QString& value);

namespace AppConsts {
inline constexpr ResString serrsettingsdamaged{
    "AppConsts", "serrsettingsdamaged",
    "The settings file \"%s\" is damaged or cannot be read.\r\nThe default settings are used; the file is "
    "replaced when you save the settings."};
inline constexpr ResString serrsettingsrefused{
    "AppConsts", "serrsettingsrefused",
    "The settings file \"%s\" is not a regular file of at most %d KB.\r\nThe default settings are used; the "
    "file is left as it is."};
inline constexpr ResString serrsettingsnotsaved{"AppConsts", "serrsettingsnotsaved",
                                                "The settings could not be saved to the file \"%s\"."};
} // namespace AppConsts

} // namespace kelvada
