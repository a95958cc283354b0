/*
 * Turns the page's connector rows into TPCUModule objects and loads a manhole's stored connectors.
 * ReadRowField and ReadRow check one row at a time, and GetPCUModules runs them over all rows,
 * turning the first failure into a TCheckResult with an empty list. QueryManholePCUList instead
 * builds one object per stored piece through the stored-row helpers.
 */
#include "manhole/pcurows.h"

#include "db/sqltext.h"
#include "manhole/storedmodules.h"
#include "shell/exceptions.h"
#include "shell/prompter.h"
#include "shell/valuereaders.h"

namespace kelvada {

namespace {

// A required non-negative integer of one row field; failures name the field's control.
template <typename Reader> int ReadRowField(const QString& text, const QString& control, Reader read)
{
    // An empty text raises before the reader runs, so "not filled" and "invalid" stay separate
    // failures.
    if (text.isEmpty()) throw EFieldNotFilled(control);
    try {
        return read(text);
    } catch (EInvalidValue& error) {
        error.setControl(control);
        throw;
    }
}

std::unique_ptr<TPCUModule> ReadRow(const PCURowInput& row, int number)
{
    const QString n = QString::number(number);
    auto pcu = std::make_unique<TPCUModule>();
    // Assign takes ID, Code, Weight and the diameters from the catalogue connector; the dimensions
    // read below overwrite what came from it.
    pcu->Assign(*row.Type);
    pcu->Count = number;
    const QString dmControl = QStringLiteral("eMnhPCUDm") + n;
    pcu->LowerDiameter = ReadRowField(row.Diameter, dmControl, StrToNonNegInt);
    // A diameter of 0 passes StrToNonNegInt but is rejected here under the diameter control.
    if (pcu->LowerDiameter == 0) throw EInvalidValue(dmControl);
    pcu->UpperDiameter = pcu->LowerDiameter;
    pcu->FallHeight = ReadRowField(row.FallHeight, QStringLiteral("eMnhPCUFall") + n, StrToNonNegInt);
    pcu->DirAngle = ReadRowField(row.DirAngle, QStringLiteral("eMnhPCUAngle") + n,
                                 [number](const QString& text) { return StrToDirAngle(text, number == 1); });
    return pcu;
}

} // namespace

bool IsSocketCode(const QString& code)
{
    // A prefix test, so stored codes extended with a diameter, such as "LYUK 300", still count.
    return code.startsWith(QLatin1String("LYUK"));
}

bool IsCustomerConnectorCode(const QString& code)
{
    return code.startsWith(QLatin1String("HOZOTT"));
}

TCheckResult GetPCUModules(TModuleList& list, const std::vector<PCURowInput>& rows, bool showMessages,
                           Prompter& prompter)
{
    list.clear();
    try {
        for (size_t i = 0; i < rows.size(); ++i) {
            // Empty rows are skipped, but numbering follows the row position: with row 2 empty,
            // the third row still gets number 3 and control names ending in 3.
            if (!rows[i].Type) continue;
            list.push_back(ReadRow(rows[i], static_cast<int>(i) + 1));
        }
    } catch (const ECheckFailed& failure) {
        // Rows read before the failing one are dropped too.
        list.clear();
        if (showMessages) prompter.error(failure.message());
        return TCheckResult::Failure(failure.message(), failure.control());
    }
    return {};
}

bool QueryManholePCUList(CatalogueContext& ctx, TModuleList& list, int manholeID, int rowCount)
{
    list.clear();
    // A row of several pieces fills as many connector rows, up to the rows of the page.
    const bool ok = ForEachRow(ctx.ds, StoredConnectorRowsSQL(manholeID, TPCUModule::ClassTypeCode()), ctx.prompter,
                               [&](const Dataset& ds) {
                                   const int pieces = ds.field(QStringLiteral("db")).asInteger();
                                   // A pieces value of 0 or less adds nothing, and the size check
                                   // stops at RowCount even in the middle of a row.
                                   for (int k = 0; k < pieces && static_cast<int>(list.size()) < rowCount; ++k) {
                                       auto pcu = std::make_unique<TPCUModule>();
                                       ReadStoredConnectorRow(ds, *pcu);
                                       list.push_back(std::move(pcu));
                                   }
                               });
    if (!ok) list.clear();
    return ok;
}

} // namespace kelvada
