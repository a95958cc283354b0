/*
 * Turns a table definition (XML text with a "tables" root holding "table", "row" and "col"
 * elements) into pages of cell trees and draws them on a printer canvas. Setters only mark the
 * layout dirty; PageCount and DrawPage go through Prepare, which rebuilds through BuildLayout when
 * settings changed or the resolution differs from the last build. BuildLayout checks the text's
 * shape by streaming it, parses it into a DOM, reads each table breadth first into a TTableCell
 * tree at the layout resolution, cuts its rows into page roots, and only then rescales pictures
 * and pages to the target resolution. pictureCache_ owns every loaded picture that cells point at
 * and records on-the-fly ones; it is cleared with pages_ on each rebuild.
 */
#include "documents/tableprinter.h"

#include "documents/paintersurface.h"
#include "documents/picturescale.h"
#include "documents/tablevalues.h"
#include "shell/boundedfile.h"
#include "shell/resources.h"
#include "shell/rounding.h"

#include <QDomDocument>
#include <QDomElement>
#include <QXmlStreamReader>

#include <deque>

namespace kelvada {

namespace {

// Names are QStringLiterals: a document has thousands of cells with some twenty attribute names each,
// and a name made from Latin-1 text for every lookup cost the layout more than the lookups.
QString Attr(const QDomElement& element, const QString& name)
{
    // A missing attribute comes back as an empty string, so callers treat empty and absent alike.
    return element.attribute(name);
}

QString RequiredAttr(const QDomElement& element, const QString& name)
{
    const QString value = Attr(element, name);
    // A required attribute that is present but empty is refused just like a missing one.
    if (value.isEmpty()) throw ETPTableDef();
    return value;
}

bool IsText(const QDomNode& node)
{
    // CDATA counts as text, so it is skipped as a child and may give a cell its text.
    return node.isText() || node.isCDATASection();
}

bool IsBlankText(const QString& text)
{
    // An empty string counts as blank.
    for (const QChar c : text) {
        if (!c.isSpace()) return false;
    }
    return true;
}

// The first text node that holds more than white space.
QString TextContent(const QDomElement& element)
{
    // Only the first non-blank text node of the element itself is used; later text nodes and text
    // inside child elements are ignored.
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!IsText(node)) continue;
        const QString text = node.toCharacterData().data();
        if (!IsBlankText(text)) return text;
    }
    return {};
}

// Reads the definition once as a stream before it is built into a document tree: refuses text that is
// not well-formed, nesting deeper than kMaxDefinitionDepth and more than kMaxDefinitionNodes nodes,
// so that no definition can keep the reader or the tree busy without end.
void CheckDefinitionShape(const QString& text)
{
    // The per-tag attribute count is checked on the raw text before any XML reading.
    if (!DefinitionTagsWithinLimit(text)) throw ETPTableDef();
    QXmlStreamReader reader(text);
    // Every token counts as a node and each start tag also adds its attributes: `<row a="1"
    // b="2">` adds 3.
    qint64 nodes = 0;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        ++nodes;
        if (token == QXmlStreamReader::StartElement) {
            nodes += reader.attributes().size();
            // Depth is raised before the check, so the root element stands at depth 1.
            if (++depth > kMaxDefinitionDepth) throw ETPTableDef();
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
        if (nodes > kMaxDefinitionNodes) throw ETPTableDef();
    }
    // A reader error, such as text that ends inside an element, becomes ETPXmlError with its
    // position; the limit errors above are thrown first.
    if (reader.hasError()) {
        throw ETPXmlError(QStringLiteral("%1 (line %2, column %3)")
                              .arg(reader.errorString())
                              .arg(reader.lineNumber())
                              .arg(reader.columnNumber()));
    }
}

bool StartsWith(const QString& text, const char* prefix)
{
    return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

} // namespace

