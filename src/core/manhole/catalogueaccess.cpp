/*
 * Runs single-value catalogue reads through the context's dataset and consults and fills the
 * optional memo, so a repeated statement is answered without another query. The typed readers
 * convert the single field that is read.
 */
#include "manhole/catalogueaccess.h"

namespace kelvada {

const Field* TCatalogueMemo::find(const QString& sql) const
{
    const auto found = answers_.constFind(sql);
    // The pointer refers into the hash and may not survive a later keep, so callers copy the field
    // at once.
    return found == answers_.cend() ? nullptr : &*found;
}

bool QueryCatalogueValue(CatalogueContext& ctx, const QString& sql, Field& value, bool showError)
{
    if (ctx.memo)
        if (const Field* known = ctx.memo->find(sql)) {
            value = *known;
            return true;
        }
    try {
        RunQuery(ctx.ds, sql);
        value = ctx.ds.field(0);
        ctx.ds.close();
        // Only successful reads are kept, including a NULL field from an empty result; a failed
        // statement is run again on its next call.
        if (ctx.memo) ctx.memo->keep(sql, value);
        return true;
    } catch (const EDatabase& error) {
        ctx.ds.close();
        if (showError) ShowQueryError(ctx.prompter, error);
        return false;
    }
}

bool QueryCatalogueInteger(CatalogueContext& ctx, const QString& sql, int& value, bool showError)
{
    Field field;
    if (!QueryCatalogueValue(ctx, sql, field, showError)) return false;
    value = field.asInteger();
    return true;
}

bool QueryCatalogueString(CatalogueContext& ctx, const QString& sql, QString& value, bool showError)
{
    Field field;
    // Cleared first, so a failed read leaves an empty string, while QueryCatalogueInteger leaves
    // its value unchanged.
    value.clear();
    if (!QueryCatalogueValue(ctx, sql, field, showError)) return false;
    value = field.asString();
    return true;
}

} // namespace kelvada
