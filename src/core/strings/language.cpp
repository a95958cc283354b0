/*
 * Loads language files in three steps: a size-bounded read, INI parsing of the UTF-8 text, then
 * building the captions and resources lists. Each list gets the Common entries appended, then its
 * references expanded and its bars turned into line breaks. The file also lists the usable
 * language files in a folder and moves Resources entries into the string table.
 */
#include "strings/language.h"

#include "shell/boundedfile.h"
#include "shell/inifile.h"
#include "shell/resstrings.h"
#include "strings/stringtable.h"

#include <QDir>

namespace kelvada {

namespace {

TLinkStringList SectionList(const TIniFile& ini, const QString& section, const TLinkStringList& common)
{
    TLinkStringList list;
    for (const TIniFile::Entry& entry : ini.entries(section))
        list.add(entry.name, entry.value.trimmed());
    // Common goes after the section's own entries, so a section entry of the same name is found
    // first, and section values can reference Common names.
    list.append(common);
    // Expansion runs before bar conversion, so bars inside included text are converted too.
    list.expandReferences();
    list.convertBars();
    return list;
}

} // namespace

QString GetLanguageFile(const QString& name)
{
    return QString::fromLatin1(kLanguagesFolder) + QLatin1Char('/') + name + QStringLiteral(".lng");
}

bool ReadLanguageFile(const QString& fileName, TLanguageFile& language)
{
    const BoundedFile file = ReadBoundedFile(fileName, kMaxLanguageFileSize);
    if (!file.read()) return false;
    TIniFile ini;
    // A line that is not an entry is skipped; the good entries of the file still apply.
    ini.parse(QString::fromUtf8(file.bytes));
    TLinkStringList common;
    // Common is collected once and appended to both lists.
    for (const TIniFile::Entry& entry : ini.entries(QStringLiteral("Common")))
        common.add(entry.name, entry.value.trimmed());
    language.captions = SectionList(ini, QStringLiteral("Captions"), common);
    language.resources = SectionList(ini, QStringLiteral("Resources"), common);
    return true;
}

QStringList AvailableLanguages(const QString& folder)
{
    const QDir dir(folder);
    QStringList names;
    for (const QString& file : dir.entryList({QStringLiteral("*.lng")}, QDir::Files | QDir::System, QDir::Name))
        if (IsBoundedRegularFile(dir.filePath(file), kMaxLanguageFileSize)) names << file.chopped(4);
    // QDir::Name without IgnoreCase orders by case, so the names are sorted again.
    names.sort(Qt::CaseInsensitive);
    return names;
}

void ApplyResourceStrings(TLinkStringList& resources)
{
    for (const ResString& entry : StringTable()) {
        const QString name = QString::fromLatin1(entry.group) + QLatin1Char('.') + QString::fromLatin1(entry.name);
        const int index = resources.indexOf(name);
        // Table entries with no matching "Group.Name" in the list keep their text.
        if (index < 0) continue;
        SetResString(QString::fromLatin1(entry.group), QString::fromLatin1(entry.name), resources.at(index).value);
        // Removing the used entry leaves only names the table does not know, plus any later
        // duplicates.
        resources.removeAt(index);
    }
}

} // namespace kelvada
