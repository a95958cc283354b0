#pragma once
// Page margins of the preview: the work rectangle is the paper moved inwards on each side.

#include "documents/tableprinter.h"

namespace kelvada {

// Margins in millimetres at the printer's layout resolution; EPTWorkRect when the result leaves the
// printable area (the previous work rectangle stays).
void SetMargins(TTablePrinter& printer, int left, int top, int right, int bottom);

// The preview's document settings: face "Garamond" size 9 black, page numbers "#p/#a" and margins
// 20, 15, 15, 15 mm.
void SetupDocumentPrinter(TTablePrinter& printer);

} // namespace kelvada
