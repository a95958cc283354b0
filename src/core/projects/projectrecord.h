#pragma once
// The project record: the values of the project page, reading them from the stored row, telling
// whether they differ from it, checking and saving them. The page copies its controls into
// TProjectValues; nothing here knows about windows.

#include "db/access.h"
#include "db/recordversion.h"

#include <QString>

namespace kelvada {

class Prompter;

struct TProjectValues {
    QString manufacCode; // code of the chosen manufacturer; empty when none is chosen
    bool ladderNeeded = false;
    QString customer;
    QString custAddr;
    QString transAddr;
    QString transDate;
    QString transMode; // "M" by customer, "T" by manufacturer, empty when neither
    QString currency;  // text of the project currency choice; empty when none is chosen
    QString exchRate;  // rate as shown in the user's locale
    QString lpCurrency;
    QString notes;
    friend bool operator==(const TProjectValues&, const TProjectValues&) = default;
};

// Opens the dataset on the project's row (it stays open as the reference for change detection).
void OpenProjectRecord(Dataset& dsQry, int azon);
// The values of the row the dataset stands on.
TProjectValues ReadProjectValues(const Dataset& dsQry);
// Whether the page values differ from the stored row; notes only when includeNotes.
bool ProjectDataChanged(const TProjectValues& values, const Dataset& dsQry, bool includeNotes);

// The number of manholes of a project (the manufacturer and ladder choice are fixed once it has any).
bool QueryProjectManholeCount(Dataset& ds, int azon, int& count, Prompter& prompter);
// The date from which the manufacturer's list prices are valid.
bool QueryManufacPriceDate(Dataset& ds, const QString& manufacCode, QString& date, Prompter& prompter);

// Raises ECheckFailed naming the control to focus.
void ValidateProject(const TProjectValues& values);
// Shows the first failure in an error box; focusControl receives the control to focus.
bool CheckProject(const TProjectValues& values, Prompter& prompter, QString* focusControl = nullptr);

// Checks, asks "Do you want to save changes?" when the settings say so, and inserts (azon 0) or
// updates the project. A change of currency or rate on a project with price rows asks whether to
// rescale (Yes) or drop (No) those rows, which happens in the same transaction as the update; Cancel
// saves nothing. datasets.dsQry is the stored row of an existing project (it is opened when it does
// not stand on it). A new project receives its azon. Shows "Database updated successfully." and,
// for a new project, warns about an identical name. An existing project is written only where its row
// is still of the version dsQry loaded: otherwise nothing is written, the user is told who changed it
// and when, and `conflict` receives whether the stored version is to be shown.
bool SaveProject(Datasets& datasets, const TProjectValues& values, const QString& name, int& azon, Prompter& prompter,
                 QString* focusControl = nullptr, TConflictChoice* conflict = nullptr);

} // namespace kelvada
