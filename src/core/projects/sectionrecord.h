#pragma once
// The section record: the values of the section page, the defaults of a new section, change
// detection, the weight limit bounds from the catalogue, the check and the save.

#include "db/access.h"
#include "db/recordversion.h"

#include <QString>
#include <functional>

namespace kelvada {

class Prompter;

struct TSectionValues {
    QString weightLimit; // texts as typed
    QString ladder;
    QString plaster;
    bool ladderNeeded = false;
    QString notes;
    friend bool operator==(const TSectionValues&, const TSectionValues&) = default;
};

// The heaviest base, shaft or taper module, and the smallest limit under which each of the three
// types still has a module.
bool QueryMaxWeightLimit(Dataset& ds, int& limit, Prompter& prompter);
bool QueryMinWeightLimit(Dataset& ds, int& limit, Prompter& prompter);

// The built-in-ladder flag of a project.
bool QueryProjectLadderFlag(Dataset& ds, int projectAzon, bool& ladderNeeded, Prompter& prompter);
// The number of manholes of a section (weight limit and ladder flag are fixed once it has any).
bool QuerySectionManholeCount(Dataset& ds, int sectionAzon, int& count, Prompter& prompter);

// A new section: the maximum weight limit, no ladders, no plaster, the project's ladder flag.
bool QuerySectionDefaults(Dataset& ds, int projectAzon, TSectionValues& values, Prompter& prompter);

void OpenSectionRecord(Dataset& dsQry, int azon);
TSectionValues ReadSectionValues(const Dataset& dsQry);
bool SectionDataChanged(const TSectionValues& values, const Dataset& dsQry, bool includeNotes);

// Checks the values; a weight limit outside the catalogue bounds is replaced by the maximum before
// the interval message. beforeMessage receives the values as they are when the message is shown, so
// that the page shows the replaced limit. focusControl receives the control of the failure.
bool CheckSection(Dataset& ds, TSectionValues& values, Prompter& prompter, QString* focusControl = nullptr,
                  const std::function<void(const TSectionValues&)>& beforeMessage = {});

// Checks, asks "Do you want to save changes?" when the settings say so, and inserts (azon 0, below
// the project, named `name`) or updates the section. A new section receives its azon. Shows
// "Database updated successfully." and, for a new section, warns about an identical name. An
// existing section is written only where its row is still of the version dsQry loaded (see
// SaveProject); `conflict` receives whether the stored version is to be shown after a refusal.
bool SaveSection(Datasets& datasets, TSectionValues& values, int projectAzon, const QString& name, int& azon,
                 Prompter& prompter, QString* focusControl = nullptr,
                 const std::function<void(const TSectionValues&)>& beforeMessage = {},
                 TConflictChoice* conflict = nullptr);

} // namespace kelvada
