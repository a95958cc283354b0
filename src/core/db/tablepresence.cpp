/*
 * Counts the base tables whose name matches the given one in the catalogue of whichever engine the
 * dataset is connected to, and reports whether that count is above zero, closing the dataset
 * before returning.
 */
#include "db/tablepresence.h"

#include "db/access.h"
#include "db/sqltext.h"

namespace kelvada {

bool HasTable(Dataset& ds, const QString& table)
{
    // The server folds unquoted names to lower case, so its tables carry lower-case names.
    RunQuery(ds, ds.isServer()
                     ? FormatSQL(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = "
                                                "current_schema() AND table_type = 'BASE TABLE' AND table_name = "
                                                "LOWER('%s')"),
                                 table)
                     : FormatSQL(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type='table' AND "
                                                "LOWER(name)=LOWER('%s')"),
                                 table));
    // The count has to be read while the result is still open, so the field is taken before close.
    const bool present = ds.field(0).asInteger() > 0;
    ds.close();
    return present;
}

} // namespace kelvada
