/*
 * Answers catalogue questions about a base module's cover and that cover's hole by following
 * attachment rows in csatoltelem, and turns the page's hole fields into a module list. Every read
 * uses the shared dataset in CatalogueContext. FirstAttachment closes that dataset after a
 * successful read. Each public function closes it again in its catch before showing the query
 * error box, so the dataset is free for the next query whether or not the read succeeded.
 */
#include "manhole/basemodulecover.h"

#include "db/sqltext.h"
#include "manhole/manholetexts.h"
#include "manhole/storedmodules.h"
#include "shell/exceptions.h"
#include "shell/prompter.h"
#include "shell/valuereaders.h"

#include <QSet>

namespace kelvada {

namespace {

// One attachment row of a parent; found stays false and both codes stay empty when the parent has
// no row.
struct Attachment {
    bool found = false;
    QString typeCode;
    QString code;
};

// The first attachment row of a parent; raises EDatabase.
Attachment FirstAttachment(Dataset& ds, const QString& typeCode, const QString& code)
{
    // RunQuery may throw EDatabase before the close below, so the callers' catch blocks close the
    // dataset.
    RunQuery(ds, AttachmentSQL(typeCode, code));
    Attachment result;
    if (!ds.eof()) {
        result.found = true;
        result.typeCode = ds.field(QStringLiteral("C_TIPUSKOD")).asString();
        result.code = ds.field(QStringLiteral("C_ELEMKOD")).asString();
    }
    ds.close();
    return result;
}

// Reads one hole field: a non-negative integer, required and non-zero unless the hole type carries
// no data, in which case it must stay 0.
int ReadHoleField(const QString& text, bool noData, const QString& control)
{
    int value = 0;
    if (text.isEmpty()) {
        // An empty field is accepted only for the no-data hole type, where it reads as 0.
        if (!noData) throw EFieldNotFilled(control);
    } else {
        try {
            value = StrToNonNegInt(text);
        } catch (EInvalidValue& error) {
            // The reference is changed before "throw;" rethrows the same object, so the caller
            // gets the error with this field attached as the one to focus.
            error.setControl(control);
            throw;
        }
    }
    // Example: "0" fails for a hole type that carries data, and "5" fails for the no-data type.
    if (value == 0 && !noData) throw EInvalidValue(control);
    if (value > 0 && noData) throw EInvalidValue(control);
    return value;
}

} // namespace

QString AttachmentSQL(const QString& typeCode, const QString& code)
{
    // The statement has no ORDER BY, so the database decides which of several rows FirstAttachment
    // takes.
    return FormatSQL(
        QStringLiteral("SELECT C_TIPUSKOD,C_ELEMKOD FROM csatoltelem WHERE P_TIPUSKOD= '%s'   AND P_ELEMKOD= '%s'"),
        typeCode, code);
}

bool QueryBMCHole(CatalogueContext& ctx, const TModule* base)
{
    if (!base) return false;
    QString typeCode = base->TypeCode();
    QString code = base->Code;
    // Keys join the type code and the code with a newline, so pairs like "A","BC" and "AB","C"
    // stay distinct; meeting a pair twice means the chain loops, and the walk stops with false.
    QSet<QString> visited;
    try {
        for (;;) {
            const QString key = typeCode + QLatin1Char('\n') + code;
            if (visited.contains(key)) return false;
            visited.insert(key);
            // Only the first attachment of each parent is followed; any other rows of that parent
            // are not explored.
            const Attachment child = FirstAttachment(ctx.ds, typeCode, code);
            if (!child.found) return false;
            if (child.typeCode == TBMCModule::ClassTypeCode()) return true;
            typeCode = child.typeCode;
            code = child.code;
        }
    } catch (const EDatabase& error) {
        ctx.ds.close();
        ShowQueryError(ctx.prompter, error);
        return false;
    }
}

bool QueryConnectedBMC(CatalogueContext& ctx, const TModule* base)
{
    if (!base) return false;
    try {
        const Attachment child = FirstAttachment(ctx.ds, base->TypeCode(), base->Code);
        // Only the first attachment row is checked, which is the same row FillConnectedBMC reads.
        return child.found && child.typeCode == TBaseCoverModule::ClassTypeCode();
    } catch (const EDatabase& error) {
        ctx.ds.close();
        ShowQueryError(ctx.prompter, error);
        return false;
    }
}

bool FillConnectedBMC(CatalogueContext& ctx, TCoverModule& cover, const TModule* base, const QString& manufacturerCode)
{
    if (!base || manufacturerCode.isEmpty()) return false;
    try {
        const Attachment child = FirstAttachment(ctx.ds, base->TypeCode(), base->Code);
        if (!child.found || child.typeCode != TBaseCoverModule::ClassTypeCode()) return false;
        RunQuery(ctx.ds, FormatSQL(QStringLiteral(
                                       "SELECT e.tipuskod || ' ' || e.elemkod AS kod, e.alsoatm, e.magassag, e.tomeg, "
                                       "gye.listaar, e.megj FROM elem e, gyartoelem gye WHERE gye.gyartokod='%s' AND "
                                       "gye.tipuskod='%s' AND gye.elemkod='%s' AND e.tipuskod=gye.tipuskod AND "
                                       "e.elemkod=gye.elemkod"),
                                   manufacturerCode, child.typeCode, child.code));
        const bool found = !ctx.ds.eof();
        // Cover is changed only when the manufacturer offers the attached cover; otherwise it
        // keeps its previous Code and Height.
        if (found) {
            cover.Code = child.code;
            cover.Height = ctx.ds.field(QStringLiteral("MAGASSAG")).asInteger();
        }
        ctx.ds.close();
        return found;
    } catch (const EDatabase& error) {
        ctx.ds.close();
        ShowQueryError(ctx.prompter, error);
        return false;
    }
}

TCheckResult GetBMCModules(TModuleList& list, const BMCHoleInput& input, bool showMessages, Prompter& prompter)
{
    list.clear();
    if (!input.HoleType) return {};
    auto hole = std::make_unique<TBMCModule>();
    hole->Assign(*input.HoleType);
    hole->Count = 1;
    // The no-data case is recognised by the chosen type's Code matching the resource string, not
    // by any field on the module.
    const bool noData = input.HoleType->Code == GetResString(ManholeTexts::scapmodcode_afly_nodata);
    try {
        // Fields are read in page order, so when several are wrong the first one is the one
        // reported and focused.
        hole->LowerDiameter = ReadHoleField(input.Diameter, noData, QStringLiteral("eMnhMBCDm"));
        hole->UpperDiameter = hole->LowerDiameter;
        hole->FallHeight = ReadHoleField(input.TopDistance, noData, QStringLiteral("eMnhMBCTD"));
        hole->DirAngle = ReadHoleField(input.LeftDistance, noData, QStringLiteral("eMnhMBCLD"));
    } catch (const ECheckFailed& failure) {
        if (showMessages) prompter.error(failure.message());
        return TCheckResult::Failure(failure.message(), failure.control());
    }
    // The hole joins List only after all three fields pass; on a failure the unique_ptr frees it
    // and List stays empty.
    list.push_back(std::move(hole));
    return {};
}

bool QueryManholeBMCList(CatalogueContext& ctx, TModuleList& list, int manholeID)
{
    list.clear();
    try {
        RunQuery(ctx.ds, StoredConnectorRowsSQL(manholeID, TBMCModule::ClassTypeCode()));
        // Only the first stored row is taken, and only when its "db" count is positive; with no
        // such row the function still returns true, with List empty.
        if (!ctx.ds.eof() && ctx.ds.field(QStringLiteral("db")).asInteger() > 0) {
            auto hole = std::make_unique<TBMCModule>();
            ReadStoredConnectorRow(ctx.ds, *hole);
            list.push_back(std::move(hole));
        }
        ctx.ds.close();
        return true;
    } catch (const EDatabase& error) {
        ctx.ds.close();
        list.clear();
        ShowQueryError(ctx.prompter, error);
        return false;
    }
}

} // namespace kelvada
