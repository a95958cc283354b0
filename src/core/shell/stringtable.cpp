/*
 * Gathers every entry of the string table into one list: first the entries declared in code, taken
 * by address from the headers that declare them, then the entries that exist only under their
 * names here. The list is built once, on first use, and is read-only after that. GetTableString
 * looks an entry up by group and name in this list and returns its current text through
 * GetResString, so replacements loaded from a language file apply to it exactly as to code that
 * holds the entry directly.
 */
#include "shell/stringtable.h"

#include "documents/savetopdf.h"
#include "documents/tcexceptions.h"
#include "documents/tpexceptions.h"
#include "manhole/elevationdrawing.h"
#include "manhole/manholetexts.h"
#include "pricing/cataloguemaintenance.h"
#include "pricing/pricingstrings.h"
#include "projects/recordstrings.h"
#include "shell/loginguard.h"
#include "shell/password.h"
#include "shell/settingsfile.h"

namespace kelvada {

namespace {

// Entries declared in code.
const ResString* const kDeclared[] = {
    &AppConsts::SAppTitle,
    &AppConsts::serrdbquery,
    &AppConsts::serrdbupdate,
    &AppConsts::sinfdbupdated,
    &AppConsts::serrfieldnotfilled,
    &AppConsts::serrinvalidvalue,
    &AppConsts::serrnotininterval,
    &AppConsts::serrdiranglestep,
    &AppConsts::serroutofmemory,
    &AppConsts::serrexecorrupt,
    &AppConsts::serrdbnotfound,
    &AppConsts::scapmaintenancemode,
    &AppConsts::scapmaintenance,
    &AppConsts::scapprojects,
    &AppConsts::sinfopexecuted,
    &AppConsts::serropfailed,
    &AppConsts::serrsettingsdamaged,
    &AppConsts::serrsettingsnotsaved,
    &AppConsts::serrinvalidpassword,
    &AppConsts::serrpasswordmismatch,
    &AppConsts::serrinvalidnewpassword,
    &AppConsts::serrdbcorrupt,
    &AppConsts::scappassworddlg,
    &AppConsts::stxtpassworddlg,
    &AppConsts::serrloginlocked,
    &ManholeTexts::SCapModCode_AF_MEGRENDELOI,
    &ManholeTexts::SCapModCode_CSE_LYUK,
    &ManholeTexts::SCapModCode_CSE_HOZOTT,
    &ManholeTexts::SCapModCode_EGY_GLETT,
    &ManholeTexts::SCapModCode_EGY_GUMIGYURU,
    &ManholeTexts::SCapModCode_EGY_HAGCSO,
    &ManholeTexts::SCapModCode_AFLY_LYUK,
    &ManholeTexts::SCapModCode_AFLY_EGYEDI,
    &ManholeTexts::scapmodcode_afly_nodata,
    &ManholeTexts::SCapTypeName_AF,
    &ManholeTexts::SCapTypeName_SZGY,
    &ManholeTexts::SCapTypeName_ASZ,
    &ManholeTexts::SCapTypeName_AGY,
    &ManholeTexts::SCapTypeName_AFE,
    &ManholeTexts::SCapTypeName_CSE,
    &ManholeTexts::SCapTypeName_AFEF,
    &ManholeTexts::SCapTypeName_AFLY,
    &ManholeTexts::SCapTypeName_EGY,
    &ManholeTexts::SCapMhSys_80,
    &ManholeTexts::SCapMhSys_100,
    &ManholeTexts::SCapMhSys_AK,
    &ManholeTexts::SCapMhSys_VA,
    &ManholeTexts::serrgenfailed,
    &ManholeTexts::serrnobasemodule,
    &ManholeTexts::serrnotapermodule,
    &ManholeTexts::serrleveldifftoolow,
    &ManholeTexts::serrlowerpartfailed,
    &ManholeTexts::serrupperpartfailed,
    &ManholeTexts::serrnobmcfilled,
    &ManholeTexts::serrnooutflow,
    &ManholeTexts::serrnopcuva,
    &ManholeTexts::serrnosocketcunette,
    &ManholeTexts::serrallowedmax,
    &ManholeTexts::serrfalltoobig,
    &ManholeTexts::serrdiranglemultiple,
    &ManholeTexts::serrdirangledistance,
    &ManholeTexts::serrsamedirangle,
    &ManholeTexts::serrjointingtype,
    &ManholeTexts::serrlowerparttoohigh,
    &ManholeTexts::serrmbmheight,
    &ManholeTexts::serrbmctype,
    &ManholeTexts::serrbmcdm,
    &ManholeTexts::serrbmctd,
    &ManholeTexts::serrbmcld,
    &ManholeTexts::serrbmctdsmall,
    &ManholeTexts::serrbmcldsmall,
    &ManholeTexts::serrbmctdbig,
    &ManholeTexts::serrbmcldbig,
    &ManholeTexts::swrnlowparttoolow,
    &ManholeTexts::scappcuoutflow,
    &ManholeTexts::scappcuinflow1,
    &ManholeTexts::scappcuinflow2,
    &ManholeTexts::scappcuinflow3,
    &RecordStrings::scnfcancelchanges,
    &RecordStrings::swrnunsavedchanges,
    &RecordStrings::scnfdelitem,
    &RecordStrings::scnfdelallitems,
    &RecordStrings::scnfsavechanges,
    &RecordStrings::swrnidenticalnames,
    &RecordStrings::swrnprjnameexists,
    &RecordStrings::swrncurrencychanged,
    &RecordStrings::scapinputnewname,
    &RecordStrings::stxtnewname,
    &RecordStrings::scapfilterprojects,
    &RecordStrings::stxtfilterstring,
    &RecordStrings::scapnewproject,
    &RecordStrings::stxtprojectname,
    &RecordStrings::scapnewsection,
    &RecordStrings::stxtsectionname,
    &RecordStrings::scapnewmanhole,
    &RecordStrings::stxtmanholename,
    &PricingStrings::scapwarning,
    &PricingStrings::stxtmfcurrencyrate,
    &TablePrinterConsts::serrtptabledef,
    &TablePrinterConsts::serrtpworkrect,
    &TableCellConsts::serrtcadopt,
    &TableCellConsts::serrtcborderwidth,
    &TableCellConsts::serrtccannotset,
    &TableCellConsts::serrtccellheight,
    &TableCellConsts::serrtccelltype,
    &TableCellConsts::serrtccellwidth,
    &TableCellConsts::serrtcpadding,
    &CatalogueMaintenanceTexts::serrnotmaintenancemode,
    &CatalogueMaintenanceTexts::serrpricetoolarge,
    &ElevationTexts::stxtelevoutflow,
    &ElevationTexts::stxtelevinflow,
    &ElevationTexts::stxtelevpipe,
    &ElevationTexts::stxtelevfall,
    &ElevationTexts::stxtelevsurface,
    &ElevationTexts::stxtelevflow,
    &ElevationTexts::stxtelevupper,
    &ElevationTexts::stxtelevlower,
    &ElevationTexts::stxtelevmonolithic,
    &ElevationTexts::stxtelevtitle,
    &ElevationTexts::stxtelevempty,
    &AppConsts::serrfilenotexists,
    &PdfConsts::serrpdfwrite,
    &LCLStrConsts::rsmbyes,
    &LCLStrConsts::rsmbno,
    &LCLStrConsts::rsmbok,
    &LCLStrConsts::rsmbcancel,
};

// Entries reached by name only: code-keyed families, document texts, help document paths (empty: the
// language file names the documents), and texts of windows whose code keeps its own copy.
constexpr ResString kByName[] = {
    {"AppConsts", "swrnpipenotstandard", "The diameter of the pipe is not a standard diameter."},
    {"AppConsts", "swrnxdbversion",
     "The project to import was exported by a later version of this application.|Are you sure you want to "
     "continue?"},
    {"AppConsts", "scnfcopyitem", "Are you sure you want to copy it?"},
    {"AppConsts", "serrparmissing", "Some parameter(s) missing !"},
    {"AppConsts", "sinfocoverted", "Converted : %d , failed: %d , Manhole : %s"},
    {"AppConsts", "sinfostatusbar", "Aggregate Weight: %s [kg]    Aggregate Price: %s"},
    {"AppConsts", "SCapCtryName_AT", "Austria"},
    {"AppConsts", "SCapCtryName_HR", "Croatia"},
    {"AppConsts", "SCapCtryName_HU", "Hungary"},
    {"AppConsts", "SCapCtryName_PL", "Poland"},
    {"AppConsts", "SCapCtryName_RO", "Romania"},
    {"AppConsts", "SCapCtryName_SK", "Slovakia"},
    {"AppConsts", "scapemptyoutflowcaption", "No outflow"},
    {"AppConsts", "scapcoveroutflowcaption", "Outflow"},
    {"AppConsts", "scapangleoutflowcaption", "Outflow"},
    {"AppConsts", "scapcovertitle", "BaseModule Cover Hole"},
    {"AppConsts", "scapangletitle", "Specify Direction Angle"},
    {"AppConsts", "SCapColNames_AFE",
     "Code, System, Inner Dm. [mm], Wallwidth [mm], Height [mm], Mass [kg], List Price [%s], Note"},
    {"AppConsts", "SCapColNames_AGY",
     "Code, System, Inner Dm. [mm], Wallwidth [mm], Height [mm], Mass [kg], List Price [%s], Note"},
    {"AppConsts", "SCapColNames_ASZ",
     "Code, System, Lower Inner Dm. [mm], Upper Inner Dm. [mm], Wallwidth [mm], Height [mm], Mass [kg], List "
     "Price [%s], Note"},
    {"AppConsts", "SCapColNames_CSE", "Code, Inner Dm. [mm], List Price [%s], Note"},
    {"AppConsts", "SCapColNames_SZGY",
     "Code, Inner Dm. [mm], Wallwidth [mm], Height [mm], Mass [kg], List Price [%s], Note"},
    {"AppConsts", "SCapColNames_AF", "Code, Inner Dm. [mm], Height [mm], Mass [kg], List Price [%s], Note"},
    {"AppConsts", "SCapColNames_EGY", "Code, List Price [%s], Note"},
    {"AppConsts", "cbWithLadderFromI", "With ladders only"},
    {"AppConsts", "cbWithLadderFromN", "Without ladders only"},
    {"AppConsts", "cbWithLadderFromA", "All"},
    {"AppConsts", "SCapTaperLabel_Upper", "Upper Module:"},
    {"AppConsts", "SCapTaperLabel_Taper", "Taper Module:"},
    {"AppConsts", "scapcopyprojectdlg", "Copy Project"},
    {"AppConsts", "stxtcopyprojectdlg", "Name of the copy Project:"},
    {"AppConsts", "stxtprojectname", "Project Name"},
    {"AppConsts", "stxtsectionname", "Section Name"},
    {"AppConsts", "stxtmanholename", "Manhole Name"},
    {"AppConsts", "stxtsurflevel", "Surface Level [m]"},
    {"AppConsts", "stxtflowlevel", "Flow Level [m]"},
    {"AppConsts", "stxtleveldiff", "Spec. Level Diff. [cm]"},
    {"AppConsts", "stxteffleveldiff", "Eff. Level Diff. [cm]"},
    {"AppConsts", "stxtmodlist", "MODULE LIST"},
    {"AppConsts", "stxtconssheet", "CONSIGNATION FORM"},
    {"AppConsts", "stxtcustomer", "CUSTOMER:"},
    {"AppConsts", "stxtcustaddr", "ADDRESS:"},
    {"AppConsts", "stxttransaddr", "TRANSPORT ADDRESS:"},
    {"AppConsts", "stxttransmode", "TRANSPORT MODE:"},
    {"AppConsts", "stxttransdate", "DESIRED T/P DATE:"},
    {"AppConsts", "stxtdate", "DATE:"},
    {"AppConsts", "stxttransbycust", "By Customer"},
    {"AppConsts", "stxttransbymanufac", "By Torva"},
    {"AppConsts", "stxtproject", "PROJECT:"},
    {"AppConsts", "stxtsection", "SECTION:"},
    {"AppConsts", "stxtmanhole", "MANHOLE:"},
    {"AppConsts", "stxtmodule", "Module"},
    {"AppConsts", "stxtquantity", "Quantity [pcs]"},
    {"AppConsts", "stxtunitprice", "Unit Price [%s]"},
    {"AppConsts", "stxtaggrprice", "Total Price [%s]"},
    {"AppConsts", "stxttotal", "Total:"},
    {"AppConsts", "stxtbasemodule", "BASEMODULE:"},
    {"AppConsts", "stxtshaftmodule", "SHAFTMODULE:"},
    {"AppConsts", "stxtbasecovermodule", "BASECOVERMODULE:"},
    {"AppConsts", "stxtprodqty", "Qty to Manufacture:"},
    {"AppConsts", "stxtconndata", "DATA OF CONNECTIONS"},
    {"AppConsts", "stxtoutflow", "Outflow"},
    {"AppConsts", "stxtinflow", "Inflow"},
    {"AppConsts", "stxtpcutype", "Conn. Pipe Type"},
    {"AppConsts", "stxtpcudm", "Diameter\r\n[mm]"},
    {"AppConsts", "stxtpcufall", "Fall Height\r\n[mm]"},
    {"AppConsts", "stxtpcuangle", "Direction Angle\r\n[deg]"},
    {"AppConsts", "stxtmnhbasemodulecover", "MANHOLE MAIN MODULE COVER HOLE DATA"},
    {"AppConsts", "stxtbmcholetype", "Holes on the cover"},
    {"AppConsts", "stxtbmcdm", "Diameter"},
    {"AppConsts", "stxtbmctopdist", "Center distance from top"},
    {"AppConsts", "stxtbmcleftdist", "Center distance from left"},
    {"AppConsts", "stxtprodformtitle", "Note! Filled in by Manufacturer!"},
    {"AppConsts", "stxtneedcollation", "Needs Collation:"},
    {"AppConsts", "stxtcollated", "Collated:"},
    {"AppConsts", "stxtname", "Name:"},
    {"AppConsts", "stxtdate1pf", "Date:"},
    {"AppConsts", "stxttermdate", "Undertaking Date:"},
    {"AppConsts", "stxtprodmanager", "Prod. Manager:"},
    {"AppConsts", "stxtdate2pf", "Date:"},
    {"AppConsts", "stxtmanholelist", "MANHOLE LIST:"},
    {"AppConsts", "stxtcyes", "Yes"},
    {"AppConsts", "stxtcno", "No"},
    {"AppConsts", "stxtpcs", "pcs"},
    {"AppConsts", "scapmodpricedlg", "Input New Price"},
    {"AppConsts", "stxtmodpricedlg", "New Price:"},
    {"AppConsts", "SRefHelpFile_miUserGuide", ""},
    {"AppConsts", "SRefHelpFile_miTechRef", ""},
    {"AppConsts", "SRefHelpFile_miAppRef", ""},
    {"AppConsts", "SRefHelpFile_miSys80FJ", ""},
    {"AppConsts", "SRefHelpFile_miSys100FJ", ""},
    {"AppConsts", "SRefHelpFile_miSys100RJ", ""},
    {"AppConsts", "SRefHelpFile_miSys100FJLD", ""},
    {"AppConsts", "SRefHelpFile_miSys100RJLD", ""},
    {"AppConsts", "SRefHelpFile_miSysMxdFJ", ""},
    {"AppConsts", "SRefHelpFile_miBaseFlow", ""},
    {"AppConsts", "SRefHelpFile_miBaseEnd", ""},
    {"AppConsts", "SRefHelpFile_miSinkBaseFlow", ""},
    {"AppConsts", "SRefHelpFile_miSinkBaseEnd", ""},
    {"PrintPv", "serrprintstart", "The print job cannot be started."},
};

// Declared entries come first and keep the order of kDeclared, followed by kByName in its own
// order; this order decides which entry a lookup finds when two share a group and name.
QList<ResString> BuildTable()
{
    QList<ResString> table;
    // Each entry is copied by value, and the copies point at the same group, name and text
    // literals as the declared constants, so their texts are the same.
    for (const ResString* entry : kDeclared)
        table.append(*entry);
    for (const ResString& entry : kByName)
        table.append(entry);
    // With an empty help-path entry the copy still holds an empty text; these entries are kept so
    // that a lookup finds them and a language file can supply their paths.
    return table;
}

} // namespace

const QList<ResString>& StringTable()
{
    // A function-local static is initialized once, and the language guarantees that initialization
    // is safe even when several threads make the first call at the same moment.
    static const QList<ResString> table = BuildTable();
    return table;
}

// A linear scan comparing group and name without regard to case, in the order of StringTable; the
// first match is returned with any replacement text already applied.
QString GetTableString(const QString& group, const QString& name)
{
    // Both names are compared as Latin-1, which matches how GetResString turns the entry's group
    // and name into text.
    for (const ResString& entry : StringTable())
        if (group.compare(QLatin1String(entry.group), Qt::CaseInsensitive) == 0 &&
            name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return GetResString(entry);
    // An unknown group or name gives an empty string, the same as an entry whose text is empty and
    // has no replacement, such as a help-document path, so a caller cannot tell the two cases
    // apart from the result.
    return {};
}

} // namespace kelvada