namespace {

char Ascii(QChar c)
{
    // Non-ASCII characters map to '\0', which matches none of the characters the scanner looks
    // for, so they never change its state.
    return c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\0';
}
char Ascii(char c)
{
    return c;
}

// Counts the attributes of every tag by its "=" signs outside quoted values; stops at the first tag
// with too many.
template <typename Text> bool TagsWithinLimit(const Text& text)
{
    // A small state machine: outside tags, inside a tag, inside a quoted value.
    enum { Outside, InTag, InQuote } state = Outside;
    char quote = 0;
    int attributes = 0;
    for (const auto c : text) {
        const char ch = Ascii(c);
        switch (state) {
        case Outside:
            if (ch == '<') {
                state = InTag;
                // The count restarts at each '<' outside tags, so the limit holds per tag; a '<'
                // inside a tag or a quote is ignored.
                attributes = 0;
            }
            break;
        case InTag:
            // Quotes open a value only inside a tag, and '=' inside it is not counted: `<col
            // text="a=b" width="5">` counts 2.
            if (ch == '"' || ch == '\'') {
                state = InQuote;
                quote = ch;
            } else if (ch == '=') {
                // Stops at the first tag over the limit; the rest of the text is not scanned.
                if (++attributes > kMaxDefinitionAttributes) return false;
            } else if (ch == '>') {
                state = Outside;
            }
            break;
        case InQuote:
            if (ch == quote) state = InTag;
            break;
        }
    }
    // Text ending inside an unfinished tag or quote is not refused here.
    return true;
}

} // namespace

bool DefinitionTagsWithinLimit(const QString& text)
{
    // Both overloads share one scanner; only the character-to-ASCII step differs.
    return TagsWithinLimit(text);
}

bool DefinitionTagsWithinLimit(const QByteArray& bytes)
{
    // Bytes of 128 and above stay as they are and match none of the scanner's characters.
    return TagsWithinLimit(bytes);
}

TTablePrinter::TTablePrinter(TTPPrinter& printer) : printer_(printer)
{
    // The work rect starts as the whole printable area until SetWorkRect narrows it.
    workRect_ = PrintableRect();
}

TTablePrinter::~TTablePrinter()
{
    // Pages go first: their cells hold raw pointers to pictures the cache owns.
    pages_.clear();
    pictureCache_.clear();
}

void TTablePrinter::SetFont(const TTCFont& font)
{
    // An equal font keeps the layout; any change forces a rebuild on the next Prepare.
    if (font == font_) return;
    font_ = font;
    dirty_ = true;
}

void TTablePrinter::SetPageNoFmt(const QString& value)
{
    if (value == pageNoFmt_) return;
    pageNoFmt_ = value;
    dirty_ = true;
}

void TTablePrinter::SetPageNoAdditionalText(const QString& value)
{
    if (value == pageNoAdditionalText_) return;
    pageNoAdditionalText_ = value;
    dirty_ = true;
}

void TTablePrinter::SetPageFooterText(const QStringList& lines)
{
    // Lists are not compared, so every call forces a rebuild.
    pageFooterText_ = lines;
    dirty_ = true;
}

void TTablePrinter::SetTableDef(const QStringList& lines)
{
    tableDef_ = lines;
    dirty_ = true;
}

int TTablePrinter::LayoutDPI() const
{
    // The smaller of the two resolutions, at least 1, so no division by the DPI sees zero; a
    // 600×300 printer lays out at 300.
    return std::max(1, std::min(printer_.XDPI(), printer_.YDPI()));
}

TTCRect TTablePrinter::PaperRect() const
{
    TTCRect paper;
    TTCRect printable;
    if (printer_.PageRects(paper, printable)) return paper;
    // Without page rects from the printer, an A4 sheet (210×297 mm) at the layout resolution is
    // assumed.
    return TTCRect{0, 0, MmToPixels(210, LayoutDPI()), MmToPixels(297, LayoutDPI())};
}

