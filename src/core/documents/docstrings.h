/*
 * Holds the fixed texts of the order documents as ResString constants, grouped by the document
 * that prints them. Each entry gives a section (mostly "AppConsts", or a form name such as
 * "fModList"), a key and the English text. In many entries the key differs from the constant's
 * name, so search for a text by its key as well. Texts with %s take exactly one inserted argument,
 * and "\r\n" inside a column heading splits it over two lines.
 */
#pragma once
// Texts of the order documents: the summary list with its consignation forms, the module list window
// and the manhole level summary.

#include "shell/resstrings.h"

namespace kelvada::DocStrings {

// Summary list and consignation forms.
inline constexpr ResString stxtmodlisttitle{"AppConsts", "stxtmodlist", "MODULE LIST"};
// The key "stxtconssheet" does not follow the constant's name, which says "form".
inline constexpr ResString stxtconsformtitle{"AppConsts", "stxtconssheet", "CONSIGNATION FORM"};
inline constexpr ResString stxtcustomer{"AppConsts", "stxtcustomer", "CUSTOMER:"};
// Same English text as stxtproddate further down, but a separate key ("stxtdate" against
// "stxtdate1pf"), so the two can be translated differently.
inline constexpr ResString stxtdate{"AppConsts", "stxtdate", "DATE:"};
inline constexpr ResString stxtaddress{"AppConsts", "stxtcustaddr", "ADDRESS:"};
inline constexpr ResString stxtdesiredtpdate{"AppConsts", "stxttransdate", "DESIRED T/P DATE:"};
inline constexpr ResString stxttransportmode{"AppConsts", "stxttransmode", "TRANSPORT MODE:"};
inline constexpr ResString stxtbycustomer{"AppConsts", "stxttransbycust", "By Customer"};
inline constexpr ResString stxtbymanufac{"AppConsts", "stxttransbymanufac", "By Torva"};
inline constexpr ResString stxtproject{"AppConsts", "stxtproject", "PROJECT:"};
inline constexpr ResString stxtsection{"AppConsts", "stxtsection", "SECTION:"};
inline constexpr ResString stxtmanhole{"AppConsts", "stxtmanhole", "MANHOLE:"};
inline constexpr ResString stxtmodule{"AppConsts", "stxtmodule", "Module"};
inline constexpr ResString stxtquantitypcs{"AppConsts", "stxtquantity", "Quantity [pcs]"};
// Carries one %s, filled in by the caller together with stxttotalprice, which takes its one
// argument the same way.
inline constexpr ResString stxtunitprice{"AppConsts", "stxtunitprice", "Unit Price [%s]"};
inline constexpr ResString stxttotalprice{"AppConsts", "stxttotalprice", "Total Price [%s]"};
inline constexpr ResString stxttotal{"AppConsts", "stxttotal", "Total:"};
inline constexpr ResString stxtbasemodule{"AppConsts", "stxtbasemodule", "BASEMODULE:"};
inline constexpr ResString stxtbasecovermodule{"AppConsts", "stxtbasecovermodule", "BASECOVERMODULE:"};
inline constexpr ResString stxtqtytomanufacture{"AppConsts", "stxtprodqty", "Qty to Manufacture:"};
inline constexpr ResString stxtpcs{"AppConsts", "stxtpcs", "[pcs]"};
inline constexpr ResString stxtdataofconnections{"AppConsts", "stxtconndata", "DATA OF CONNECTIONS"};
inline constexpr ResString stxtconnpipetype{"AppConsts", "stxtpcutype", "Conn. Pipe Type"};
// The "\r\n" puts the unit on a second heading line; stxtfallheightmm and stxtdirangledeg below
// are built the same way.
inline constexpr ResString stxtdiametermm{"AppConsts", "stxtpcudm", "Diameter\r\n[mm]"};
inline constexpr ResString stxtfallheightmm{"AppConsts", "stxtpcufall", "Fall Height\r\n[mm]"};
inline constexpr ResString stxtdirangledeg{"AppConsts", "stxtpcuangle", "Direction Angle\r\n[deg]"};
inline constexpr ResString stxtoutflow{"AppConsts", "stxtoutflow", "Outflow"};
inline constexpr ResString stxtinflow{"AppConsts", "stxtinflow", "Inflow"};
inline constexpr ResString stxtcoverholedata{"AppConsts", "stxtmnhbasemodulecover",
                                             "MANHOLE MAIN MODULE COVER HOLE DATA"};
inline constexpr ResString stxtholesonthecover{"AppConsts", "stxtbmcholetype", "Holes on the cover"};
inline constexpr ResString stxtdiameter{"AppConsts", "stxtbmcdm", "Diameter"};
inline constexpr ResString stxtcentertop{"AppConsts", "stxtbmctopdist", "Center distance from top"};
inline constexpr ResString stxtcenterleft{"AppConsts", "stxtbmcleftdist", "Center distance from left"};
inline constexpr ResString stxtfilledbymanufac{"AppConsts", "stxtprodformtitle", "Note! Filled in by Manufacturer!"};
inline constexpr ResString stxtneedscollation{"AppConsts", "stxtneedcollation", "Needs Collation:"};
// The keys of the yes/no pair are "stxtcyes" and "stxtcno", not "stxtyes" and "stxtno".
inline constexpr ResString stxtyes{"AppConsts", "stxtcyes", "Yes"};
inline constexpr ResString stxtno{"AppConsts", "stxtcno", "No"};
inline constexpr ResString stxtcollated{"AppConsts", "stxtcollated", "Collated:"};
inline constexpr ResString stxtname{"AppConsts", "stxtname", "Name:"};
// The production form's date caption; the consignation form's "DATE:" is stxtdate.
inline constexpr ResString stxtproddate{"AppConsts", "stxtdate1pf", "Date:"};
inline constexpr ResString stxtundertakingdate{"AppConsts", "stxttermdate", "Undertaking Date:"};
inline constexpr ResString stxtprodmanager{"AppConsts", "stxtprodmanager", "Prod. Manager:"};
inline constexpr ResString stxtbmcover{"AppConsts", "stxtbmcover", "BaseModule Cover"};
inline constexpr ResString stxtmanholelist{"AppConsts", "stxtmanholelist", "MANHOLE LIST:"};
// The outflow marker of the direction dial, a caption of the direction angle dialog.
inline constexpr ResString pOutflow{"fDirAngle", "pOutflow", "Outflow"};

// Module list window.
inline constexpr ResString scapmodlist{"fModList", "Caption", "Module List"};
inline constexpr ResString stxtaggrweightcol{"AppConsts", "stxtaggrweightcol", "Aggr. Weight [kg]"};
// Takes one %s argument, as stxtunitprice does.
inline constexpr ResString stxtaggrpricecol{"AppConsts", "stxtaggrpricecol", "Aggr. Price [%s]"};
inline constexpr ResString stxtaggrheightcol{"AppConsts", "stxtaggrheightcol", "Aggr. Height [mm]"};
inline constexpr ResString stxtaggrweight{"AppConsts", "stxtaggrweight", "Aggregate Weight:"};
inline constexpr ResString stxtaggrprice{"AppConsts", "stxtaggrprice", "Aggregate Price:"};

// Manhole level summary.
inline constexpr ResString stxtprojectname{"AppConsts", "stxtprojectname", "Project Name"};
inline constexpr ResString stxtsectionname{"AppConsts", "stxtsectionname", "Section Name"};
inline constexpr ResString stxtmanholename{"AppConsts", "stxtmanholename", "Manhole Name"};
inline constexpr ResString stxtsurfacelevel{"AppConsts", "stxtsurflevel", "Surface Level [m]"};
inline constexpr ResString stxtflowlevel{"AppConsts", "stxtflowlevel", "Flow Level [m]"};
// The specified and effective level differences are both in centimetres, while the surface and
// flow levels above are in metres.
inline constexpr ResString stxtspecleveldiff{"AppConsts", "stxtleveldiff", "Spec. Level Diff. [cm]"};
inline constexpr ResString stxteffleveldiff{"AppConsts", "stxteffleveldiff", "Eff. Level Diff. [cm]"};

// Saving files.
inline constexpr ResString scapsavefileas{"AppConsts", "scapsavefileas", "Save file as"};
// The %s stands inside escaped quotes, so the inserted file name prints between quotation marks.
inline constexpr ResString scnffileexists{"AppConsts", "scnffileexists", "The file \"%s\" already exists. Overwrite ?"};

} // namespace kelvada::DocStrings
