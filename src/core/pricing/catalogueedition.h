#pragma once
// The edition of a catalogue: the single row of `katalogus`, its name ("2027-1") and its date
// (YYYY-MM-DD). A later date is a newer edition. The name becomes part of a file name (the backup
// beside the database), so only letters, digits, ".", "_" and "-" are taken.

#include "db/dataset.h"

#include <QString>

namespace kelvada {

struct TCatalogueEdition {
    QString name;
    QString date;
    bool known() const { return !date.isEmpty(); }
};

bool IsValidEditionName(const QString& name);
// A real calendar date written as YYYY-MM-DD.
bool IsValidEditionDate(const QString& date);
// Whether `delivered` is newer than `installed` (an installed database without an edition is older
// than any).
bool IsNewerEdition(const TCatalogueEdition& delivered, const TCatalogueEdition& installed);

// The edition of the database `schema` of the connection ("main" or an attached name; a server's
// database has only its own): of the first edition for a database of the first layout, empty when the
// table holds no valid single row.
// Raises EDatabase.
TCatalogueEdition QueryCatalogueEdition(Dataset& ds, const QString& schema = QStringLiteral("main"));

} // namespace kelvada
