/*
 * Builds the string table, the single ordered list of every translatable ResString: entries
 * declared by their owners in code, reached here by address, and entries known only by name,
 * defined here. BuildTable joins them in a fixed order once, on the first call to StringTable, and
 * callers that iterate the table, such as ApplyResourceStrings, see that order. GetTableString
 * finds an entry by group and name, ignoring case, and returns GetResString of it rather than its
 * default text.
 */
#include "strings/stringtable.h"

#include "db/loginguard.h"
#include "db/password.h"
#include "db/recordstrings.h"
#include "documents/docstrings.h"
#include "documents/savetopdf.h"
#include "documents/tcexceptions.h"
#include "documents/tpexceptions.h"
#include "manhole/elevationdrawing.h"
#include "manhole/manholetexts.h"
#include "pricing/cataloguemaintenance.h"
#include "pricing/pricingstrings.h"
#include "projects/bulkstrings.h"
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
    &ManholeTexts::scapleftover,
    &ManholeTexts::shintleftover,
    &ManholeTexts::scapmnhtapermodule,
    &ManholeTexts::scapmnhuppermodule,
    &ManholeTexts::scapdirangle,
    &ManholeTexts::scapdiroutflow,
    &ManholeTexts::scapbmchole,
    &ManholeTexts::scapbmcover,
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
    &DocStrings::stxtmodlisttitle,
    &DocStrings::stxtconsformtitle,
    &DocStrings::stxtcustomer,
    &DocStrings::stxtdate,
    &DocStrings::stxtaddress,
    &DocStrings::stxtdesiredtpdate,
    &DocStrings::stxttransportmode,
    &DocStrings::stxtbycustomer,
    &DocStrings::stxtbymanufac,
    &DocStrings::stxtproject,
    &DocStrings::stxtsection,
    &DocStrings::stxtmanhole,
    &DocStrings::stxtmodule,
    &DocStrings::stxtquantitypcs,
    &DocStrings::stxtunitprice,
    &DocStrings::stxttotalprice,
    &DocStrings::stxttotal,
    &DocStrings::stxtbasemodule,
    &DocStrings::stxtbasecovermodule,
    &DocStrings::stxtqtytomanufacture,
    &DocStrings::stxtpcs,
    &DocStrings::stxtdataofconnections,
    &DocStrings::stxtconnpipetype,
    &DocStrings::stxtdiametermm,
    &DocStrings::stxtfallheightmm,
    &DocStrings::stxtdirangledeg,
    &DocStrings::stxtoutflow,
    &DocStrings::stxtinflow,
    &DocStrings::stxtcoverholedata,
    &DocStrings::stxtholesonthecover,
    &DocStrings::stxtdiameter,
    &DocStrings::stxtcentertop,
    &DocStrings::stxtcenterleft,
    &DocStrings::stxtfilledbymanufac,
    &DocStrings::stxtneedscollation,
    &DocStrings::stxtyes,
    &DocStrings::stxtno,
    &DocStrings::stxtcollated,
    &DocStrings::stxtname,
    &DocStrings::stxtproddate,
    &DocStrings::stxtundertakingdate,
    &DocStrings::stxtprodmanager,
    &DocStrings::stxtbmcover,
    &DocStrings::stxtmanholelist,
    &DocStrings::pOutflow,
    &DocStrings::scapmodlist,
    &DocStrings::stxtaggrweightcol,
    &DocStrings::stxtaggrpricecol,
    &DocStrings::stxtaggrheightcol,
    &DocStrings::stxtaggrweight,
    &DocStrings::stxtaggrprice,
    &DocStrings::stxtprojectname,
    &DocStrings::stxtsectionname,
    &DocStrings::stxtmanholename,
    &DocStrings::stxtsurfacelevel,
    &DocStrings::stxtflowlevel,
    &DocStrings::stxtspecleveldiff,
    &DocStrings::stxteffleveldiff,
    &DocStrings::scapsavefileas,
    &DocStrings::scnffileexists,
    &BulkStrings::scnfcopyitem,
    &BulkStrings::scapcopyprojectdlg,
    &BulkStrings::stxtcopyprojectdlg,
    &BulkStrings::serrparmissing,
    &BulkStrings::sinfostatusbar,
    &BulkStrings::sinfocoverted,
    &BulkStrings::cbwithladderfromi,
    &BulkStrings::cbwithladderfromn,
    &BulkStrings::cbwithladderfroma,
    &BulkStrings::swrnxdbversion,
    &BulkStrings::swrnfileexists,
    &BulkStrings::scapopenfile,
    &BulkStrings::serrconvrolledback,
    &BulkStrings::serrlevelvalue,
    &BulkStrings::serrlevelcolumns,
    &BulkStrings::serrlevelorder,
    &BulkStrings::serrleveltoomany,
    &BulkStrings::serrfilenotexists,
    &PdfConsts::serrpdfwrite,
    &PdfConsts::serremptydocument,
    &LCLStrConsts::rsmbyes,
    &LCLStrConsts::rsmbno,
    &LCLStrConsts::rsmbok,
    &LCLStrConsts::rsmbcancel,
};

