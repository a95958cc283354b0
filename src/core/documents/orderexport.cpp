/*
 * Picks a file format from the name's extension, builds the file's bytes as JSON or as a
 * spreadsheet file, and writes an order to disk. ExportOrder runs three steps in a fixed order: it
 * checks the output path, then queries the order, then writes the whole content in one call. Any
 * step that fails stops the export and returns false.
 */
#include "documents/orderexport.h"

#include "documents/ordercsv.h"
#include "documents/orderjson.h"
#include "shell/outputpath.h"
#include "shell/prompter.h"
#include "shell/wholefile.h"

namespace kelvada {

namespace {

void ShowFailure(Prompter& prompter, const QString& reason)
{
    // The generic failure text and the specific reason share one error box, on separate lines.
    prompter.error(GetResString(AppConsts::serropfailed) + QStringLiteral("\r\n") + reason);
}

} // namespace

bool OrderFormatOfFile(const QString& fileName, TOrderFormat& format)
{
    if (fileName.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) {
        format = TOrderFormat::Json;
        return true;
    }
    if (fileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        format = TOrderFormat::Csv;
        return true;
    }
    return false;
}

QByteArray OrderFileContent(const TOrder& order, TOrderFormat format)
{
    // Any format other than Json gets the spreadsheet file. Its decimal separator is read from the
    // language each time this is called.
    return format == TOrderFormat::Json ? OrderToJson(order) : OrderToCsv(order, OrderCsvDecimalSeparator());
}

bool ExportOrder(TOrderContext& ctx, const TDocNode& node, TOrderFormat format, const QString& fileName)
{
    // Checked before any work: never a device, a FIFO or a file with other links.
    if (const QString problem = OutputFileProblem(fileName); !problem.isEmpty()) {
        ShowFailure(ctx.prompter, problem);
        return false;
    }
    TOrder order;
    if (!QueryOrder(ctx, node, order)) return false;
    const TWriteResult written = WriteWholeFile(fileName, OrderFileContent(order, format));
    // A failed write reports the writer's own message.
    if (!written) {
        ShowFailure(ctx.prompter, written.message);
        return false;
    }
    return true;
}

} // namespace kelvada
