#pragma once
// Printing a document several times: every copy is a print job of its own, so that copies come out
// collated whatever the printer does with a copy count.

#include "documents/tableprinter.h"

namespace kelvada {

void PrintCopies(TTablePrinter& printer, int copies);

} // namespace kelvada
