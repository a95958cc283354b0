#pragma once
// kelvada-cli summary --db FILE (--project ID | --section ID | --manhole ID) [--no-consignation]
//     (--xml OUT.xml | --pdf OUT.pdf [--dpi 100|150|300] [--quality 10..100])
// The summary list document of a node, built by the same code as "Print Summary List...": written as
// the table definition the preview receives, or laid out on A4 with the preview's margins and saved
// as a PDF of page pictures. An output file is replaced only when it is complete.

#include <QStringList>

namespace kelvada {

// Arguments after "summary"; needs a QGuiApplication for the PDF. Exit codes: 0 written, 1 failure
// (missing node, query error, price check refused, file not written), 2 usage.
int RunSummaryCommand(const QStringList& arguments);

} // namespace kelvada
