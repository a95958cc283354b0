#pragma once
// The pipe connection rows of a manhole: row 1 is the outflow, rows 2 and up the inflows. A row
// read into a TPCUModule copies its catalogue connector and carries the row number in Count.

#include "manhole/catalogueaccess.h"
#include "manhole/checkresult.h"
#include "manhole/module.h"

#include <vector>

namespace kelvada {

// One row of the page: the chosen connector type (nullptr: the row is empty) and the three texts.
struct PCURowInput {
    const TModule* Type = nullptr;
    QString Diameter;
    QString FallHeight;
    QString DirAngle;
};

// Reads the rows (row N is rows[N-1]) into List. On a failure List is empty, the result carries the
// message and the field to focus, and with ShowMessages the message is shown.
TCheckResult GetPCUModules(TModuleList& list, const std::vector<PCURowInput>& rows, bool showMessages,
                           Prompter& prompter);

// The stored connectors of a manhole, one object per piece, at most RowCount of them.
bool QueryManholePCUList(CatalogueContext& ctx, TModuleList& list, int manholeID, int rowCount);

// Whether a connector code is a socket ("LYUK") or a connector brought by the customer ("HOZOTT").
bool IsSocketCode(const QString& code);
bool IsCustomerConnectorCode(const QString& code);

} // namespace kelvada
