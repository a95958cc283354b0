#pragma once
// The system sheets of the Help menu, written from the catalogue at build time, so that a sheet can
// never disagree with the delivered catalogue: for each system (and for the base module kinds) the
// modules that belong to it with their heights, diameters, wall widths and masses, and the
// technical reference listing every module with the manufacturers that offer it.

#include <QList>
#include <QString>

namespace kelvada {

class Dataset;
class Prompter;

struct THelpSheet {
    QString fileName; // inside the sheets folder, e.g. "sys80fj.html"
    QString title;
    QString description;
    QString where; // condition on `elem e`
};

// The sheets, in the order of the Help menu; the technical reference comes first.
const QList<THelpSheet>& HelpSheets();

// The rows of a sheet: the module codes (type code, a space, module code) in sheet order.
bool QuerySheetModules(Dataset& ds, const THelpSheet& sheet, QStringList& codes, Prompter& prompter);
// The HTML text of a sheet; false after a query error.
bool HelpSheetHtml(Dataset& ds, const THelpSheet& sheet, QString& html, Prompter& prompter);
// Writes every sheet into the folder (created when missing); false on a query or write failure.
bool WriteHelpSheets(Dataset& ds, const QString& folder, Prompter& prompter);

} // namespace kelvada
