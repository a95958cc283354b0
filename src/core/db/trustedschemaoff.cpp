/*
 * Reads the connection's trusted_schema value, switches it off for the object's lifetime, and
 * writes the read value back in the destructor.
 */
#include "db/trustedschemaoff.h"

#include "db/access.h"
#include "db/sqltext.h"

namespace kelvada {

TrustedSchemaOff::TrustedSchemaOff(Dataset& ds) : ds_(ds)
{
    RunQuery(ds_, QStringLiteral("PRAGMA trusted_schema"));
    before_ = ds_.field(0).asInteger();
    ds_.close();
    ExecCommand(ds_, QStringLiteral("PRAGMA trusted_schema=OFF"));
}

TrustedSchemaOff::~TrustedSchemaOff()
{
    try {
        // Database errors are swallowed because a destructor must not throw.
        ExecCommand(ds_, FormatSQL(QStringLiteral("PRAGMA trusted_schema=%d"), before_));
    } catch (const EDatabase&) {
    }
}

} // namespace kelvada
