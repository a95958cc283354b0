#include "db/serverkeys.h"

#include "db/access.h"
#include "db/sqltext.h"

namespace kelvada {

qint64 ServerKeyCounter(Dataset& server, const QString& table)
{
    // NULL while the counter has not been used.
    RunQuery(server, FormatSQL(QStringLiteral("SELECT coalesce(pg_sequence_last_value(pg_get_serial_sequence('%s', "
                                              "'azon')::regclass), 0)"),
                               table));
    const qint64 last = server.field(0).asInt64();
    server.close();
    return last;
}

void SetServerKeyCounter(Dataset& server, const QString& table, qint64 last)
{
    RunQuery(server, FormatSQL(QStringLiteral("SELECT setval(pg_get_serial_sequence('%s', 'azon'), %s)"), table,
                               SqlRaw{QString::number(last)}));
    server.close();
}

} // namespace kelvada
