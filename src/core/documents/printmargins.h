#pragma once
// Page margins of the preview: the work rectangle is the paper moved inwards on each side.

#include "documents/tableprinter.h"
#include "shell/resstrings.h"

namespace kelvada {

namespace PrintMarginsTexts {
inline constexpr ResString serrdocnotfit{
    "PrintPv", "serrdocnotfit",
    "The document does not fit on %s with these margins; the previous paper and margins stay."};
} // namespace PrintMarginsTexts

// Margins in millimetres at the printer's layout resolution; EPTWorkRect when the result leaves the
// printable area (the previous work rectangle stays).
void SetMargins(TTablePrinter& printer, int left, int top, int right, int bottom);

// The preview's document settings: face "Garamond" size 9 black, page numbers "#p/#a" and margins
// 20, 15, 15, 15 mm.
void SetupDocumentPrinter(TTablePrinter& printer);

} // namespace kelvada
