#pragma once
// How the manhole engine reaches the database: one dataset for its reads and the prompter for the
// standard failure boxes.

#include "db/access.h"

namespace kelvada {

class Prompter;

struct CatalogueContext {
    Dataset& ds;
    Prompter& prompter;
};

// The first column of the first row (a NULL field when there is no row). On a database error shows
// the query error box when showError and returns false.
bool QueryCatalogueValue(CatalogueContext& ctx, const QString& sql, Field& value, bool showError = true);
bool QueryCatalogueInteger(CatalogueContext& ctx, const QString& sql, int& value, bool showError = true);
bool QueryCatalogueString(CatalogueContext& ctx, const QString& sql, QString& value, bool showError = true);

} // namespace kelvada
