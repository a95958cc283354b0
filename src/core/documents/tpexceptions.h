#pragma once
// Failures of the table printer.

#include "documents/tcexceptions.h"

namespace kelvada {

namespace TablePrinterConsts {
inline constexpr ResString serrtptabledef{"TablePrinter", "serrtptabledef", "Invalid table definition."};
inline constexpr ResString serrtpworkrect{"TablePrinter", "serrtpworkrect", "Invalid work rect."};
} // namespace TablePrinterConsts

// "Invalid table definition."
class ETPTableDef : public ETableError {
public:
    ETPTableDef();

protected:
    explicit ETPTableDef(const QString& message);
};

// A definition that is not well-formed XML: the message is the XML reader's own.
class ETPXmlError : public ETPTableDef {
public:
    explicit ETPXmlError(const QString& readerMessage);
};

// "Invalid work rect."
class EPTWorkRect : public ETableError {
public:
    EPTWorkRect();
};

} // namespace kelvada
