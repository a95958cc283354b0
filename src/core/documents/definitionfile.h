#pragma once
// Reading a table definition from a file: a regular file of sane size, decoded in the encoding its XML
// declaration names (UTF-8 without one, UTF-16/32 by byte order mark). Text that does not decode is
// refused rather than shown with replacement characters.

#include "documents/tpexceptions.h"

#include <QByteArray>
#include <QStringList>

namespace kelvada {

// No document comes near this; a larger file (or an endless device) is refused before it is read whole.
inline constexpr qint64 kMaxDefinitionFileSize = 16 * 1024 * 1024;

// Decodes the bytes of a definition. Raises ETPXmlError with the XML reader's message when the text
// is not well-formed, names an encoding the reader does not know, or holds bytes invalid in it;
// ETPTableDef when its elements nest deeper than kMaxDefinitionDepth.
QString DecodeDefinition(const QByteArray& bytes);

// The lines of the definition file at path. Raises ETableError when the file is not a regular file,
// cannot be read or is larger than kMaxDefinitionFileSize, ETPXmlError as DecodeDefinition.
QStringList ReadDefinitionFile(const QString& path);

} // namespace kelvada
