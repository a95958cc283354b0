/*
 * Builds the summary list document as lines of the table definition's XML. TDocWriter appends to a
 * caller's list and writes the recurring blocks (table start, title, customer block, path block).
 * The free functions write the rest of the module list table and the parts of each consignation
 * form. GenSumListDoc runs every query before writing anything, writes the module list table, then
 * one form per group, and hands over the lines only when everything has succeeded. Every text from
 * the database or the resources goes through XmlEscape before it is inserted.
 */
#include "documents/sumlistdoc.h"

#include "db/sqltext.h"
#include "documents/docstrings.h"
#include "documents/modulelist.h"
#include "documents/xmltext.h"
#include "pricing/currencies.h"
#include "pricing/dualtotals.h"
#include "pricing/manufacturers.h"
#include "shell/resources.h"
#include "shell/texthelpers.h"

#include <cmath>

namespace kelvada {

namespace {

using namespace DocStrings;

// A white spacer row at least 5 mm high that separates the blocks of a table.
const QString kBlankRow = QStringLiteral("<row bgColor=\"#ffffff\" minHeight=\"5mm\"/>");
const QString kFramed = QStringLiteral("borderLeft=\"yes\" borderTop=\"yes\" borderRight=\"yes\" borderBottom=\"yes\"");
// The transport-mode code that ticks the by-manufacturer box; "M" ticks the by-customer box, and
// any other value ticks neither.
const QString kByManufacturerCode = QStringLiteral("T");

QString Res(const ResString& entry)
{
    return XmlEscape(GetResString(entry));
}

// A column with escaped text: the opening tag as given, the text, "</col>".
QString Col(const QString& openTag, const QString& text)
{
    return openTag + XmlEscape(text) + QStringLiteral("</col>");
}

QString ResCol(const QString& openTag, const ResString& entry)
{
    return openTag + Res(entry) + QStringLiteral("</col>");
}

// The resolution at which the maker's logo fills its 77.6 mm column (less the frame and padding of
// 1.25 mm a side), so that a logo of any size is shown whole instead of clipped.
int LogoPictureDPI()
{
    // Worked out once per process on the first call. 75.1 mm is the 77.6 mm column less 1.25 mm on
    // each side; a logo 1000 pixels wide gets ceil(1000 * 25.4 / 75.1) = 339 dpi.
    static const int dpi = [] {
        QImage logo;
        // Without a readable logo the column still gets a valid resolution.
        if (!LoadResourcePicture(logo, QStringLiteral("prnlogo")) || logo.width() <= 0) return 72;
        // Never below 72 dpi, so a narrow logo is not enlarged past its size at 72 dpi.
        return std::max(72, static_cast<int>(std::ceil(logo.width() * 25.4 / 75.1)));
    }();
    return dpi;
}

// Appends lines to the list it was given; the list must outlive the writer.
class TDocWriter {
public:
    explicit TDocWriter(QStringList& lines) : lines_(lines) {}
    void add(const QString& line) { lines_.append(line); }
    void blank() { lines_.append(kBlankRow); }

    // Opens a table element whose attributes are spread over four lines; the last line closes the
    // tag, and the caller must write "</table>" after the table's rows.
    void tableStart()
    {
        add(QStringLiteral("<table borderWidth=\"0.25mm\" width=\"100%\" bgColor=\"#ffffff\""));
        add(QStringLiteral("borderLeft=\"no\" borderTop=\"no\" borderRight=\"no\" borderBottom=\"no\""));
        add(QStringLiteral("fontName=\"Garamond\" fontSize=\"10\" fontColor=\"#000000\""));
        add(QStringLiteral("hAlign=\"center\" lineSpace=\"1mm\" padding=\"1mm\" vAlign=\"center\">"));
    }

    // The logo column has a fixed width, and the title column (width 0) takes what is left of the
    // row.
    void titleRow(const ResString& title)
    {
        add(QStringLiteral("<row>"));
        add(QStringLiteral("<col width=\"77.6mm\" picture=\"res://prnlogo\" pictureDPI=\"%1\"/>")
                .arg(LogoPictureDPI()));
        add(ResCol(QStringLiteral("<col width=\"0\" fontSize=\"26\" fontStyleBold=\"yes\">"), title));
        add(QStringLiteral("</row>"));
    }