TTCRect TTablePrinter::PrintableRect() const
{
    TTCRect paper;
    TTCRect printable;
    if (printer_.PageRects(paper, printable)) return printable;
    // Without page rects the whole paper counts as printable.
    return PaperRect();
}

int TTablePrinter::Scale(int value, int dpi) const
{
    // Takes a length in layout pixels to the resolution dpi, as DrawPage uses it for the work
    // rect.
    return ConvertResolution(value, dpi, LayoutDPI());
}

QSize TTablePrinter::PaperSize(int dpi) const
{
    const TTCRect paper = PaperRect();
    return QSize(Scale(paper.width(), dpi), Scale(paper.height(), dpi));
}

void TTablePrinter::SetWorkRect(const TTCRect& rect)
{
    // A bad rect raises EPTWorkRect and leaves the old rect and layout in place.
    if (rect.width() <= 0 || rect.height() <= 0 || !PrintableRect().contains(rect)) throw EPTWorkRect();
    workRect_ = rect;
    dirty_ = true;
}

void TTablePrinter::ResetWorkRect()
{
    workRect_ = PrintableRect();
    dirty_ = true;
}

TTCFont TTablePrinter::FontAt(int dpi, int size) const
{
    TTCFont font = font_;
    font.pixelsPerInch = dpi;
    // A size of 0 or less keeps the printer font's size; the footer asks for 7.
    if (size > 0) font.size = size;
    return font;
}

TTCCanvas& TTablePrinter::MeasureCanvas()
{
    // Created on first use and kept for later layouts.
    if (!measure_) measure_ = std::make_unique<TMeasureSurface>();
    return measure_->canvas();
}

int TTablePrinter::PageCount()
{
    // Rows are always split at the layout resolution, so a clean layout built at any dpi gives the
    // same count.
    if (dirty_) Prepare(LayoutDPI());
    return static_cast<int>(pages_.size());
}

void TTablePrinter::Prepare(int dpi)
{
    // Pages are rescaled in place to the dpi they were prepared for, so a new dpi needs a full
    // rebuild.
    if (!dirty_ && dpi == lastDPI_) return;
    BuildLayout(dpi);
    dirty_ = false;
    // Reached only if BuildLayout did not throw; after a failure dirty_ stays set and the next
    // call retries.
    lastDPI_ = dpi;
}

TTablePrinter::Available TTablePrinter::AvailableArea(TTCCanvas& canvas) const
{
    const int layoutDPI = LayoutDPI();
    // The page number line takes 5 mm plus one "Gg" height (ascent and descent) at the printer
    // font; the footer takes one "Gg" height per line at size 7.
    Available area{workRect_.width(), workRect_.height()};
    if (!pageNoFmt_.isEmpty()) {
        canvas.setFont(FontAt(layoutDPI));
        area.height -= MmToPixels(5, layoutDPI) + canvas.textExtent(QStringLiteral("Gg")).height();
    }
    if (!pageFooterText_.isEmpty()) {
        canvas.setFont(FontAt(layoutDPI, 7));
        area.height -= static_cast<int>(pageFooterText_.size()) * canvas.textExtent(QStringLiteral("Gg")).height();
    }
    return area;
}

