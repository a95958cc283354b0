#pragma once
// kelvada-cli modlist --db FILE (--project ID | --section ID | --manhole ID) [--json]
// The rows of the module list window (module, quantity, total mass, total height, unit and total
// price) and its aggregate mass and price, as a text table or as JSON.

#include <QStringList>

namespace kelvada {

// Arguments after "modlist". Exit codes: 0 listed, 1 failure, 2 usage.
int RunModListCommand(const QStringList& arguments);

} // namespace kelvada
