#pragma once
// Text inserted into a table definition: names, addresses and codes are typed by users and may hold
// the characters XML gives a meaning to.

#include <QString>

namespace kelvada {

// "&", "<", ">", '"' and "'" replaced by their entities; control characters other than tab and line
// breaks (not allowed in XML) dropped; everything else unchanged.
QString XmlEscape(const QString& text);

} // namespace kelvada