void TTablePrinter::BuildLayout(int dpi)
{
    pages_.clear();
    pictureCache_.clear();

    // Joined with '\n', so line numbers in error messages count entries of the definition.
    const QString text = tableDef_.join(QLatin1Char('\n'));
    // The shape check comes first, so no DOM is ever built from an over-deep or oversized text.
    CheckDefinitionShape(text);
    QDomDocument document;
    QString errorMessage;
    int errorLine = 0;
    int errorColumn = 0;
    // A parse error leaves before the try below, so it stays ETPXmlError rather than becoming
    // ETPTableDef.
    if (!document.setContent(text, &errorMessage, &errorLine, &errorColumn)) {
        throw ETPXmlError(QStringLiteral("%1 (line %2, column %3)").arg(errorMessage).arg(errorLine).arg(errorColumn));
    }
    // Any ETableError while building discards the partial pages and pictures and ends as
    // ETPTableDef.
    try {
        TTCCanvas& canvas = MeasureCanvas();
        const Available area = AvailableArea(canvas);
        const QDomElement tables = document.documentElement();
        if (tables.tagName() != QLatin1String("tables")) throw ETPTableDef();
        for (QDomNode node = tables.firstChild(); !node.isNull(); node = node.nextSibling()) {
            // Only blank text may stand between tables; any other non-element node or another tag
            // refuses the definition.
            if (IsText(node) && IsBlankText(node.toCharacterData().data())) continue;
            if (!node.isElement() || node.toElement().tagName() != QLatin1String("table")) throw ETPTableDef();
            std::unique_ptr<TTableCell> table = ReadTable(node.toElement(), area);
            // Each table's rows move onto fresh pages, so two tables never share a page; the
            // emptied table is destroyed at the end of the iteration.
            Paginate(*table, area.height, canvas);
        }
        const int layoutDPI = LayoutDPI();
        // Cells point at these same objects, so scaling in place changes what they draw;
        // on-the-fly entries hold no picture and are skipped.
        for (CacheEntry& entry : pictureCache_) {
            if (entry.picture) ScalePicture(*entry.picture, layoutDPI, dpi);
        }
        // Scaling to the target dpi comes only after every table is paginated at the layout
        // resolution.
        for (auto& page : pages_)
            page->Rescale(layoutDPI, dpi);
    } catch (const ETableError&) {
        pages_.clear();
        pictureCache_.clear();
        throw ETPTableDef();
    }
}

std::unique_ptr<TTableCell> TTablePrinter::ReadTable(const QDomElement& table, const Available& area)
{
    const int layoutDPI = LayoutDPI();
    const int borderWidth = ParseTableSize(RequiredAttr(table, QStringLiteral("borderWidth")), layoutDPI, 0);
    const int width = ParseTableSize(RequiredAttr(table, QStringLiteral("width")), layoutDPI, area.width);
    // The table may not be wider than the available area.
    if (width > area.width) throw ETPTableDef();
    std::unique_ptr<TTableCell> root = TTableCell::CreateRoot(borderWidth, width);
    root->Font = TTCFont{};
    root->Font.pixelsPerInch = layoutDPI;

    // Breadth first: every cell of one level exists before the next level is read.
    std::deque<std::pair<QDomElement, TTableCell*>> queue{{table, nullptr}};
    while (!queue.empty()) {
        const auto [element, parent] = queue.front();
        queue.pop_front();
        TTableCell* cell = nullptr;
        const QString name = element.tagName();
        if (name == QLatin1String("col")) {
            // A col may stand only directly under a row, and its width is parsed against that
            // row's width.
            if (parent == nullptr || parent->CellType() != tctRow) throw ETPTableDef();
            cell = parent->AddCol(
                ParseTableSize(RequiredAttr(element, QStringLiteral("width")), layoutDPI, parent->Width()));
        } else if (name == QLatin1String("row")) {
            // A row may stand only under a col, which includes the table root.
            if (parent == nullptr || parent->CellType() != tctCol) throw ETPTableDef();
            cell = parent->AddRow();
        } else if (name == QLatin1String("table") && parent == nullptr && element == table) {
            cell = root.get();
        } else {
            throw ETPTableDef();
        }
        // Attributes are set before the children are even queued, so every child is created after
        // its parent's values are final.
        ApplyAttributes(*cell, element);
        for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
            // Text children are skipped here because ApplyAttributes takes the text; comments and
            // other node kinds refuse the definition.
            if (IsText(node)) continue;
            if (!node.isElement()) throw ETPTableDef();
            queue.emplace_back(node.toElement(), cell);
        }
    }
    return root;
}

