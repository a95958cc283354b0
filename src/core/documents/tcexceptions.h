/*
 * Declares the message resources and the exception classes of the table cell model. ETableError
 * sits under std::runtime_error and keeps its message as a QString next to the standard text.
 * ETableCell groups the cell model's failures. Each leaf class takes no arguments and fetches its
 * own message, so a handler can catch one failure, every cell failure or every engine failure.
 */
#pragma once
// Failures of the table cell model, each a class of its own carrying its translatable message.

#include "shell/resstrings.h"

#include <QString>

#include <stdexcept>

namespace kelvada {

namespace TableCellConsts {
// Each entry holds a context, a key and a default text that GetResString looks up.
inline constexpr ResString serrtcadopt{"TableCell", "serrtcadopt",
                                       "Cannot adopt row because of column incompatibility."};
inline constexpr ResString serrtcborderwidth{"TableCell", "serrtcborderwidth", "Invalid border width."};
inline constexpr ResString serrtccannotset{"TableCell", "serrtccannotset", "Cannot set property for this cell."};
inline constexpr ResString serrtccellheight{"TableCell", "serrtccellheight", "Invalid cell height."};
inline constexpr ResString serrtccelltype{"TableCell", "serrtccelltype", "Invalid cell type."};
inline constexpr ResString serrtccellwidth{"TableCell", "serrtccellwidth", "Invalid cell width."};
inline constexpr ResString serrtcpadding{"TableCell", "serrtcpadding", "Invalid padding."};
} // namespace TableCellConsts

// Common base of the document engine's failures.
class ETableError : public std::runtime_error {
public:
    explicit ETableError(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Inherits the message constructor so that its subclasses can pass their looked-up text through.
class ETableCell : public ETableError {
public:
    using ETableError::ETableError;
};

class ETCAdopt : public ETableCell {
public:
    ETCAdopt();
};
class ETCBorderWidth : public ETableCell {
public:
    ETCBorderWidth();
};
class ETCCannotSet : public ETableCell {
public:
    ETCCannotSet();
};
class ETCCellHeight : public ETableCell {
public:
    ETCCellHeight();
};
class ETCCellType : public ETableCell {
public:
    ETCCellType();
};
class ETCCellWidth : public ETableCell {
public:
    ETCCellWidth();
};
class ETCPadding : public ETableCell {
public:
    ETCPadding();
};

} // namespace kelvada
