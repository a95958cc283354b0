/*
 * Calls PrintAll once per copy; a count of zero or less prints nothing.
 */
#include "documents/printcopies.h"

namespace kelvada {

void PrintCopies(TTablePrinter& printer, int copies)
{
    for (int i = 0; i < copies; ++i)
        printer.PrintAll();
}

} // namespace kelvada
