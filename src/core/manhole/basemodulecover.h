#pragma once
// Base module covers and their holes. Some base modules are closed by a flat base module cover
// ("AFEF") instead of a taper; such a cover may take one hole ("AFLY"). The catalogue says both
// through attachment rows base module -> cover -> hole type in csatoltelem.

#include "manhole/catalogueaccess.h"
#include "manhole/checkresult.h"
#include "manhole/module.h"

namespace kelvada {

// The attachment rows of a parent module (base module -> its cover, cover -> its hole type).
QString AttachmentSQL(const QString& typeCode, const QString& code);

// Whether the base module is closed by a base module cover that takes a hole (the attachment chain
// from Base leads to an "AFLY" row). False for nullptr, on a cycle, and on a database error (after
// the query error box).
bool QueryBMCHole(CatalogueContext& ctx, const TModule* base);
// Whether Base has a base module cover attached.
bool QueryConnectedBMC(CatalogueContext& ctx, const TModule* base);
// Fills Cover's Code and Height from the base module cover attached to Base, as offered by the
// manufacturer. False when there is none or it is not offered, or on a database error.
bool FillConnectedBMC(CatalogueContext& ctx, TCoverModule& cover, const TModule* base, const QString& manufacturerCode);

// The hole fields of the page: the chosen hole type (nullptr: none) and the three texts.
struct BMCHoleInput {
    const TModule* HoleType = nullptr;
    QString Diameter;
    QString TopDistance;
    QString LeftDistance;
};

// Reads the hole into List (empty when no hole type is chosen). On a failure List is empty, the
// result carries the message and the field to focus, and with ShowMessages the message is shown.
TCheckResult GetBMCModules(TModuleList& list, const BMCHoleInput& input, bool showMessages, Prompter& prompter);

// The stored hole of a manhole (at most one).
bool QueryManholeBMCList(CatalogueContext& ctx, TModuleList& list, int manholeID);

} // namespace kelvada
