#pragma once
// The string table entries of the manhole engine: captions of types, systems and special module
// codes, and the messages of the generator and the connector and page checks.

#include "shell/resstrings.h"

namespace kelvada::ManholeTexts {

// Display texts of the special module codes, looked up as "SCapModCode_" + type + "_" + code.
inline constexpr ResString SCapModCode_AF_MEGRENDELOI{"AppConsts", "SCapModCode_AF_MEGRENDELOI", "AF CUSTOM"};
inline constexpr ResString SCapModCode_CSE_LYUK{"AppConsts", "SCapModCode_CSE_LYUK", "CSE SOCKET"};
inline constexpr ResString SCapModCode_CSE_HOZOTT{"AppConsts", "SCapModCode_CSE_HOZOTT", "CSE CUSTOM"};
inline constexpr ResString SCapModCode_EGY_GLETT{"AppConsts", "SCapModCode_EGY_GLETT", "EGY PLASTER"};
inline constexpr ResString SCapModCode_EGY_GUMIGYURU{"AppConsts", "SCapModCode_EGY_GUMIGYURU", "EGY RUBBER RING"};
inline constexpr ResString SCapModCode_EGY_HAGCSO{"AppConsts", "SCapModCode_EGY_HAGCSO", "EGY LADDER"};
inline constexpr ResString SCapModCode_AFLY_LYUK{"AppConsts", "SCapModCode_AFLY_LYUK", "AFLY HOLE"};
inline constexpr ResString SCapModCode_AFLY_EGYEDI{"AppConsts", "SCapModCode_AFLY_EGYEDI", "AFLY CUSTOM"};
// The hole type that carries no hole data.
inline constexpr ResString scapmodcode_afly_nodata{"AppConsts", "scapmodcode_afly_nodata", "EGYEDI"};

// Type captions, keyed "SCapTypeName_" + type code.
inline constexpr ResString SCapTypeName_AF{"AppConsts", "SCapTypeName_AF", "Cover Modules"};
inline constexpr ResString SCapTypeName_SZGY{"AppConsts", "SCapTypeName_SZGY", "Adjusting Ring Modules"};
inline constexpr ResString SCapTypeName_ASZ{"AppConsts", "SCapTypeName_ASZ", "Taper Modules"};
inline constexpr ResString SCapTypeName_AGY{"AppConsts", "SCapTypeName_AGY", "Shaft Modules"};
inline constexpr ResString SCapTypeName_AFE{"AppConsts", "SCapTypeName_AFE", "Base Modules"};
inline constexpr ResString SCapTypeName_CSE{"AppConsts", "SCapTypeName_CSE", "Pipe Connector Modules"};
inline constexpr ResString SCapTypeName_AFEF{"AppConsts", "SCapTypeName_AFEF", "Base Module Covers"};
inline constexpr ResString SCapTypeName_AFLY{"AppConsts", "SCapTypeName_AFLY", "Base Module Cover Holes"};
inline constexpr ResString SCapTypeName_EGY{"AppConsts", "SCapTypeName_EGY", "Other Modules"};

// System captions, keyed "SCapMhSys_" + system code.
inline constexpr ResString SCapMhSys_80{"AppConsts", "SCapMhSys_80", "80"};
inline constexpr ResString SCapMhSys_100{"AppConsts", "SCapMhSys_100", "100"};
inline constexpr ResString SCapMhSys_AK{"AppConsts", "SCapMhSys_AK", "Mixed with Chamber"};
inline constexpr ResString SCapMhSys_VA{"AppConsts", "SCapMhSys_VA", "Sinkhole system"};

// Generator.
inline constexpr ResString serrgenfailed{
    "AppConsts", "serrgenfailed", "Generating a %dcm high manhole according to the specified parameters failed."};
inline constexpr ResString serrnobasemodule{"AppConsts", "serrnobasemodule", "No suitable base module found."};
inline constexpr ResString serrnotapermodule{"AppConsts", "serrnotapermodule", "No suitable taper module found."};
inline constexpr ResString serrleveldifftoolow{"AppConsts", "serrleveldifftoolow", "Level difference is too low."};
inline constexpr ResString serrlowerpartfailed{"AppConsts", "serrlowerpartfailed", "Generating the lower part failed."};
inline constexpr ResString serrupperpartfailed{"AppConsts", "serrupperpartfailed", "Generating the upper part failed."};
inline constexpr ResString serrnobmcfilled{"AppConsts", "serrnobmcfilled",
                                           "The base module cover attached to the base module %s is not available."};

// Connector rules.
inline constexpr ResString serrnooutflow{"AppConsts", "serrnooutflow", "No pipe connector unit specified for outflow."};
inline constexpr ResString serrnopcuva{
    "AppConsts", "serrnopcuva",
    "No pipe connector unit specified for manhole.|You have to drill hole on a shaft module!"};
inline constexpr ResString serrnosocketcunette{"AppConsts", "serrnosocketcunette",
                                               "Cannot use socketed pipe connection for a base module with cunette."};
inline constexpr ResString serrallowedmax{"AppConsts", "serrallowedmax", "Invalid value. The allowed maximum is %d."};
inline constexpr ResString serrfalltoobig{
    "AppConsts", "serrfalltoobig", "The specified fall height (%dmm) is greater than the allowed maximum (%dmm)."};
inline constexpr ResString serrdiranglemultiple{"AppConsts", "serrdiranglemultiple",
                                                "Dir angle must be in multiples of %d degrees"};
inline constexpr ResString serrdirangledistance{"AppConsts", "serrdirangledistance",
                                                "The distance of dir angles %s and %s must be at least %d degrees!"};
inline constexpr ResString serrsamedirangle{"AppConsts", "serrsamedirangle",
                                            "More connector units specified with the same direction angle."};

// Page check.
inline constexpr ResString serrjointingtype{"AppConsts", "serrjointingtype", "Jointing type must be chosen."};
inline constexpr ResString serrlowerparttoohigh{"AppConsts", "serrlowerparttoohigh",
                                                "The height of the lower part must be less than level difference."};
inline constexpr ResString serrmbmheight{
    "AppConsts", "serrmbmheight",
    "The height of the monolite base modul must be greater than 0 and less than the level difference."};
inline constexpr ResString serrbmctype{"AppConsts", "serrbmctype",
                                       "You must select a hole type for the Base Module Cover!"};
inline constexpr ResString serrbmcdm{"AppConsts", "serrbmcdm", "Missing hole diameter!"};
inline constexpr ResString serrbmctd{"AppConsts", "serrbmctd", "Missing HOLE center - Top cover edge distance!"};
inline constexpr ResString serrbmcld{"AppConsts", "serrbmcld", "Missing HOLE center - Left cover edge distance!"};
inline constexpr ResString serrbmctdsmall{"AppConsts", "serrbmctdsmall",
                                          "HOLE center - Top cover edge distance is too small"};
inline constexpr ResString serrbmcldsmall{"AppConsts", "serrbmcldsmall",
                                          "HOLE center - Left cover edge distance is too small"};
inline constexpr ResString serrbmctdbig{"AppConsts", "serrbmctdbig",
                                        "HOLE center - Top cover edge distance is too big"};
inline constexpr ResString serrbmcldbig{"AppConsts", "serrbmcldbig",
                                        "HOLE center - Left cover edge distance is too big"};
inline constexpr ResString swrnlowparttoolow{"AppConsts", "swrnlowparttoolow",
                                             "The lower part is too low (min. %dcm)."};

// Default captions of the connector row labels (the page passes its own).
inline constexpr ResString scappcuoutflow{"AppConsts", "scappcuoutflow", "Outflow:"};
inline constexpr ResString scappcuinflow1{"AppConsts", "scappcuinflow1", "Inflow 1:"};
inline constexpr ResString scappcuinflow2{"AppConsts", "scappcuinflow2", "Inflow 2:"};
inline constexpr ResString scappcuinflow3{"AppConsts", "scappcuinflow3", "Inflow 3:"};

} // namespace kelvada::ManholeTexts
