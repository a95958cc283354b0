#pragma once
// The catalogue decides which modules may be used for a manhole. QueryUsableModules is the one
// selection query per type code; its statements are the selection rules and are kept exactly as
// fixed templates. The small record queries give the manufacturer, weight limit and ladder flags.
// No result is cached: catalogue edits are seen by the next call.

#include "manhole/catalogueaccess.h"
#include "manhole/module.h"

namespace kelvada {

// Fills List with one module per usable catalogue row of TypeCode ("AF", "SZGY", "ASZ", "AGY", "AFE",
// "AFLY", "CSE"), in the order of the statement. False (and List empty) on a database error, after
// the query error box, and for any other type code.
bool QueryUsableModules(CatalogueContext& ctx, TModuleList& list, const QString& typeCode, bool sandTrap,
                        bool includeOnlySelectable, bool allow800, int weightLimit, bool rubberJointing, bool cunette,
                        int wallWidth, bool ladder, const QString& manufacturerCode, const QString& system);
// The statement QueryUsableModules runs; empty for a type code it does not know.
QString UsableModulesSQL(const QString& typeCode, bool sandTrap, bool includeOnlySelectable, bool allow800,
                         int weightLimit, bool rubberJointing, bool cunette, int wallWidth, bool ladder,
                         const QString& manufacturerCode, const QString& system);

// Fills a module from the current row of a module query: rowid, elemkod, displaytipuskod, tomeg,
// alsoatm, felsoatm, and for stack modules and covers magassag (and falvtg).
void ReadModuleRow(const Dataset& ds, TModule& module);

// The modules attached to the chosen cover by rules of ConnectionType ("AF-ASZ": the tapers allowed
// under it). True when List is not empty; false without a cover, without rows or on an error.
// The statement QueryAllowedModules runs for a parent module.
QString AllowedModulesSQL(const QString& connectionType, const QString& parentTypeCode, const QString& parentCode);
bool QueryAllowedModules(CatalogueContext& ctx, const QString& connectionType, const TModule* cover, TModuleList& list);

bool QueryManufacCode(CatalogueContext& ctx, int projectID, QString& code);
bool QueryWeightLimit(CatalogueContext& ctx, int sectionID, int& limit);
bool QueryProjectLadder(CatalogueContext& ctx, int projectID, bool& ladder);
bool QuerySectionLadder(CatalogueContext& ctx, int sectionID, bool& ladder);
bool QueryManholeLadder(CatalogueContext& ctx, int manholeID, bool& ladder);
// The lowest adjusting ring the manufacturer offers (mm); 0 when it offers none.
bool QuerySmallestAdjustingRing(CatalogueContext& ctx, const QString& manufacturerCode, int& height);
bool QueryMinWeightLimit(CatalogueContext& ctx, int& limit);
bool QueryMaxWeightLimit(CatalogueContext& ctx, int& limit);
bool QueryDisplayTypeCode(CatalogueContext& ctx, const QString& typeCode, const QString& code,
                          QString& displayTypeCode);

// The mass (kg per piece) written for one module row of a manhole; failures count as 0, silently.
int QueryWeightInfo(CatalogueContext& ctx, const TModule& module, const QString& displayTypeCode,
                    const TModuleList& modules);
// The printed code of a base module: Code followed by what the connectors of Modules say.
QString QueryDisplayCSEInfo(const TModuleList& modules, const QString& code);

} // namespace kelvada
