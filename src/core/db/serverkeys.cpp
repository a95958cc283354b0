#include "db/serverkeys.h"

#include "db/access.h"
#include "db/sqltext.h"

#include <algorithm>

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
    // A counter starts at 1: "none given" is 1, not yet used.
    RunQuery(server, FormatSQL(QStringLiteral("SELECT setval(pg_get_serial_sequence('%s', 'azon'), %s, %s)"), table,
                               SqlRaw{QString::number(std::max<qint64>(last, 1))},
                               SqlRaw{last > 0 ? QStringLiteral("true") : QStringLiteral("false")}));
    server.close();
}

} // namespace kelvada
