#pragma once
// Saving the manhole page: the page check, the save question, then either the update of the rubber
// rings and notes alone (nothing that shapes the stack changed) or the generation of the stack and
// one transaction that writes the akna row and replaces its aknaelem rows. Nothing is written when
// any step fails, and the page keeps what the user typed.

#include "manhole/generator.h"
#include "manhole/manholevalues.h"

namespace kelvada {

struct Datasets;

// The generation the page asks for: its values read into the generator's parameters (levels in cm
// times 10, a customer cover's typed thickness, the connector rows without messages), then
// GenerateFromPage with messages. False when a connector row cannot be read or the generation fails.
bool GenerateManholeFromValues(CatalogueContext& ctx, const TManholeValues& values, const QString& manufacturerCode,
                               int weightLimit, GenerateManholeResult& result);

// The generator's parameters of the page's values; Cover is the cover to pass (a copy carrying a
// customer cover's typed thickness), PCUs the connector rows read without messages.
GenerateManholeParams GenerateParamsOf(const TManholeValues& values, const QString& manufacturerCode, int weightLimit,
                                       const TCoverModule* cover, const TModuleList* pcus);

struct TManholeSaveTarget {
    int ProjectID = 0;
    int SectionID = 0;
    QString Name;
    // 0 for a manhole not saved yet.
    int ManholeID = 0;
    // The page as it was loaded (existing manholes), to tell a notes or rings change from the rest.
    const TManholeState* Loaded = nullptr;
    // The change counter of the row as the page loaded it: the save writes only where the row still
    // has it. Below 0: the row dsQry stands on, else the row as it is now (batch callers).
    int LoadedVersion = -1;
};

struct TManholeSaveOutcome {
    // The control to focus after a failed check.
    QString FocusControl;
    // The id of the saved manhole (the new one after an insert).
    int ManholeID = 0;
    // Statements of the save, for the benchmark: the notes-only path writes one.
    bool NotesOnly = false;
    // The row had changed since it was loaded (nothing written) and the user asked for the stored version.
    bool ShowStored = false;
};

// True when the manhole was saved; every message has been shown.
bool SaveManhole(Datasets& datasets, Prompter& prompter, const TManholeValues& values, const TManholeSaveTarget& target,
                 TManholeSaveOutcome& outcome);

} // namespace kelvada