void TTablePrinter::ApplyAttributes(TTableCell& cell, const QDomElement& element)
{
    const int layoutDPI = LayoutDPI();
    QString value;
    // Most cells of a document carry a few attributes or none at all.
    const bool attributes = element.hasAttributes();
    // Leaves the found value in `value` for the assignment that follows; an empty attribute counts
    // as absent.
    auto has = [&](const QString& name) {
        if (!attributes) return false;
        value = Attr(element, name);
        return !value.isEmpty();
    };
    if (has(QStringLiteral("bgColor"))) cell.BgColor = ParseTableColor(value);
    if (has(QStringLiteral("borderLeft"))) cell.Borders[tcsLeft] = ParseTableBool(value);
    if (has(QStringLiteral("borderTop"))) cell.Borders[tcsTop] = ParseTableBool(value);
    if (has(QStringLiteral("borderRight"))) cell.Borders[tcsRight] = ParseTableBool(value);
    if (has(QStringLiteral("borderBottom"))) cell.Borders[tcsBottom] = ParseTableBool(value);
    if (has(QStringLiteral("borderColor"))) cell.BorderColor = ParseTableColor(value);
    if (has(QStringLiteral("hAlign"))) cell.HAlign = ParseTableHAlign(value);
    if (has(QStringLiteral("fontName"))) cell.Font.name = value;
    if (has(QStringLiteral("fontSize"))) cell.Font.size = ParseTableFontSize(value);
    if (has(QStringLiteral("fontColor"))) cell.Font.color = ParseTableColor(value);
    if (has(QStringLiteral("fontStyleBold"))) cell.Font.bold = ParseTableBool(value);
    if (has(QStringLiteral("fontStyleItalic"))) cell.Font.italic = ParseTableBool(value);
    if (has(QStringLiteral("fontStyleUnderline"))) cell.Font.underline = ParseTableBool(value);
    if (has(QStringLiteral("fontStyleStrikeout"))) cell.Font.strikeout = ParseTableBool(value);
    if (has(QStringLiteral("lineSpace"))) cell.LineSpace = ParseTableSize(value, layoutDPI, 0);
    if (has(QStringLiteral("minHeight"))) cell.SetMinHeight(ParseTableSize(value, layoutDPI, 0));
    if (has(QStringLiteral("padding"))) cell.SetPadding(ParseTableSize(value, layoutDPI, 0));
    // Pictures default to 72 dpi; the value must be positive because it divides in
    // CheckScaledPictureFits.
    int pictureDPI = 72;
    if (has(QStringLiteral("pictureDPI"))) {
        pictureDPI = ParseTableInteger(value);
        if (pictureDPI <= 0) throw ETPTableDef();
    }
    if (has(QStringLiteral("picture"))) ApplyPicture(cell, value, pictureDPI);
    if (has(QStringLiteral("pictureMode"))) cell.PictureMode = ParseTablePictureMode(value);
    const QString text = TextContent(element);
    // Only non-blank text replaces the cell's text.
    if (!text.isEmpty()) cell.SetText(text);
    if (has(QStringLiteral("transparent"))) cell.Transparent = ParseTableBool(value);
    if (has(QStringLiteral("vAlign"))) cell.VAlign = ParseTableVAlign(value);
}