    // Opens a row holding one framed, auto-width column; the rows added after it are nested inside
    // that column until blockEnd closes both.
    void framedBlockStart()
    {
        add(QStringLiteral("<row>"));
        add(QStringLiteral("<col width=\"0\" ") + kFramed + QStringLiteral(" hAlign=\"left\" fontSize=\"13\">"));
    }
    void blockEnd()
    {
        add(QStringLiteral("</col>"));
        add(QStringLiteral("</row>"));
    }

    // Each label row drops its bottom border and the value row under it drops its top border, so a
    // label and its value read as one box.
    void customerBlock(const TCustInfo& info)
    {
        const QString rightValue = QStringLiteral(
            "<col width=\"18%\" borderBottom=\"yes\" borderLeft=\"no\" fontStyleBold=\"no\" hAlign=\"right\">");
        const QString label = QStringLiteral("<col width=\"50%\">");
        const QString middle = QStringLiteral("<col width=\"0\" borderBottom=\"yes\" borderRight=\"no\">");
        const QString value = QStringLiteral("<col width=\"0\">");
        framedBlockStart();
        add(QStringLiteral("<row borderBottom=\"no\" fontStyleBold=\"yes\">"));
        add(ResCol(label, stxtcustomer));
        add(ResCol(middle, stxtdate));
        add(Col(rightValue, info.Date));
        add(QStringLiteral("</row>"));
        add(QStringLiteral("<row borderTop=\"no\">"));
        add(Col(value, info.Customer));
        add(QStringLiteral("</row>"));
        add(QStringLiteral("<row borderBottom=\"no\" fontStyleBold=\"yes\">"));
        add(ResCol(label, stxtaddress));
        add(ResCol(middle, stxtdesiredtpdate));
        add(Col(rightValue, info.TransportDate));
        add(QStringLiteral("</row>"));
        add(QStringLiteral("<row borderTop=\"no\">"));
        add(Col(value, info.CustomerAddress));
        add(QStringLiteral("</row>"));
        add(QStringLiteral("<row borderTop=\"no\">"));
        add(ResCol(QStringLiteral("<col width=\"0\" borderRight=\"no\" fontStyleBold=\"yes\">"), stxttransportmode));
        // The by-customer box is ticked for "M" and the by-manufacturer box for
        // kByManufacturerCode, so an empty or unknown mode leaves both boxes empty.
        add(checkBox(info.TransportMode == QLatin1String("M")));
        add(ResCol(QStringLiteral("<col width=\"25%\" borderLeft=\"no\" borderRight=\"no\" hAlign=\"left\">"),
                   stxtbycustomer));
        add(checkBox(info.TransportMode == kByManufacturerCode));
        add(ResCol(QStringLiteral("<col width=\"25%\" borderLeft=\"no\" hAlign=\"left\">"), stxtbymanufac));
        add(QStringLiteral("</row>"));
        blockEnd();
    }

    // A 10 mm column holding the ticked or empty box picture; the picture is read at 300 dpi.
    static QString checkBox(bool ticked)
    {
        return QStringLiteral("<col width=\"10mm\" borderLeft=\"no\" borderRight=\"no\" picture=\"res://%1\" "
                              "pictureDPI=\"300\"/>")
            .arg(ticked ? QStringLiteral("cbyes") : QStringLiteral("cbno"));
    }

