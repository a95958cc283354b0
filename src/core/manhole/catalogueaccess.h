#pragma once
// How the manhole engine reaches the database: one dataset for its reads and the prompter for the
// standard failure boxes.

#include "db/access.h"

#include <QHash>

namespace kelvada {

class Prompter;

// The answers of single-value catalogue reads by their statement, for a run of many reads over a
// catalogue that does not change meanwhile (a network of a thousand manholes asks the same few
// questions about the same modules thousands of times). Only answers that were read are kept.
class TCatalogueMemo {
public:
    const Field* find(const QString& sql) const;
    void keep(const QString& sql, const Field& value) { answers_.insert(sql, value); }

private:
    QHash<QString, Field> answers_;
};

struct CatalogueContext {
    Dataset& ds;
    Prompter& prompter;
    // When set, QueryCatalogueValue answers a statement it has read before from here.
    TCatalogueMemo* memo = nullptr;
};

// The first column of the first row (a NULL field when there is no row). On a database error shows
// the query error box when showError and returns false.
bool QueryCatalogueValue(CatalogueContext& ctx, const QString& sql, Field& value, bool showError = true);
bool QueryCatalogueInteger(CatalogueContext& ctx, const QString& sql, int& value, bool showError = true);
bool QueryCatalogueString(CatalogueContext& ctx, const QString& sql, QString& value, bool showError = true);

} // namespace kelvada
