#pragma once
// The rules that pipe connectors must satisfy on a base module: diameters within the base module's
// range, sockets only where the base takes them, fall heights below the allowed maximum, direction
// angles in the base module's step and apart by the diameter-dependent distance. Each failure
// names the control of the offending row ("eMnhPCUAngle3"): rows are found by their number in Count.

#include "manhole/catalogueaccess.h"
#include "manhole/checkresult.h"
#include "manhole/module.h"

#include <QStringList>

namespace kelvada {

// The captions of the row labels (outflow, inflow 1, 2, 3); a row's name in messages is its caption
// with every ":" replaced by a blank.
QStringList DefaultPCURowCaptions();

// CheckPCUModules with ShowMessages: the page's check, all rules; the failure is shown as an error
// box. Without ShowMessages (the generator's use) the outflow and same-angle rules are skipped and
// nothing is shown. A sinkhole ("VA") without outflow passes with the notice in Message (shown with
// ShowMessages). A failing catalogue read gives a failure with an empty message after its query box.
TCheckResult CheckPCUModules(CatalogueContext& ctx, const TModuleList& pcus, const TModule* baseModule,
                             const QString& system, bool showMessages,
                             const QStringList& rowCaptions = DefaultPCURowCaptions());

// The rules without any box: with PageRules all of them (the page's check), without them the
// generator's subset.
TCheckResult CheckPCURules(CatalogueContext& ctx, const TModuleList& pcus, const TModule* baseModule,
                           const QString& system, bool pageRules, const QStringList& rowCaptions);

} // namespace kelvada
