#pragma once
// Language files ("Languages/<name>.lng", INI text): "Common" holds texts other entries include by
// reference, "Captions" the captions of windows, controls and menu items (fSettings.bOK,
// fMain.mMain.miLogin), "Resources" replacement texts of the string table (appconsts.serrdbquery).
// The core reads a file into its caption list and applies its resources to the string table; the
// windows apply the captions (ui/common/languagetexts).

#include "strings/linkstringlist.h"

#include <QString>
#include <QStringList>

namespace kelvada {

inline constexpr char kLanguagesFolder[] = "Languages";
// A full translation takes some 60 KB; the bound is far above any real one and keeps a stray huge or
// endless file out.
inline constexpr qint64 kMaxLanguageFileSize = 4 * 1024 * 1024;

// "Languages/" + name + ".lng".
QString GetLanguageFile(const QString& name);

struct TLanguageFile {
    TLinkStringList captions;  // "Captions" and "Common", expanded, "|" as line breaks
    TLinkStringList resources; // "Resources" and "Common", expanded, "|" as line breaks
};

// Reads a language file; false when it does not exist or is no regular file of at most
// kMaxLanguageFileSize (nothing is read).
bool ReadLanguageFile(const QString& fileName, TLanguageFile& language);

// The names (without ".lng") of the language files in the folder that ReadLanguageFile would take,
// sorted without regard to case.
QStringList AvailableLanguages(const QString& folder);

// Takes every "Group.Entry" of the list as the new text of that string table entry and removes the
// entries used. Entries that name nothing of the string table are left in the list and ignored.
void ApplyResourceStrings(TLinkStringList& resources);

} // namespace kelvada
