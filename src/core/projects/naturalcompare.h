#pragma once
// The order of project, section and manhole names in the tree: by the last embedded number when the
// texts around it are equal (MH2 before MH10), otherwise by the collation of the language in use (CompareCaptions).

#include <QString>

namespace kelvada {

// Negative, zero or positive as a sorts before, with or after b; case is ignored.
int NaturalCompare(const QString& a, const QString& b);

} // namespace kelvada
