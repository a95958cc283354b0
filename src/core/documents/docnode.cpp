/*
 * Maps a record level to its module-list table and key column, and reads a node's project key and
 * names with a query chosen by its level. Project and Section have their own branches. Manhole and
 * any other enum value fall through to the manhole table, key and query.
 */
#include "documents/docnode.h"

#include "db/sqltext.h"

namespace kelvada {

QString ModuleListTable(TRecordLevel level)
{
    switch (level) {
    case TRecordLevel::Project:
        return QStringLiteral("projektelemjegyzek");
    case TRecordLevel::Section:
        return QStringLiteral("szakaszelemjegyzek");
    case TRecordLevel::Manhole:
        break;
    }
    return QStringLiteral("aknaelemjegyzek");
}

QString ModuleListKeyColumn(TRecordLevel level)
{
    switch (level) {
    case TRecordLevel::Project:
        return QStringLiteral("projektazon");
    case TRecordLevel::Section:
        return QStringLiteral("szakaszazon");
    case TRecordLevel::Manhole:
        break;
    }
    return QStringLiteral("aknaazon");
}

namespace {

// Each query selects exactly the columns QueryDocNode reads at that level. The section and manhole
// queries use inner joins, so a missing parent record gives no row.
QString NodeSQL(TRecordLevel level, int id)
{
    switch (level) {
    case TRecordLevel::Project:
        return FormatSQL(QStringLiteral("SELECT p.azon AS projektazon, p.megnev AS projektnev FROM projekt p "
                                        "WHERE p.azon=%d"),
                         id);
    case TRecordLevel::Section:
        return FormatSQL(
            QStringLiteral("SELECT p.azon AS projektazon, p.megnev AS projektnev, s.megnev AS "
                           "szakasznev FROM szakasz s, projekt p WHERE s.azon=%d AND p.azon=s.projektazon"),
            id);
    case TRecordLevel::Manhole:
        break;
    }
    return FormatSQL(QStringLiteral("SELECT p.azon AS projektazon, p.megnev AS projektnev, s.megnev AS szakasznev, "
                                    "a.megnev AS aknanev FROM akna a, szakasz s, projekt p WHERE a.azon=%d AND "
                                    "s.azon=a.szakaszazon AND p.azon=a.projektazon"),
                     id);
}

} // namespace

// node is written only from the first row and left untouched when no row comes. ok is checked
// before found, so a failed query reports Failed whether or not a row was read.
TDocNodeLookup QueryDocNode(Dataset& ds, TRecordLevel level, int id, TDocNode& node, Prompter& prompter)
{
    bool found = false;
    const bool ok = ForEachRow(ds, NodeSQL(level, id), prompter, [&](const Dataset& row) {
        if (found) return;
        found = true;
        node.level = level;
        node.id = id;
        node.projectID = row.field(QStringLiteral("projektazon")).asInteger();
        // The names follow the level: Project gives [project], Section gives [project, section],
        // Manhole gives [project, section, manhole].
        node.names = {row.field(QStringLiteral("projektnev")).asString()};
        if (level != TRecordLevel::Project) node.names << row.field(QStringLiteral("szakasznev")).asString();
        if (level == TRecordLevel::Manhole) node.names << row.field(QStringLiteral("aknanev")).asString();
    });
    if (!ok) return TDocNodeLookup::Failed;
    return found ? TDocNodeLookup::Found : TDocNodeLookup::NotFound;
}

} // namespace kelvada
