#pragma once
// The project file (".xdb"): an SQLite database holding the table definitions and the rows of one
// project (tables projekt, szakasz, akna, aknaelem, ar, and the pipe networks of imported sections,
// halozatakna and halozatcso, which files written before them lack) and the exporting build in szotar
// ("verzio").
// Export writes a temporary file next to the target and renames it over the target only when it is
// complete. Import is one transaction: the rows get ids from the database's next free ids upward, and
// files of older builds (up to 68, 76, 79, 83) have their missing columns completed. A project file
// comes from outside: import reads it read only and checks it first (projects/projectfilereader:
// one project and its own rows, whole-number ids within 1..2^31-1, plain tables without computed
// columns, bounded rows and values), copies only the columns the program's tables have, naming them
// as the program does, and checks the copy before the commit (projects/importguard).

#include "db/access.h"

#include <QString>
#include <QStringList>

namespace kelvada {

class Prompter;
class Progress;

// The tables of a project file, in the order of export and import.
const QStringList& ProjectFileTables();

// Writes the project into fileName (replacing it only on success). Shows "Operation executed
// successfully." or, after the database message, "Operation failed.". Uses datasets.dsCom for the
// program database and datasets.dsExt for the file.
bool ExportProject(Datasets& datasets, int projectID, const QString& fileName, const QString& buildNo,
                   Prompter& prompter, Progress& progress);

// Reads the project file into the program database. A file of a later build than buildNo is read only
// after the user agreed. Shows "Operation executed successfully." or "Operation failed." (after the
// reason the file was refused, or the update error naming the failing statement); a missing or
// irregular file only says so. newProjectID receives the id of the imported project (0 on failure).
bool ImportProject(Datasets& datasets, const QString& fileName, int buildNo, Prompter& prompter, Progress& progress,
                   int* newProjectID = nullptr);

} // namespace kelvada
