#pragma once
// The layouts of the database file. The delivered database carries the number of its layout in
// PRAGMA user_version; an installed database keeps the layout it was copied with until the program
// brings it to the current one. Every layout the program has shipped has a migration to the next,
// and all of them run in one transaction, so a database is either of its old layout or of the
// current one, never between.
//
//   0  the first layout: no catalogue edition, no record of prices changed in maintenance mode
//   1  `katalogus` (the edition of the catalogue) and `karbantartottar` (prices changed in
//      maintenance mode, with the delivered price each replaced)
//   2  `halozatakna` and `halozatcso` (the pipe network a section was imported from) with their
//      indexes and the triggers that remove them with their section
//   3  the change counter of projects, sections and manholes with who changed them last and when
//      (`valtozat`, `modosito`, `modositas`: see db/recordversion.h)

#include "db/access.h"
#include "shell/resstrings.h"

namespace kelvada {

class Prompter;

inline constexpr int kCurrentLayout = 3;

// The edition that the databases of the first layout were delivered with.
inline constexpr char kFirstEditionName[] = "2024-1";
inline constexpr char kFirstEditionDate[] = "2024-03-01";

// PRAGMA user_version of the main database of the connection; raises EDatabase.
int QueryLayoutVersion(Dataset& ds);

// Runs the migrations from `from` to the current layout on the connection, inside the caller's
// transaction; raises EDatabase.
void MigrateLayoutFrom(Dataset& ds, int from);

enum class LayoutOutcome {
    Current,  // nothing to do
    Migrated, // brought to the current layout and committed
    Later,    // made by a later program: left alone
    Failed    // the update error has been shown; the file is as it was
};

// Brings the database of dsCom to the current layout in one transaction. On a server only the owner
// of the tables may change their definitions: anyone else is told so (serrserverlayoutowner) before
// anything is tried, and the outcome is Failed. A second program bringing the same server database
// up waits for the first and then finds it current.
LayoutOutcome BringToCurrentLayout(Dataset& dsCom, Prompter& prompter);

namespace AppConsts {
inline constexpr ResString serrserverlayoutowner{
    "AppConsts", "serrserverlayoutowner",
    "The database on the server is of an earlier layout than this version of the program uses. Only the owner "
    "of its tables on the server can bring it up to date, so nothing was changed.\r\nAsk the server's "
    "administrator to start this version of the program once as the owner of the tables."};
} // namespace AppConsts

} // namespace kelvada
