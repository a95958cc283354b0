#pragma once
// The stored modules of a manhole: one aknaelem row per distinct module. Customer covers and
// sockets keep their typed dimension in the stored code ("MEGRENDELOI 150", "LYUK 300").

#include "manhole/catalogueaccess.h"
#include "manhole/module.h"

#include <QStringList>

namespace kelvada {

// The statement InsertManholeModules writes each row with, up to its values, and the values of the
// rows of a list as "(...)" in list order, for a caller that writes the rows of many manholes in a few
// statements. Extends the codes as InsertManholeModules does.
extern const QString kManholeModuleInsert;
QStringList ManholeModuleRows(CatalogueContext& ctx, TModuleList& modules, int projectID, int sectionID, int manholeID,
                              const QString& system);

// Writes one row per module in list order (through ctx.ds, inside the caller's transaction). The
// codes of customer covers and sockets are extended in the list's modules as they are stored.
// False after the update error box when a statement fails.
bool InsertManholeModules(CatalogueContext& ctx, TModuleList& modules, int projectID, int sectionID, int manholeID,
                          const QString& system, bool sandTrap);
bool DeleteManholeModules(CatalogueContext& ctx, int manholeID);

// Fills a module of the right class from the manhole's stored row of TypeCode.
bool QueryManholeModule(CatalogueContext& ctx, TModule& module, int manholeID, const QString& typeCode,
                        const QString& system, bool useDisplayCodes);
bool QueryWOBasemodule(CatalogueContext& ctx, int manholeID);
// Fills a module from a row of the statement of QueryManholeModule (or one of the same columns): a
// customer cover's code without its appended thickness, which becomes its height.
void ReadStoredModuleRow(const Dataset& ds, TModule& module);

// The manhole's stored rows of a connector type ("CSE" connectors, "LYUK" holes) in azon order, with
// the catalogue row id of the code they extend.
QString StoredConnectorRowsSQL(int manholeID, const QString& typeCode);
// A connector or hole from a row of that statement.
void ReadStoredConnectorRow(const Dataset& ds, TPCUModule& module);
bool QuerySludgePit(CatalogueContext& ctx, int manholeID);

} // namespace kelvada
