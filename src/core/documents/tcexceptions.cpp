/*
 * Gives each table cell failure its message by looking up its own resource string.
 */
#include "documents/tcexceptions.h"

namespace kelvada {

// what() receives the message as UTF-8 bytes, while message() keeps the original QString.
ETableError::ETableError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

using namespace TableCellConsts;

ETCAdopt::ETCAdopt() : ETableCell(GetResString(serrtcadopt)) {}
ETCBorderWidth::ETCBorderWidth() : ETableCell(GetResString(serrtcborderwidth)) {}
ETCCannotSet::ETCCannotSet() : ETableCell(GetResString(serrtccannotset)) {}
ETCCellHeight::ETCCellHeight() : ETableCell(GetResString(serrtccellheight)) {}
ETCCellType::ETCCellType() : ETableCell(GetResString(serrtccelltype)) {}
ETCCellWidth::ETCCellWidth() : ETableCell(GetResString(serrtccellwidth)) {}
ETCPadding::ETCPadding() : ETableCell(GetResString(serrtcpadding)) {}

} // namespace kelvada
