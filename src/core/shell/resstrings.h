#pragma once
// The string table: every translatable text is an entry with a group, a name and its built-in English
// text. A language file replaces entries by their qualified name "Group.Name"; GetResString gives the
// current text. Entries are declared where they are used, as constexpr ResString values.

#include <QString>

#include <span>

namespace kelvada {

struct ResString {
    const char* group;
    const char* name;
    const char* text;
};

QString GetResString(const ResString& entry);
// Families keyed by a code ("SCapMhSys_" + "80"): the entry's current text, or the default.
QString GetResString(const QString& group, const QString& name, const QString& defaultText);
// Families keyed by a code whose members are all declared ("SCapTypeName_" + type code): the current
// text of the member of that group and name (without regard to case); "" when the family has none.
QString GetFamilyString(std::span<const ResString* const> family, const QString& group, const QString& name);
// Replaces the text of an entry; used by the language loader.
void SetResString(const QString& group, const QString& name, const QString& text);
// Back to the built-in texts.
void ResetResStrings();

// Texts shared by many parts of the program.
namespace AppConsts {
inline constexpr ResString SAppTitle{"AppConsts", "scapapptitle", "Kelvada"};
inline constexpr ResString serrdbquery{"AppConsts", "serrdbquery",
                                       "Database query error.\r\n(SQL=\"%s\")\r\n(Error=\"%s\")"};
inline constexpr ResString serrdbupdate{"AppConsts", "serrdbupdate",
                                        "Database update error.\r\n(SQL=\"%s\")\r\n(Error=\"%s\")"};
inline constexpr ResString sinfdbupdated{"AppConsts", "sinfdbupdated", "Database updated successfully."};
inline constexpr ResString serrfieldnotfilled{"AppConsts", "serrfieldnotfilled", "Field must be filled."};
inline constexpr ResString serrinvalidvalue{"AppConsts", "serrinvalidvalue", "Invalid value."};
inline constexpr ResString serrnotininterval{"AppConsts", "serrnotininterval",
                                             "Invalid value. It must be between %d and %d."};
inline constexpr ResString serrdiranglestep{"AppConsts", "serrinvaliddirangle",
                                            "The value of direction angle must be a multiple of 5."};
inline constexpr ResString serroutofmemory{"AppConsts", "serroutofmemory", "Out of memory"};
inline constexpr ResString serrexecorrupt{"AppConsts", "serrexecorrupt", "The executable file is corrupt."};
inline constexpr ResString serrdbnotfound{"AppConsts", "serrdbnotfound", "Database file not found. (%s)"};
inline constexpr ResString scapmaintenancemode{"AppConsts", "scapmaintenancemode", "Maintenance Mode"};
inline constexpr ResString scapmaintenance{"AppConsts", "scapmt", "Maintenance"};
inline constexpr ResString scapprojects{"AppConsts", "scapprj", "Projects"};
inline constexpr ResString sinfopexecuted{"AppConsts", "sinfopexecuted", "Operation executed successfully."};
inline constexpr ResString serropfailed{"AppConsts", "serropfailed", "Operation failed."};
} // namespace AppConsts

} // namespace kelvada
