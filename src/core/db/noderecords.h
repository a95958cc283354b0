#pragma once
// The records behind the nodes of the project branch: listing children, renaming, deleting and the
// duplicate-name warning. Levels: 1 project (`projekt`), 2 section (`szakasz`), 3 manhole (`akna`).

#include "db/access.h"

#include <QList>
#include <QString>

namespace kelvada {

class Prompter;

enum class TRecordLevel { Project = 1, Section = 2, Manhole = 3 };

// One child of a node: its caption and key.
struct TNodeRow {
    int azon = 0;
    QString megnev;
    // The change counter as listed (0 when the query does not read it).
    int valtozat = 0;
};

// The table of a level.
QString RecordTable(TRecordLevel level);

// Runs an "azon, megnev" query and collects its rows; shows the query error and returns false.
bool QueryNodeRows(Dataset& ds, const QString& sql, QList<TNodeRow>& rows, Prompter& prompter);

// The projects whose name matches the filter ("%" any run, "_" any one character, case ignored).
bool QueryProjects(Dataset& ds, const QString& filter, QList<TNodeRow>& rows, Prompter& prompter);
// The sections of a project and the manholes of a section.
bool QuerySections(Dataset& ds, int projectAzon, QList<TNodeRow>& rows, Prompter& prompter);
bool QueryManholes(Dataset& ds, int projectAzon, int sectionAzon, QList<TNodeRow>& rows, Prompter& prompter);
// The children of a converted project or section node, in the order the query returns them.
bool QueryConvertedChildren(Datasets& datasets, TRecordLevel level, int azon, QList<TNodeRow>& rows,
                            Prompter& prompter);

// Warns "There are identical names." when names repeat on the record's level (all projects, the
// sections of a project, the manholes of a section); false only on a query failure.
bool CheckUniqueNames(Dataset& ds, TRecordLevel level, int projectAzon, int sectionAzon, Prompter& prompter);

// What became of a guarded rename or delete.
enum class TGuardedOutcome {
    Done,
    Failed,      // a message has been shown
    Changed,     // refused: the record changed since it was loaded; the user keeps the page
    ShowStored,  // refused as Changed; the user asked to see the stored version
    AlreadyGone, // a delete found the record deleted by someone else (told to the user)
};

// Stores a new name where the record is still of the loaded version (raising its counter); shows
// the update error or the refusal.
TGuardedOutcome RenameRecord(Dataset& ds, TRecordLevel level, int azon, int loadedVersion, const QString& name,
                             Prompter& prompter);

// Deletes a project, section or manhole row (its dependants go with it); shows the update error.
// Only for rows this run has just written itself (a copy undone); the user's deletes are guarded.
bool DeleteRecord(Dataset& ds, TRecordLevel level, int azon, Prompter& prompter);
// Deletes the row only where it is still of the loaded version: a record someone else changed since
// is not deleted (the user is told who and when).
TGuardedOutcome DeleteLoadedRecord(Dataset& ds, TRecordLevel level, int azon, int loadedVersion, Prompter& prompter);

// True (after a beep and a warning) when a project of that name exists; false otherwise or when the
// query failed (its message shown).
bool CheckProjectNameExists(Dataset& ds, const QString& name, Prompter& prompter);

} // namespace kelvada
