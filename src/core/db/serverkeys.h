#pragma once
// The counters behind the keys a server database numbers (its identity columns). A row inserted with
// a key of its own leaves the counter where it was, so whoever gives keys must move the counter on, or
// the server's next key would be one already taken.

#include "db/dataset.h"

#include <QString>

namespace kelvada {

// The last key the counter of the table's key "azon" gave (0 when it gave none); raises EDatabase, also
// when the user may not read the counter.
qint64 ServerKeyCounter(Dataset& server, const QString& table);
// Sets that counter, so the server's next key is one above `last` (1 for 0).
void SetServerKeyCounter(Dataset& server, const QString& table, qint64 last);

} // namespace kelvada