    // The names of the node's path: one row per level, joined by shared borders.
    void pathBlock(const QStringList& names)
    {
        // At most three levels are shown, labelled project, section and manhole in that order; any
        // further names are ignored.
        static constexpr const ResString* labels[] = {&stxtproject, &stxtsection, &stxtmanhole};
        framedBlockStart();
        const qsizetype count = std::min<qsizetype>(names.size(), 3);
        for (qsizetype i = 0; i < count; ++i) {
            QString row = QStringLiteral("<row");
            // Borders between neighbouring rows are dropped so the levels share one frame: with
            // three names the first row loses its bottom, the middle one both, the last one its
            // top.
            if (i + 1 < count) row += QStringLiteral(" borderBottom=\"no\"");
            if (i > 0) row += QStringLiteral(" borderTop=\"no\"");
            add(row + QLatin1Char('>'));
            add(ResCol(QStringLiteral("<col width=\"17.5%\" borderRight=\"no\" fontStyleBold=\"yes\">"), *labels[i]));
            add(Col(QStringLiteral("<col width=\"0\" borderLeft=\"no\">"), names[i]));
            add(QStringLiteral("</row>"));
        }
        blockEnd();
    }

private:
    QStringList& lines_;
};

QString PriceText(const Field& field, int precision, const QLocale& locale)
{
    return CurrencyFieldGetText(field, precision, locale);
}

bool QueryProjectCurrency(TSumListContext& ctx, int projectID, QString& currency)
{
    return QueryCurrencyOfProject(ctx.ds, projectID, currency, ctx.prompter);
}

// The module list table; false when its query failed.
bool WriteModuleListTable(TSumListContext& ctx, TDocWriter& w, const TDocNode& node, const TCustInfo& info,
                          const QString& currency)
{
    QList<TModListRow> rows;
    // The table is written only after the rows were read, so a failed query adds no lines.
    if (!QueryModuleList(ctx.ds, node, rows, ctx.prompter)) return false;
    const QString sign = GetCurrencyNotation(ctx.currencies, currency);
    const int precision = GetCurrencyPrecision(ctx.currencies, currency);

    w.tableStart();
    w.titleRow(stxtmodlisttitle);
    w.blank();
    w.customerBlock(info);
    w.blank();
    w.pathBlock(node.names);
    w.blank();
    w.add(QStringLiteral("<row ") + kFramed + QStringLiteral(" fontSize=\"9\" fontStyleBold=\"yes\">"));
    w.add(ResCol(QStringLiteral("<col width=\"0\">"), stxtmodule));
    w.add(ResCol(QStringLiteral("<col width=\"20%\">"), stxtquantitypcs));
    w.add(Col(QStringLiteral("<col width=\"20%\">"), Format(GetResString(stxtunitprice), sign)));
    w.add(Col(QStringLiteral("<col width=\"20%\">"), Format(GetResString(stxttotalprice), sign)));
    w.add(QStringLiteral("</row>"));
    w.blank();
    // The total adds only the non-null total prices, so a row without a price counts as zero.
    double total = 0;
    for (const TModListRow& row : rows) {
        w.add(QStringLiteral("<row ") + kFramed + QStringLiteral(" fontSize=\"9\">"));
        w.add(Col(QStringLiteral("<col width=\"0\" hAlign=\"left\">"), ModCodeGetText(row.elem)));
        w.add(Col(QStringLiteral("<col width=\"20%\" hAlign=\"right\">"), row.menny.asString()));
        w.add(Col(QStringLiteral("<col width=\"20%\" hAlign=\"right\">"),
                  PriceText(row.egysegar, precision, ctx.locale)));
        w.add(
            Col(QStringLiteral("<col width=\"20%\" hAlign=\"right\">"), PriceText(row.osszar, precision, ctx.locale)));
        w.add(QStringLiteral("</row>"));
        if (!row.osszar.isNull()) total += row.osszar.asFloat();
    }
    w.blank();
    w.add(QStringLiteral("<row ") + kFramed + QStringLiteral(" fontSize=\"9\" fontStyleBold=\"yes\">"));
    w.add(ResCol(QStringLiteral("<col width=\"33%\" borderRight=\"no\" hAlign=\"left\">"), stxttotal));
    w.add(Col(QStringLiteral("<col width=\"0\" borderLeft=\"no\" hAlign=\"right\">"),
              DualTotalDocumentText(total, currency, ctx.showSKKTotal, ctx.currencies, ctx.locale)));
    w.add(QStringLiteral("</row>"));
    w.add(QStringLiteral("</table>"));
    return true;
}

void WriteGroupModuleRows(TDocWriter& w, const TConsHelper& group)
{
    const QString row = QStringLiteral("<row ") + kFramed + QStringLiteral(" fontSize=\"13\" hAlign=\"left\">");
    const QString label = QStringLiteral("<col width=\"30%\" borderRight=\"no\" fontStyleBold=\"yes\">");
    const QString value = QStringLiteral("<col width=\"0\" borderLeft=\"no\">");
    // One of BaseModule and CoverModule must be set; a base module is used when both are.
    const TModule& module = group.BaseModule ? *group.BaseModule : *group.CoverModule;
    w.add(row);
    // The label matches the module shown: base module or base module cover.
    w.add(ResCol(label, group.BaseModule ? stxtbasemodule : stxtbasecovermodule));
    w.add(Col(value, module.GetDisplayCode()));
    w.add(QStringLiteral("</row>"));
    w.add(row);
    w.add(ResCol(label, stxtqtytomanufacture));
    // The quantity is followed by the resource word for pieces.
    w.add(Col(value, QString::number(group.Quantity) + QLatin1Char(' ') + GetResString(stxtpcs)));
    w.add(QStringLiteral("</row>"));
}

// One framed row whose single column nests a caption row, a heading row and one row per
// connection.
void WriteConnectionsBlock(TDocWriter& w, const TConsHelper& group)
{
    const QString number = QStringLiteral("<col width=\"20%\" hAlign=\"right\">");
    w.add(QStringLiteral("<row ") + kFramed + QStringLiteral(" fontSize=\"9\">"));
    w.add(QStringLiteral("<col width=\"0\">"));
    w.add(QStringLiteral("<row fontStyleBold=\"yes\">"));
    w.add(ResCol(QStringLiteral("<col width=\"0\">"), stxtdataofconnections));
    w.add(QStringLiteral("</row>"));
    w.add(QStringLiteral("<row fontStyleBold=\"yes\">"));
    // An empty column in the heading row stands above the names of the connections.
    w.add(QStringLiteral("<col width=\"0%\"/>"));
    for (const ResString* heading : {&stxtconnpipetype, &stxtdiametermm, &stxtfallheightmm, &stxtdirangledeg})
        w.add(ResCol(QStringLiteral("<col width=\"20%\">"), *heading));
    w.add(QStringLiteral("</row>"));
    // The first unit is the outflow and the others are inflows numbered from 1, in the order of
    // the group's units.
    for (size_t i = 0; i < group.Units.size(); ++i) {
        // Each unit is read as a TPCUModule for its diameter, fall height and direction angle.
        const auto& unit = static_cast<const TPCUModule&>(*group.Units[i]);
        const QString name =
            i == 0 ? GetResString(stxtoutflow) : GetResString(stxtinflow) + QLatin1Char(' ') + QString::number(i);
        w.add(QStringLiteral("<row>"));
        w.add(Col(QStringLiteral("<col width=\"0\" fontStyleBold=\"yes\">"), name));
        w.add(Col(QStringLiteral("<col width=\"20%\" hAlign=\"left\">"), unit.GetDisplayCode()));
        w.add(Col(number, QString::number(unit.LowerDiameter)));
        w.add(Col(number, QString::number(unit.FallHeight)));
        w.add(Col(number, QString::number(unit.DirAngle)));
        w.add(QStringLiteral("</row>"));
    }
    w.add(QStringLiteral("</col>"));
    w.add(QStringLiteral("</row>"));
}

// The same unit fields hold a cover hole's data: LowerDiameter is its diameter, FallHeight its
// centre's distance from the top and DirAngle from the left.
void WriteCoverHolesBlock(TDocWriter& w, const TConsHelper& group)
{
    const QString number = QStringLiteral("<col width=\"24%\" hAlign=\"right\">");
    w.add(QStringLiteral("<row ") + kFramed + QStringLiteral(" fontSize=\"9\">"));
    w.add(QStringLiteral("<col width=\"0\">"));
    w.add(QStringLiteral("<row fontStyleBold=\"yes\">"));
    w.add(ResCol(QStringLiteral("<col width=\"0\">"), stxtcoverholedata));
    w.add(QStringLiteral("</row>"));
    w.add(QStringLiteral("<row fontStyleBold=\"yes\">"));
    w.add(ResCol(QStringLiteral("<col width=\"0\">"), stxtholesonthecover));
    for (const ResString* heading : {&stxtdiameter, &stxtcentertop, &stxtcenterleft})
        w.add(ResCol(QStringLiteral("<col width=\"24%\">"), *heading));
    w.add(QStringLiteral("</row>"));
    for (const auto& item : group.Units) {
        const auto& hole = static_cast<const TPCUModule&>(*item);
        w.add(QStringLiteral("<row>"));
        w.add(Col(QStringLiteral("<col width=\"0\" hAlign=\"center\">"), hole.GetDisplayCode()));
        w.add(Col(number, QString::number(hole.LowerDiameter)));
        w.add(Col(number, QString::number(hole.FallHeight)));
        w.add(Col(number, QString::number(hole.DirAngle)));
        w.add(QStringLiteral("</row>"));
    }
    w.add(QStringLiteral("</col>"));
    w.add(QStringLiteral("</row>"));
}

// A row of two halves: a framed form for the manufacturer on the left and the group's picture with
// its caption on the right.
void WriteProductionBlock(TDocWriter& w, const TConsHelper& group)
{
    const QString plainRow =
        QStringLiteral("<row borderLeft=\"no\" borderTop=\"no\" borderRight=\"no\" borderBottom=\"no\">");
    // The yes and no answers get empty boxes that are filled in by hand.
    const QString emptyBox = QStringLiteral("<col width=\"10mm\" picture=\"res://cbno\" pictureDPI=\"300\"/>");
    w.add(QStringLiteral("<row fontSize=\"9\" hAlign=\"left\">"));
    w.add(QStringLiteral("<col width=\"50%\" ") + kFramed + QLatin1Char('>'));
    w.add(plainRow);
    w.add(ResCol(QStringLiteral("<col width=\"0\" fontStyleBold=\"yes\" fontStyleItalic=\"yes\" hAlign=\"center\">"),
                 stxtfilledbymanufac));
    w.add(QStringLiteral("</row>"));
    w.add(plainRow);
    w.add(ResCol(QStringLiteral("<col width=\"0\">"), stxtneedscollation));
    w.add(emptyBox);
    w.add(ResCol(QStringLiteral("<col width=\"15%\">"), stxtyes));
    w.add(emptyBox);
    w.add(ResCol(QStringLiteral("<col width=\"15%\">"), stxtno));
    w.add(QStringLiteral("</row>"));
    for (const ResString* field :
         {&stxtcollated, &stxtname, &stxtproddate, &stxtundertakingdate, &stxtprodmanager, &stxtproddate}) {
        w.add(plainRow);
        w.add(ResCol(QStringLiteral("<col width=\"0\" minHeight=\"10mm\">"), *field));
        w.add(QStringLiteral("</row>"));
    }
    w.add(QStringLiteral("</col>"));

    QString caption;
    // A base module group with connections is captioned as the outflow, one without units has no
    // caption, and a cover group gets the cover caption.
    if (group.BaseModule)
        caption = group.Units.empty() ? QString() : GetResString(pOutflow);
    else
        caption = GetResString(stxtbmcover);
    w.add(QStringLiteral("<col width=\"0\">"));
    w.add(QStringLiteral("<row>"));
    // The picture is named by ConsPictureID, so groups with the same connections or hole share one
    // picture.
    w.add(QStringLiteral("<col width=\"0\" picture=\"onfly://%1\" pictureMode=\"center\"/>").arg(ConsPictureID(group)));
    w.add(QStringLiteral("</row>"));
    w.add(QStringLiteral("<row>"));
    w.add(Col(QStringLiteral("<col width=\"0\" hAlign=\"center\" fontSize=\"13\" fontStyleBold=\"yes\">"), caption));
    w.add(QStringLiteral("</row>"));
    w.add(QStringLiteral("</col>"));
    w.add(QStringLiteral("</row>"));
}

void WriteManholeListBlock(TDocWriter& w, const TConsHelper& group)
{
    w.framedBlockStart();
    w.add(QStringLiteral("<row borderBottom=\"no\">"));
    w.add(ResCol(QStringLiteral("<col width=\"0\" borderRight=\"no\" fontStyleBold=\"yes\">"), stxtmanholelist));
    w.add(QStringLiteral("</row>"));
    w.add(QStringLiteral("<row borderTop=\"no\">"));
    w.add(Col(QStringLiteral("<col width=\"0\" borderRight=\"no\" fontSize=\"9\">"),
              group.ManholeNames.join(QStringLiteral(", "))));
    w.add(QStringLiteral("</row>"));
    w.blockEnd();
}

// Each form is a table of its own; its blocks run in this order, each separated by a blank row.
void WriteConsignationForm(TDocWriter& w, const TConsHelper& group, const TCustInfo& info)
{
    w.tableStart();
    w.titleRow(stxtconsformtitle);
    w.blank();
    w.customerBlock(info);
    w.blank();
    // Only the project name is passed, so the path block has a single row.
    w.pathBlock({group.ProjectName});
    w.blank();
    WriteGroupModuleRows(w, group);
    w.blank();
    // Base module groups list their connections, and cover groups list their holes.
    if (group.BaseModule)
        WriteConnectionsBlock(w, group);
    else
        WriteCoverHolesBlock(w, group);
    w.blank();
    WriteProductionBlock(w, group);
    w.blank();
    WriteManholeListBlock(w, group);
    w.add(QStringLiteral("</table>"));
}

} // namespace

QString DocumentDate(const QDate& date)
{
    // The year is printed as it is; month and day get two digits with leading zeros.
    return QStringLiteral("%1. %2. %3.")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

bool GetCustInfo(TSumListContext& ctx, const TDocNode& node, TCustInfo& info)
{
    // Cleared first, so every return of false leaves an empty record.
    info = TCustInfo{};
    // Fields are read into a local record and copied over only when the query succeeded; when no
    // row matches, they stay empty and the call still succeeds.
    TCustInfo read;
    const bool ok = ForEachRow(ctx.ds, FormatSQL(QStringLiteral("SELECT * FROM projekt WHERE azon=%d"), node.projectID),
                               ctx.prompter, [&](const Dataset& row) {
                                   read.Customer = row.field(QStringLiteral("vevo")).asString();
                                   read.CustomerAddress = row.field(QStringLiteral("vevocim")).asString();
                                   read.TransportAddress = row.field(QStringLiteral("szallcim")).asString();
                                   read.TransportMode = row.field(QStringLiteral("szallmod")).asString();
                                   read.TransportDate = row.field(QStringLiteral("szalldatum")).asString();
                               });
    if (!ok) return false;
    info = read;
    // The date is today's date from the context, not a value from the project row.
    info.Date = DocumentDate(ctx.today);
    return true;
}

QString ConsPictureID(const TConsHelper& group)
{
    QString id;
    // Three digits per connector in the order of the units: angles 0, 90 and 180 give
    // "C000090180", and a group without units gives "C".
    if (group.BaseModule) {
        id = QStringLiteral("C");
        for (const auto& unit : group.Units)
            id += ZeroPadInt(static_cast<const TPCUModule&>(*unit).DirAngle, 3);
        return id;
    }
    id = QStringLiteral("F");
    // Without a hole all three values are zero, giving "F" and twelve zeros.
    int diameter = 0, top = 0, left = 0;
    if (!group.Units.empty()) {
        const auto& hole = static_cast<const TPCUModule&>(*group.Units.front());
        diameter = hole.LowerDiameter;
        top = hole.FallHeight;
        left = hole.DirAngle;
    }
    // A hole of diameter 600 at 250 from the top and 300 from the left gives "F060002500300".
    return id + ZeroPadInt(diameter, 4) + ZeroPadInt(top, 4) + ZeroPadInt(left, 4);
}

bool GenSumListDoc(TSumListContext& ctx, const TDocNode& node, bool withConsPages, QStringList& tableDef)
{
    // Cleared at once and assigned only at the end, so any failure leaves tableDef empty.
    tableDef.clear();
    QStringList lines;
    TCustInfo info;
    QString currency;
    // Both queries run before any line is written; each failure has already shown its box.
    if (!GetCustInfo(ctx, node, info) || !QueryProjectCurrency(ctx, node.projectID, currency)) return false;
    TConsHelperList groups;
    if (withConsPages) {
        CatalogueContext catalogue{ctx.ds, ctx.prompter};
        // The groups are looked up only when the forms are wanted; otherwise the list stays empty
        // and no form is written.
        if (!GetConsHelperList(catalogue, groups, node)) return false;
    }
    TDocWriter w(lines);
    w.add(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    w.add(QStringLiteral("<tables>"));
    if (!WriteModuleListTable(ctx, w, node, info, currency)) return false;
    for (const auto& group : groups)
        WriteConsignationForm(w, *group, info);
    w.add(QStringLiteral("</tables>"));
    tableDef = lines;
    return true;
}

} // namespace kelvada
