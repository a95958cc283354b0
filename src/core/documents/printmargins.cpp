/*
 * Sets a printer's margins and its default document font and page numbering, turning millimetres
 * into layout pixels.
 */
#include "documents/printmargins.h"

#include "shell/rounding.h"

namespace kelvada {

void SetMargins(TTablePrinter& printer, int left, int top, int right, int bottom)
{
    const int dpi = printer.LayoutDPI();
    const TTCRect paper = printer.PaperRect();
    // Each margin moves its paper edge inwards: the left and top margins are added, the right and
    // bottom ones subtracted.
    printer.SetWorkRect(TTCRect{paper.left + MmToPixels(left, dpi), paper.top + MmToPixels(top, dpi),
                                paper.right - MmToPixels(right, dpi), paper.bottom - MmToPixels(bottom, dpi)});
}

void SetupDocumentPrinter(TTablePrinter& printer)
{
    TTCFont font;
    font.name = QStringLiteral("Garamond");
    font.size = 9;
    font.color = clBlack;
    printer.SetFont(font);
    printer.SetPageNoFmt(QStringLiteral("#p/#a"));
    SetMargins(printer, 20, 15, 15, 15);
}

} // namespace kelvada
