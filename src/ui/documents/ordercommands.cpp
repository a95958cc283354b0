/*
 * Exports the order of a project, section or manhole node to a file. miExportOrderClick takes the
 * file name and format from the shared hooks object, either from a replaceable function or from
 * the save dialog, asks before replacing an existing file, checks the project's currency and
 * writes the file with ExportOrder. kFileTypes ties each filter of the dialog to its suffix and
 * format, and the filters are built in its order, so the index of a filter is the index of its
 * type.
 */
#include "ui/documents/ordercommands.h"

#include "documents/docstrings.h"
#include "documents/orderstrings.h"
#include "pricing/mfcurrency.h"
#include "shell/textformat.h"

#include <QFileDialog>
#include <QFileInfo>

namespace kelvada::ui {

namespace {

struct TFileType {
    const ResString* caption;
    const char* suffix;
    TOrderFormat format;
};

// The first entry gives the default suffix and the format when no filter matches.
const TFileType kFileTypes[] = {{&OrderStrings::sfilterjson, "json", TOrderFormat::Json},
                                {&OrderStrings::sfiltercsv, "csv", TOrderFormat::Csv}};

QString NameFilter(const TFileType& type)
{
    return QStringLiteral("%1 (*.%2)").arg(GetResString(*type.caption), QLatin1String(type.suffix));
}

// The save dialog: the file type chosen decides the format, and the suffix of a name typed without one.
std::optional<TOrderFileChoice> SaveOrderDialog(QWidget* parent)
{
    QFileDialog dialog(parent, GetResString(DocStrings::scapsavefileas));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    for (const TFileType& type : kFileTypes)
        filters << NameFilter(type);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QLatin1String(kFileTypes[0].suffix));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // A change of filter changes the default suffix: with the CSV filter, "orders" is saved as
    // "orders.csv".
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& filter) {
        const qsizetype index = filters.indexOf(filter);
        if (index >= 0) dialog.setDefaultSuffix(QLatin1String(kFileTypes[index].suffix));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // A filter not found gives -1, taken as 0, the first type.
    const qsizetype index = std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter()));
    return TOrderFileChoice{dialog.selectedFiles().first(), kFileTypes[index].format};
}

} // namespace

// One hooks object for the whole program, made on first use.
TOrderCommandHooks& OrderCommandHooks()
{
    static TOrderCommandHooks hooks;
    return hooks;
}

std::optional<TOrderFileChoice> TOrderCommandHooks::chooseFile(QWidget* dialogParent) const
{
    return chooseFile_ ? chooseFile_() : SaveOrderDialog(dialogParent);
}

bool miExportOrderClick(TAppContext& app, const TDocNode& node)
{
    const std::optional<TOrderFileChoice> choice = OrderCommandHooks().chooseFile(app.dialogParent());
    // No choice or an empty name means cancelled.
    if (!choice || choice->fileName.isEmpty()) return false;
    // An existing file is replaced only after the user says yes; No is the default answer.
    if (QFileInfo::exists(choice->fileName) &&
        !app.prompter().askYesNo(Format(GetResString(DocStrings::scnffileexists), choice->fileName), Answer::No))
        return false;
    Dataset& ds = app.datasets().dsCom;
    // A failed currency check ends the command before anything is written.
    if (!CheckMfCurrency(ds, app.currencies(), node.projectID, app.prompter())) return false;
    TOrderContext ctx{ds, app.prompter(), app.currencies(), app.settings().ShowSKKTotal};
    if (!ExportOrder(ctx, node, choice->format, choice->fileName)) return false;
    app.prompter().information(GetResString(AppConsts::sinfopexecuted));
    return true;
}

} // namespace kelvada::ui