// Entries reached by name only: code-keyed families, document texts, help document paths (empty: the
// language file names the documents), and texts of windows whose code keeps its own copy. The
// families the core looks up itself are declared by their owners and listed between these, so the
// reference language file keeps its order.
constexpr ResString kPipeTexts[] = {
    {"AppConsts", "swrnpipenotstandard", "The diameter of the pipe is not a standard diameter."},
};
// These are kept in their own array so BuildTable can place them between the two pricing families.
constexpr ResString kDialCaptions[] = {
    {"AppConsts", "scapemptyoutflowcaption", "No outflow"},
    {"AppConsts", "scapcoveroutflowcaption", "Outflow"},
    {"AppConsts", "scapangleoutflowcaption", "Outflow"},
    {"AppConsts", "scapcovertitle", "BaseModule Cover Hole"},
    {"AppConsts", "scapangletitle", "Specify Direction Angle"},
};
// There is one SRefHelpFile_ entry per item of DeliveredHelpDocuments, in the same order. A new
// Help item needs an entry here before a language file can name its document, since
// ApplyResourceStrings only applies names the table holds.
constexpr ResString kByName[] = {
    {"AppConsts", "SCapTaperLabel_Upper", "Upper Module:"},
    {"AppConsts", "SCapTaperLabel_Taper", "Taper Module:"},
    {"AppConsts", "stxttransaddr", "TRANSPORT ADDRESS:"},
    {"AppConsts", "stxtshaftmodule", "SHAFTMODULE:"},
    {"AppConsts", "stxtdate2pf", "Date:"},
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
    {"fPrintPv", "Caption", "Print Preview"},
};

// The order is declared entries, pipe texts, country names, dial captions, column names, then the
// by-name entries.
QList<ResString> BuildTable()
{
    QList<ResString> table;
    // kDeclared holds addresses, so each entry is dereferenced and a copy appended.
    for (const ResString* entry : kDeclared)
        table.append(*entry);
    for (const ResString& entry : kPipeTexts)
        table.append(entry);
    // CountryNames and ColumnNames also hold pointers, so they are dereferenced the same way.
    for (const ResString* entry : PricingStrings::CountryNames)
        table.append(*entry);
    for (const ResString& entry : kDialCaptions)
        table.append(entry);
    for (const ResString* entry : PricingStrings::ColumnNames)
        table.append(*entry);
    for (const ResString& entry : kByName)
        table.append(entry);
    return table;
}

} // namespace

const QList<ResString>& StringTable()
{
    // Initialised once on the first call under C++ static initialisation rules, which make that
    // first initialisation thread-safe; every later call returns the same list.
    static const QList<ResString> table = BuildTable();
    return table;
}

// A linear search over the whole table comparing group and name without case; the first match is
// returned, and an unknown pair gives an empty string.
QString GetTableString(const QString& group, const QString& name)
{
    for (const ResString& entry : StringTable())
        if (group.compare(QLatin1String(entry.group), Qt::CaseInsensitive) == 0 &&
            name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return GetResString(entry);
    return {};
}

} // namespace kelvada
