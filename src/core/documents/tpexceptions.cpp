/*
 * Builds the table printer's failures with fixed resource messages, except an XML error, which
 * carries the reader's own text.
 */
#include "documents/tpexceptions.h"

namespace kelvada {

ETPTableDef::ETPTableDef() : ETableError(GetResString(TablePrinterConsts::serrtptabledef)) {}
ETPTableDef::ETPTableDef(const QString& message) : ETableError(message) {}
ETPXmlError::ETPXmlError(const QString& readerMessage) : ETPTableDef(readerMessage) {}
EPTWorkRect::EPTWorkRect() : ETableError(GetResString(TablePrinterConsts::serrtpworkrect)) {}

} // namespace kelvada