void TTablePrinter::ApplyPicture(TTableCell& cell, const QString& source, int pictureDPI)
{
    // Only a content column takes a picture; this raises for any other cell.
    cell.SetPicture(nullptr);
    // Clearing both callbacks keeps an earlier on-the-fly source from staying in effect.
    cell.OnGetPicture = nullptr;
    cell.OnGetPictureSize = nullptr;
    if (StartsWith(source, "onfly://")) {
        const QString id = source.mid(8);
        // The size query passes true and a null picture; the cell's font resolution tells the
        // handler at which dpi the cell stands, which after Rescale is the target dpi.
        cell.OnGetPictureSize = [this, id](TTableCell& sender, QSize& size) {
            // Without an OnDrawPicture handler the size and picture stay as the cell passed them.
            if (!OnDrawPicture) return;
            const TPicture* none = nullptr;
            OnDrawPicture(*this, id, sender.Font.pixelsPerInch, true, none, size);
        };
        cell.OnGetPicture = [this, id](TTableCell& sender, const TPicture*& picture) {
            if (!OnDrawPicture) return;
            QSize size(0, 0);
            OnDrawPicture(*this, id, sender.Font.pixelsPerInch, false, picture, size);
        };
        // The entry keeps the cell and no picture, so the lookup below never matches it and
        // BuildLayout never rescales it.
        pictureCache_.push_back(CacheEntry{source, nullptr, &cell});
        return;
    }
    // Sources are compared exactly; a second cell with the same source shares the picture already
    // loaded and scaled.
    for (const CacheEntry& entry : pictureCache_) {
        if (entry.picture && entry.source == source) {
            cell.SetPicture(entry.picture.get());
            return;
        }
    }
    auto picture = std::make_unique<TPicture>();
    if (StartsWith(source, "file://")) {
        // Only a regular file of a picture's size: a FIFO or a device would block the reader or never end.
        const BoundedFile file = ReadBoundedFile(source.mid(7), kMaxPictureFileSize);
        // A failed read or undecodable data leaves a null image, and the empty picture is still
        // cached for its source.
        if (file.read()) picture->image = QImage::fromData(file.bytes);
    } else if (StartsWith(source, "res://")) {
        QString name = source.mid(6);
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot > 0) name.truncate(dot);
        if (!LoadResourcePicture(picture->image, name)) picture->image = QImage();
    }
    // An empty picture is neither checked nor scaled, but is still set on the cell and cached.
    if (!picture->isEmpty()) {
        CheckScaledPictureFits(*picture, pictureDPI);
        ScalePicture(*picture, pictureDPI, LayoutDPI());
    }
    cell.SetPicture(picture.get());
    pictureCache_.push_back(CacheEntry{source, std::move(picture), nullptr});
}

void TTablePrinter::CheckScaledPictureFits(const TPicture& picture, int pictureDPI) const
{
    // A 1000 px picture at 72 dpi on a 300 dpi layout gives factor 4.1667 and 4167 px, which must
    // not exceed the paper in layout pixels.
    const double factor = static_cast<double>(LayoutDPI()) / pictureDPI;
    const TTCRect paper = PaperRect();
    if (RoundHalfUp(picture.width() * factor) > paper.width() ||
        RoundHalfUp(picture.height() * factor) > paper.height())
        throw ETPTableDef();
}

void TTablePrinter::Paginate(TTableCell& table, int availableHeight, TTCCanvas& canvas)
{
    auto newPage = [&]() {
        // Each page is a new root with the table's border width, stored width and inheritable
        // values.
        std::unique_ptr<TTableCell> page = TTableCell::CreateRoot(table.BorderWidth(), table.StoredWidth());
        page->CopyInheritable(table);
        pages_.push_back(std::move(page));
        return pages_.back().get();
    };
    // The rows of each page are counted first and then moved page by page.
    std::vector<int> rowsPerPage{0};
    // Rows overlap by the border width, so each adds height - bw: with 1000 available, bw 2 and
    // rows of 400, used goes 398, 796, then 1194, and the third row opens a page with used 398.
    int used = 0;
    const int bw = table.BorderWidth();
    for (int i = 0; i < table.Count(); ++i) {
        const int height = table.Items(i)->Height(canvas);
        // A row taller than a whole page can never fit, so the table is refused.
        if (height > availableHeight) throw ETPTableDef();
        used += height - bw;
        if (used > availableHeight) {
            rowsPerPage.push_back(0);
            used = height - bw;
        }
        // The list starts with one zero, so a table without rows still yields one empty page.
        ++rowsPerPage.back();
    }
    for (const int rows : rowsPerPage)
        newPage()->AdoptFirstRows(table, rows);
}

