/*
 * Keeps one process-wide table of replacement texts keyed by the lower-cased "group.name", falling
 * back to each entry's built-in text when no replacement is stored. SetResString and
 * ResetResStrings are the only writers, and each one also bumps a generation counter that callers
 * can compare to learn whether any text may have changed. Both tables live in function-local
 * statics, which makes them exist on first use.
 */
#include "shell/resstrings.h"

#include "shell/resstringsgeneration.h"

#include <QHash>

namespace kelvada {

namespace {

QHash<QString, QString>& overrides()
{
    static QHash<QString, QString> table;
    return table;
}

quint64& generation()
{
    static quint64 number = 0;
    return number;
}

// For example "AppConsts" and "SCapAppTitle" give "appconsts.scapapptitle", so lookups and
// replacements match regardless of case.
QString qualified(const QString& group, const QString& name)
{
    // Names are compared without regard to case.
    return (group + QLatin1Char('.') + name).toLower();
}

} // namespace

QString GetResString(const ResString& entry)
{
    // Group and name are taken as Latin-1 and the built-in text as UTF-8.
    return GetResString(QString::fromLatin1(entry.group), QString::fromLatin1(entry.name),
                        QString::fromUtf8(entry.text));
}

QString GetResString(const QString& group, const QString& name, const QString& defaultText)
{
    // QHash::value returns `defaultText` when no replacement is stored under the key.
    return overrides().value(qualified(group, name), defaultText);
}

QString GetFamilyString(std::span<const ResString* const> family, const QString& group, const QString& name)
{
    // Linear scan with the first match winning; a name outside the family gives an empty string
    // even when the global table has it.
    for (const ResString* entry : family)
        if (group.compare(QLatin1String(entry->group), Qt::CaseInsensitive) == 0 &&
            name.compare(QLatin1String(entry->name), Qt::CaseInsensitive) == 0)
            return GetResString(*entry);
    return {};
}

void SetResString(const QString& group, const QString& name, const QString& text)
{
    overrides().insert(qualified(group, name), text);
    // The counter rises on every call, even when the new text equals the old one.
    ++generation();
}

void ResetResStrings()
{
    overrides().clear();
    // Also bumped when the table was already empty, so any reset invalidates what callers cached.
    ++generation();
}

quint64 ResStringsGeneration()
{
    return generation();
}

} // namespace kelvada
