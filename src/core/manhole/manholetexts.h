/*
 * String table of the manhole engine. Each entry is a ResString holding the section "AppConsts", a
 * lookup key and an English default, and GetResString turns an entry into its display text. The
 * key is the second field and often differs from the constant's name: serrnobasemodule, for
 * example, looks up "serrgennobase". Placeholders are printf style, %d taking an integer and %s a
 * text, in the order the text shows them. TypeNames lists the type captions in the order TypeOrder
 * in module.cpp ranks the type codes.
 */
#pragma once
// The string table entries of the manhole engine: captions of types, systems and special module
// codes, and the messages of the generator and the connector and page checks.

#include "shell/resstrings.h"

namespace kelvada::ManholeTexts {

// Display texts of the special module codes, looked up as "SCapModCode_" + type + "_" + code.
inline constexpr ResString SCapModCode_AF_MEGRENDELOI{"AppConsts", "SCapModCode_AF_MEGRENDELOI", "AF CUSTOM"};
// DisplayModuleCode matches a module code against each of these prefixes (type code, one space,
// code) and replaces the prefix with the entry's text, keeping the rest. With the defaults, "CSE
// LYUK 160" shows as "CSE SOCKET 160".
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
// Index i holds the caption of the type that TypeOrder ranks i, from "AF" at 0 to "EGY" at 8.
// There is no entry for the -1 that TypeOrder gives an unknown code.
inline constexpr const ResString* TypeNames[] = {&SCapTypeName_AF,   &SCapTypeName_SZGY, &SCapTypeName_ASZ,
                                                 &SCapTypeName_AGY,  &SCapTypeName_AFE,  &SCapTypeName_CSE,
                                                 &SCapTypeName_AFEF, &SCapTypeName_AFLY, &SCapTypeName_EGY};

// System captions, keyed "SCapMhSys_" + system code.
inline constexpr ResString SCapMhSys_80{"AppConsts", "SCapMhSys_80", "80"};
inline constexpr ResString SCapMhSys_100{"AppConsts", "SCapMhSys_100", "100"};
// ManholeStateDiffers counts a change of the lower part height only under this system, "AK".
inline constexpr ResString SCapMhSys_AK{"AppConsts", "SCapMhSys_AK", "Mixed with Chamber"};
inline constexpr ResString SCapMhSys_VA{"AppConsts", "SCapMhSys_VA", "Sinkhole system"};

// Generator.
inline constexpr ResString serrgenfailed{
    "AppConsts", "serrgenfailed", "Generating a %dcm high manhole according to the specified parameters failed."};
inline constexpr ResString serrnobasemodule{"AppConsts", "serrgennobase", "No suitable base module found."};
inline constexpr ResString serrnotapermodule{"AppConsts", "serrgennotaper", "No suitable taper module found."};
inline constexpr ResString serrleveldifftoolow{"AppConsts", "serrgenheighttoolow", "Level difference is too low."};
inline constexpr ResString serrlowerpartfailed{"AppConsts", "serrgenlp", "Generating the lower part failed."};
inline constexpr ResString serrupperpartfailed{"AppConsts", "serrgenup", "Generating the upper part failed."};
// %s takes the base module that the missing cover belongs to.
inline constexpr ResString serrnobmcfilled{"AppConsts", "serrnobmcfilled",
                                           "The base module cover attached to the base module %s is not available."};

// Connector rules.
inline constexpr ResString serrnooutflow{"AppConsts", "serrnooutflowpcu",
                                         "No pipe connector unit specified for outflow."};
// Its key has the "swrn" prefix although it stands among the connector errors, and its text holds
// two parts split by '|'.
inline constexpr ResString serrnopcuva{
    "AppConsts", "swrnnooutflowpcu",
    "No pipe connector unit specified for manhole.|You have to drill hole on a shaft module!"};
inline constexpr ResString serrnosocketcunette{"AppConsts", "serrsocketedpcu",
                                               "Cannot use socketed pipe connection for a base module with cunette."};
// %d takes the largest value the field allows.
inline constexpr ResString serrallowedmax{"AppConsts", "serrmax", "Invalid value. The allowed maximum is %d."};
// Both values are in mm: first the typed fall height, then the allowed maximum.
inline constexpr ResString serrfalltoobig{
    "AppConsts", "serrfallheight", "The specified fall height (%dmm) is greater than the allowed maximum (%dmm)."};
// %d takes the step in degrees that every direction angle must be a multiple of.
inline constexpr ResString serrdiranglemultiple{"AppConsts", "serrdiranglerestriction",
                                                "Dir angle must be in multiples of %d degrees"};
// The two %s take the direction angles that are too close, and %d takes the least distance in
// degrees.
inline constexpr ResString serrdirangledistance{"AppConsts", "serrdiranglerangerestriction",
                                                "The distance of dir angles %s and %s must be at least %d degrees!"};
inline constexpr ResString serrsamedirangle{"AppConsts", "serrsamedirangles",
                                            "More connector units specified with the same direction angle."};

// Page check.
inline constexpr ResString serrjointingtype{"AppConsts", "serrjointingnotchosen", "Jointing type must be chosen."};
inline constexpr ResString serrlowerparttoohigh{"AppConsts", "serrinvalidlpheight",
                                                "The height of the lower part must be less than level difference."};
// Both bounds are strict, so a height of 0 and a height equal to the level difference both fail.
inline constexpr ResString serrmbmheight{
    "AppConsts", "serrinvalidmbmheight",
    "The height of the monolite base modul must be greater than 0 and less than the level difference."};
// The messages from here to serrbmcldbig check the hole of the base module cover, which
// ManholeStateDiffers compares only while HoleApplies is set.
inline constexpr ResString serrbmctype{"AppConsts", "serrbmcmodulenotselected",
                                       "You must select a hole type for the Base Module Cover!"};
inline constexpr ResString serrbmcdm{"AppConsts", "serrbmcmodulediametermissing", "Missing hole diameter!"};
inline constexpr ResString serrbmctd{"AppConsts", "serrbmcmoduletopdistancemissing",
                                     "Missing HOLE center - Top cover edge distance!"};
inline constexpr ResString serrbmcld{"AppConsts", "serrbmcmoduleleftdistancemissing",
                                     "Missing HOLE center - Left cover edge distance!"};
// Each distance has a small and a big message, so the hole centre is bounded from both sides, for
// the top edge as for the left.
inline constexpr ResString serrbmctdsmall{"AppConsts", "serrbmcmoduletopdistancesmall",
                                          "HOLE center - Top cover edge distance is too small"};
inline constexpr ResString serrbmcldsmall{"AppConsts", "serrbmcmoduleleftdistancesmall",
                                          "HOLE center - Left cover edge distance is too small"};
inline constexpr ResString serrbmctdbig{"AppConsts", "serrbmcmoduletopdistancetoobig",
                                        "HOLE center - Top cover edge distance is too big"};
inline constexpr ResString serrbmcldbig{"AppConsts", "serrbmcmoduleleftdistancetoobig",
                                        "HOLE center - Left cover edge distance is too big"};
// %d takes the least lower part height in cm.
inline constexpr ResString swrnlowparttoolow{"AppConsts", "swrnlptoolow", "The lower part is too low (min. %dcm)."};

// Default captions of the connector row labels (the page passes its own).
inline constexpr ResString scappcuoutflow{"AppConsts", "scappcuoutflow", "Outflow:"};
inline constexpr ResString scappcuinflow1{"AppConsts", "scappcuinflow1", "Inflow 1:"};
inline constexpr ResString scappcuinflow2{"AppConsts", "scappcuinflow2", "Inflow 2:"};
inline constexpr ResString scappcuinflow3{"AppConsts", "scappcuinflow3", "Inflow 3:"};

// The manhole page and its dial.
inline constexpr ResString scapleftover{"AppConsts", "scapleftover", "Leftover: %s cm"};
// The first %s takes the shortfall in cm and the second the smallest adjusting ring in cm. Both
// arrive as text, so the caller sets their number format.
inline constexpr ResString shintleftover{
    "AppConsts", "shintleftover",
    "The stack is %s cm lower than the level difference, more than the smallest adjusting ring (%s cm) "
    "could make up. Save the manhole again to rebuild its stack from the catalogue."};
// These captions of the page and its direction-angle dial hold no placeholders.
inline constexpr ResString scapmnhtapermodule{"AppConsts", "scapmnhtapermodule", "Taper Module:"};
inline constexpr ResString scapmnhuppermodule{"AppConsts", "scapmnhuppermodule", "Upper Module:"};
inline constexpr ResString scapdirangle{"AppConsts", "scapdirangle", "Specify Direction Angle"};
inline constexpr ResString scapdiroutflow{"AppConsts", "scapdiroutflow", "Outflow"};
inline constexpr ResString scapbmchole{"AppConsts", "scapbmchole", "BaseModule Cover Hole"};
inline constexpr ResString scapbmcover{"AppConsts", "scapbmcover", "BaseModule Cover"};

} // namespace kelvada::ManholeTexts