void TTablePrinter::DrawPage(TTCCanvas& canvas, int pageNo, int dpi, int offsetX, int offsetY)
{
    // A printable area that shrank under the work rect resets it, which also marks the layout
    // dirty before Prepare.
    if (!PrintableRect().contains(workRect_)) ResetWorkRect();
    Prepare(dpi);
    const QSize paper = PaperSize(dpi);
    // The paper is cleared white even for a page number out of range, which then gets nothing
    // else.
    canvas.fillRect(TTCRect{0, 0, paper.width(), paper.height()}, clWhite);
    if (pageNo < 1 || pageNo > static_cast<int>(pages_.size())) return;
    // Offsets are subtracted in layout pixels before scaling; PrintAll passes half the printable
    // margins.
    const int workLeft = Scale(workRect_.left - offsetX, dpi);
    const int workTop = Scale(workRect_.top - offsetY, dpi);
    const int workWidth = Scale(workRect_.width(), dpi);
    const int workBottom = Scale(workRect_.bottom - offsetY, dpi);
    const TTableCell& page = *pages_[static_cast<size_t>(pageNo - 1)];
    // The page is centred across the work rect and top-aligned: work width 2000 and page width
    // 1600 put it 200 in.
    page.Draw(canvas, workLeft + (workWidth - page.Width()) / 2, workTop);
    DrawPageLines(canvas, pageNo, dpi, workLeft, workWidth, workBottom);
}

void TTablePrinter::DrawPageLines(TTCCanvas& canvas, int pageNo, int dpi, int workLeft, int workWidth, int workBottom)
{
    QString pageText;
    int pageTextHeight = 0;
    if (!pageNoFmt_.isEmpty()) {
        const QString count = QString::number(pages_.size());
        pageText = pageNoFmt_;
        // "#p" and "#a" match in any case: "Page #p of #a" on page 2 of 5 reads "Page 2 of 5".
        pageText.replace(QLatin1String("#p"), QString::number(pageNo), Qt::CaseInsensitive);
        pageText.replace(QLatin1String("#a"), count, Qt::CaseInsensitive);
        if (!pageNoAdditionalText_.isEmpty())
            pageText += QStringLiteral(" <") + pageNoAdditionalText_ + QLatin1Char('>');
        canvas.setFont(FontAt(dpi));
        pageTextHeight = canvas.textExtent(pageText).height();
    }
    if (!pageFooterText_.isEmpty()) {
        canvas.setFont(FontAt(dpi, 7));
        const int footerHeight =
            static_cast<int>(pageFooterText_.size()) * canvas.textExtent(QStringLiteral("Gg")).height();
        // Footer lines stack upward from the bottom so that they end just above the page number
        // line.
        int y = workBottom - (footerHeight + pageTextHeight);
        for (const QString& line : pageFooterText_) {
            const QSize extent = canvas.textExtent(line);
            canvas.textOut(workLeft + (workWidth - extent.width()) / 2, y, line);
            y += extent.height();
        }
    }
    if (!pageText.isEmpty()) {
        canvas.setFont(FontAt(dpi));
        const int width = canvas.textExtent(pageText).width();
        // The page number line sits last, its bottom on the work rect's bottom, centred.
        canvas.textOut(workLeft + (workWidth - width) / 2, workBottom - pageTextHeight, pageText);
    }
}

void TTablePrinter::PrintAll()
{
    // The layout is built before BeginJob, so a definition error throws before any job starts.
    const int count = PageCount();
    const TTCRect printable = PrintableRect();
    TTCCanvas& canvas = printer_.BeginJob();
    try {
        for (int page = 1; page <= count; ++page) {
            if (page > 1) printer_.NewPage();
            // Every page is drawn at the layout resolution, so only the first Prepare may rebuild.
            DrawPage(canvas, page, LayoutDPI(), printable.left / 2, printable.top / 2);
        }
    } catch (...) {
        // The job is ended on failure too before the error goes on.
        printer_.EndJob();
        throw;
    }
    printer_.EndJob();
}

} // namespace kelvada
