/*
 * Lays out and draws a table as a tree of cells whose types alternate: the root is a column, a
 * column holds rows or content, and a row holds columns. Create and the Insert methods check every
 * new cell's type, border width and width against its parent, and cells inherit the parent's look.
 * Heights are worked out on demand from the text wrapped by WrapText, which measures prefixes on
 * the canvas guided by a per-character estimate. Draw paints backgrounds, borders, picture and
 * text from the root down, with neighbouring cells sharing one border width. Rescale converts
 * every length of the tree to another resolution.
 */
#include "documents/tablecell.h"

#include "shell/rounding.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace kelvada {

namespace {

bool IsBlank(QChar c)
{
    // Spaces and all control characters count as blanks.
    return c.unicode() <= 32;
}

QStringList SplitLines(const QString& text)
{
    if (text.isEmpty()) return {};
    // "\r\n" comes first among the alternatives, so a Windows line break counts as one break.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    // A line break at the very end does not open another line.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Estimates the widths of prefixes: the summed widths of their characters (each measured once), scaled
// by what the last break measured against its estimate, so that after the first line most breaks
// cost two measurements.
class WidthEstimate {
public:
    explicit WidthEstimate(TTCCanvas& canvas) : canvas_(canvas) {}
    // Widths are cached per UTF-16 code unit and measured with the canvas's current font.
    double charWidth(QChar c)
    {
        const auto known = widths_.constFind(c.unicode());
        if (known != widths_.constEnd()) return *known;
        const int width = canvas_.textExtent(QString(c)).width();
        widths_.insert(c.unicode(), width);
        return width;
    }
    // The longest prefix of line[start, start + length) whose estimated width fits.
    qsizetype fit(const QString& line, qsizetype start, qsizetype length, int width)
    {
        double sum = 0;
        qsizetype n = 0;
        while (n < length) {
            // Stops at the first character that would cross the width, so the result is a count
            // from 0 to length.
            sum += charWidth(line[start + n]) * scale_;
            if (sum > width) break;
            ++n;
        }
        return n;
    }
    // Learns from a measured prefix.
    void measured(const QString& line, qsizetype start, qsizetype n, int realWidth)
    {
        double sum = 0;
        for (qsizetype i = 0; i < n; ++i)
            sum += charWidth(line[start + i]);
        // The ratio of real to estimated width: an estimate of 200 that measured 180 makes later
        // estimates 0.9 times the summed widths.
        if (sum > 0 && realWidth > 0) scale_ = realWidth / sum;
    }

private:
    TTCCanvas& canvas_;
    QHash<char16_t, int> widths_;
    double scale_ = 1.0;
};

// Widths of a line's prefixes grow with their length: the longest prefix of line[start, start + length)
// that fits into width is found from the estimate, probing away from it in doubling steps until the
// answer is enclosed, then halving the gap. -1 when not even the empty text fits.
qsizetype FittingPrefix(TTCCanvas& canvas, WidthEstimate& estimate, const QString& line, qsizetype start,
                        qsizetype length, int width)
{
    if (width < 0) return -1;
    qsizetype good = 0;
    int goodWidth = 0;
    // length + 1 means that no prefix is yet known not to fit.
    qsizetype bad = length + 1;
    const auto fits = [&](qsizetype n) {
        const int measured = canvas.textExtent(line.mid(start, n)).width();
        if (measured > width) return false;
        // Keeps the longest prefix measured to fit, with its width for the estimate.
        if (n >= good) {
            good = n;
            goodWidth = measured;
        }
        return true;
    };
    const qsizetype guess = estimate.fit(line, start, length, width);
    if (fits(guess)) {
        // From a fitting guess, probes 1, 2, 4, … characters beyond the longest fit, until a probe
        // fails or the whole remainder fits.
        for (qsizetype step = 1; good < length; step *= 2) {
            const qsizetype probe = std::min(good + step, length);
            if (!fits(probe)) {
                bad = probe;
                break;
            }
        }
    } else {
        bad = guess;
        // From a failing guess, probes 1, 2, 4, … characters back; the empty prefix is taken to
        // fit without measuring, since width is not negative here.
        for (qsizetype step = 1; bad > 0; step *= 2) {
            const qsizetype probe = std::max<qsizetype>(bad - step, 0);
            if (probe == 0 || fits(probe)) break;
            bad = probe;
        }
    }
    // Bisects between good, which fits, and bad, which does not, until they are neighbours; a
    // fitting middle raises good inside fits.
    while (good < length && bad - good > 1) {
        const qsizetype middle = good + (bad - good) / 2;
        if (!fits(middle)) bad = middle;
    }
    // Only a non-empty measured prefix teaches the estimate.
    if (good > 0) estimate.measured(line, start, good, goodWidth);
    return good;
}

// A height computed in 64 bits, held to a range in which the layout's further sums stay in int;
// anything that large is taller than any page and is refused there.
int LayoutExtent(qint64 value)
{
    // Int max / 4 (536870911 for a 32-bit int), so sums of a few such heights still fit in an int.
    constexpr qint64 limit = std::numeric_limits<int>::max() / 4;
    return static_cast<int>(std::clamp(value, -limit, limit));
}

int Rescaled(int value, int fromDPI, int toDPI)
{
    return ConvertResolution(value, toDPI, fromDPI);
}

} // namespace

int MaxTableSize(int resolution)
{
    return MmToPixels(kMaxTableSizeMM, resolution);
}

QStringList WrapText(TTCCanvas& canvas, const QString& text, int availableWidth, qsizetype maxLines)
{
    // Breaking a too-wide line keeps the longest of these heads that fits: the text before each run of
    // blanks (the last run first), and then, within the first word, every shorter prefix of it. A
    // longer prefix is never narrower, so the head is the longest such prefix within the fitting one.
    QStringList result;
    WidthEstimate estimate(canvas);
    for (const QString& line : SplitLines(text)) {
        qsizetype start = 0;
        for (;;) {
            // On reaching maxLines the lines so far are returned and the rest of the text is
            // dropped.
            if (maxLines >= 0 && result.size() >= maxLines) return result;
            const qsizetype length = line.size() - start;
            const qsizetype fit = FittingPrefix(canvas, estimate, line, start, length, availableWidth);
            if (fit == length) {
                result.append(line.mid(start));
                break;
            }
            // An empty line cannot be broken, and nothing would follow the break of a line that ends
            // in a blank.
            if (length == 0 || IsBlank(line.back())) return {};
            // The character just after the fitting prefix; when it is a blank the line breaks
            // right there, and otherwise the scan goes back to the nearest blank.
            qsizetype blank = start + std::max<qsizetype>(fit, 0);
            while (blank >= start && !IsBlank(line[blank]))
                --blank;
            qsizetype next = 0;
            if (blank >= start) {
                qsizetype runStart = blank;
                // The head ends before the whole run of blanks, so no line ends in blanks.
                while (runStart > start && IsBlank(line[runStart - 1]))
                    --runStart;
                // Blanks only at the start of the remainder give no head to keep.
                if (runStart == start) return {};
                result.append(line.mid(start, runStart - start));
                next = blank;
                // The next line starts after the blanks; the scan stops on a non-blank, because
                // the line was checked not to end in a blank.
                while (IsBlank(line[next]))
                    ++next;
            } else {
                // A word wider than the line: broken between characters, at least one on each side.
                if (fit < 1) return {};
                result.append(line.mid(start, fit));
                next = start + fit;
            }
            start = next;
        }
    }
    return result;
}

TTableCell::TTableCell(TTableCell* parent, TTableCellType cellType, int borderWidth, int width)
    : parent_(parent), cellType_(cellType), borderWidth_(borderWidth), width_(width)
{
}

TTableCell::~TTableCell() = default;

// A root is always a column and starts with padding 0.
std::unique_ptr<TTableCell> TTableCell::CreateRoot(int borderWidth, int width)
{
    return Create(nullptr, tctCol, borderWidth, width);
}

// A row's columns share borders, so n columns of widths w1…wn cover the sum minus (n - 1) · bw;
// the room for a new column is the row's width + n · bw − fixed widths.
void TTableCell::CheckNewColumn(const TTableCell& row, int width)
{
    const int available = row.Width();
    const int n = row.Count();
    int fixedSum = 0;
    bool hasAuto = false;
    for (const auto& col : row.children_) {
        if (col->width_ == 0) {
            hasAuto = true;
        } else {
            fixedSum += col->width_;
        }
    }
    const int bw = row.borderWidth_;
    const int minWidth = 2 * bw + 1;
    // Row 100 wide, bw 1, fixed columns 30 and 40: room = 100 + 2 − 70 = 32, so a new fixed column
    // may be 3 to 32 wide.
    const int room = available + n * bw - fixedSum;
    if (width == 0) {
        // Only one auto-width column (width 0) per row, and it needs at least the minimum width.
        if (hasAuto || room < minWidth) throw ETCCellWidth();
        return;
    }
    // An auto column already present keeps its minimum and one shared border: in the example above
    // a new fixed column may then be at most 28 wide.
    const int roomLeft = room - (hasAuto ? minWidth + bw : 0);
    if (width < minWidth || width > roomLeft) throw ETCCellWidth();
}

std::unique_ptr<TTableCell> TTableCell::Create(TTableCell* parent, TTableCellType cellType, int borderWidth, int width)
{
    if (cellType != tctCol && cellType != tctRow) throw ETCCellType();
    if (parent == nullptr) {
        if (cellType != tctCol) throw ETCCellType();
        if (width == 0) throw ETCCellWidth();
        // A root's border must stay below half its width less one, so the inside is never empty.
        if (borderWidth < 0 || borderWidth >= width / 2 - 1) throw ETCBorderWidth();
    } else {
        // Types alternate down the tree, and every cell has the tree's one border width.
        if (cellType == parent->cellType_) throw ETCCellType();
        if (borderWidth != parent->borderWidth_) throw ETCBorderWidth();
        if (cellType == tctCol) CheckNewColumn(*parent, width);
    }
    std::unique_ptr<TTableCell> cell(new TTableCell(parent, cellType, borderWidth, width));
    if (parent != nullptr) {
        // Children start with the parent's look; only the root gets its padding set here.
        cell->CopyInheritable(*parent);
    } else {
        cell->SetPadding(0);
    }
    return cell;
}

void TTableCell::CopyInheritable(const TTableCell& source)
{
    BgColor = source.BgColor;
    Borders = source.Borders;
    BorderColor = source.BorderColor;
    Font = source.Font;
    HAlign = source.HAlign;
    VAlign = source.VAlign;
    LineSpace = source.LineSpace;
    padding_ = source.padding_;
}

// Out-of-range indexes are clamped to the ends. A cell holds either children or content, so
// inserting a child drops its text and picture.
TTableCell* TTableCell::InsertChild(int index, std::unique_ptr<TTableCell> child)
{
    index = std::clamp(index, 0, Count());
    text_.clear();
    picture_ = nullptr;
    TTableCell* raw = child.get();
    children_.insert(children_.begin() + index, std::move(child));
    return raw;
}

TTableCell* TTableCell::AddRow()
{
    return InsertRow(Count());
}

TTableCell* TTableCell::AddCol(int width)
{
    return InsertCol(Count(), width);
}

TTableCell* TTableCell::InsertRow(int index)
{
    if (cellType_ != tctCol) throw ETCCellType();
    // A row always has its parent column's width.
    return InsertChild(index, Create(this, tctRow, borderWidth_, Width()));
}

TTableCell* TTableCell::InsertCol(int index, int width)
{
    if (cellType_ != tctRow) throw ETCCellType();
    return InsertChild(index, Create(this, tctCol, borderWidth_, width));
}

void TTableCell::Adopt(TTableCell* row)
{
    if (cellType_ != tctCol) throw ETCCellType();
    if (row == nullptr || row->cellType_ != tctRow || row->parent_ == nullptr) throw ETCCellType();
    // A row that already lies anywhere below this column is left where it is.
    for (const TTableCell* above = row->parent_; above != nullptr; above = above->parent_) {
        if (above == this) return;
    }
    // Taking in one of our own ancestors would make the tree a cycle.
    for (const TTableCell* above = parent_; above != nullptr; above = above->parent_) {
        if (above == row) throw ETCAdopt();
    }
    TTableCell* oldParent = row->parent_;
    // The row keeps its layout only under a column of the same width and border.
    if (borderWidth_ != oldParent->borderWidth_ || Width() != oldParent->Width()) throw ETCAdopt();
    auto& siblings = oldParent->children_;
    // Always found, since the row's parent lists it among its children.
    auto it = std::find_if(siblings.begin(), siblings.end(), [row](const auto& c) { return c.get() == row; });
    std::unique_ptr<TTableCell> moved = std::move(*it);
    siblings.erase(it);
    moved->parent_ = this;
    text_.clear();
    picture_ = nullptr;
    children_.push_back(std::move(moved));
}

void TTableCell::AdoptFirstRows(TTableCell& from, int count)
{
    if (cellType_ != tctCol || from.cellType_ != tctCol) throw ETCCellType();
    if (&from == this || count <= 0) return;
    // Asking for more rows than there are moves all of them.
    count = std::min(count, from.Count());
    for (const TTableCell* above = parent_; above != nullptr; above = above->parent_) {
        if (above == &from) throw ETCAdopt();
    }
    if (borderWidth_ != from.borderWidth_ || Width() != from.Width()) throw ETCAdopt();
    const auto first = from.children_.begin();
    const auto last = first + count;
    // The moved-from slots are erased together after the loop.
    for (auto it = first; it != last; ++it) {
        (*it)->parent_ = this;
        children_.push_back(std::move(*it));
    }
    from.children_.erase(first, last);
    text_.clear();
    picture_ = nullptr;
}

int TTableCell::AutoWidth() const
{
    const TTableCell* row = parent_;
    if (row == nullptr) return 0;
    int fixedSum = 0;
    for (const auto& col : row->children_)
        fixedSum += col->width_;
    // Row 100 wide, bw 1, columns 30, 40 and one auto: 100 + 2 · 1 − 70 = 32, and 30 + 40 + 32 − 2
    // shared borders = 100.
    return row->Width() + (row->Count() - 1) * borderWidth_ - fixedSum;
}

int TTableCell::Width() const
{
    int result = 0;
    if (cellType_ == tctRow) {
        result = parent_ != nullptr ? parent_->Width() : width_;
    } else {
        result = width_ != 0 ? width_ : AutoWidth();
    }
    // A cell is never narrower than its border.
    return std::max(result, borderWidth_);
}

void TTableCell::SetMinHeight(int value)
{
    minHeight_ = std::max(value, 0);
}

void TTableCell::SetPadding(int value)
{
    value = std::max(value, 0);
    // Computed in 64 bits, so a huge padding cannot overflow the comparison.
    if (Width() < MinWidth() + 2 * static_cast<qint64>(value)) throw ETCPadding();
    padding_ = value;
}

void TTableCell::SetText(const QString& value)
{
    // Text belongs only to columns without children.
    if (cellType_ != tctCol || !children_.empty()) throw ETCCannotSet();
    text_ = value;
}

void TTableCell::SetPicture(const TPicture* value)
{
    if (cellType_ != tctCol || !children_.empty()) throw ETCCannotSet();
    picture_ = value;
}

const TPicture* TTableCell::GetPicture() const
{
    const TPicture* result = picture_;
    // The callback may replace the picture; it gets a non-const cell from this const method.
    if (OnGetPicture) OnGetPicture(const_cast<TTableCell&>(*this), result);
    return result;
}

QSize TTableCell::GetPictureSize() const
{
    QSize size(0, 0);
    if (picture_ != nullptr) size = QSize(picture_->width(), picture_->height());
    if (OnGetPictureSize) OnGetPictureSize(const_cast<TTableCell&>(*this), size);
    return size;
}

bool TTableCell::HasPicture() const
{
    // A size callback alone counts as a picture, even without a stored one.
    return picture_ != nullptr || static_cast<bool>(OnGetPictureSize);
}

int TTableCell::LineHeight(TTCCanvas& canvas) const
{
    canvas.setFont(Font);
    // "Gg" takes in both the ascender and the descender, so the height holds any line.
    return canvas.textExtent(QStringLiteral("Gg")).height();
}

int TTableCell::TextHeight(TTCCanvas& canvas, const QStringList& lines) const
{
    const qint64 lineHeight = LineHeight(canvas);
    // A cell without lines is one line tall.
    if (lines.isEmpty()) return static_cast<int>(lineHeight);
    const qint64 n = lines.size();
    return LayoutExtent(n * lineHeight + (n - 1) * LineSpace);
}

QStringList TTableCell::WrappedLines(TTCCanvas& canvas) const
{
    if (cellType_ != tctCol || !children_.empty() || text_.isEmpty()) return {};
    // Lines beyond the largest size a definition may give only make the cell taller than any page.
    const int lineHeight = std::max(1, LineHeight(canvas));
    // The cap is in lines: a largest size of 1000 pixels and 20-pixel lines allow 1000 / 20 + 2 =
    // 52 lines.
    const qsizetype maxLines = MaxTableSize(Font.pixelsPerInch) / lineHeight + 2;
    // Text wraps inside both borders and both paddings.
    return WrapText(canvas, text_, Width() - 2 * borderWidth_ - 2 * padding_, maxLines);
}

int TTableCell::ContentHeight(TTCCanvas& canvas) const
{
    qint64 height = 0;
    if (!children_.empty()) {
        bool first = true;
        for (const auto& row : children_) {
            const int rowHeight = row->Height(canvas);
            height += rowHeight;
            // Each row after the first shares its top border with the row above: rows 20 and 30
            // high with bw 1 make 49.
            if (!first && rowHeight > 0) height -= borderWidth_;
            first = false;
        }
    } else {
        height = 2LL * borderWidth_ + 2LL * padding_ + TextHeight(canvas, WrappedLines(canvas));
        if (HasPicture() && PictureMode == tcpmCenter) {
            // A centred picture can make the cell taller; it needs only the borders around it, not
            // the padding.
            height = std::max<qint64>(height, GetPictureSize().height() + 2LL * borderWidth_);
        }
    }
    return std::max(LayoutExtent(height), minHeight_);
}

int TTableCell::RowHeight(TTCCanvas& canvas) const
{
    // The tallest of the row's columns, and at least the row's own minimum.
    int height = minHeight_;
    for (const auto& col : children_)
        height = std::max(height, col->ContentHeight(canvas));
    return height;
}

int TTableCell::Height(TTCCanvas& canvas) const
{
    int height = 0;
    if (cellType_ == tctRow) {
        height = RowHeight(canvas);
    } else if (parent_ != nullptr) {
        // Every column of a row is as high as its row.
        height = parent_->RowHeight(canvas);
    } else {
        height = ContentHeight(canvas);
    }
    return std::max(height, borderWidth_);
}

void TTableCell::DrawPicture(TTCCanvas& canvas, int x, int y, int w, int h) const
{
    const TPicture* picture = GetPicture();
    if (picture == nullptr || picture->isEmpty()) return;
    const int bw = borderWidth_;
    // With Transparent set the picture's own transparent colour is keyed out, and otherwise the
    // background colour is.
    const TTCColor key = Transparent ? picture->transparentColor : BgColor;
    const int pw = picture->width();
    const int ph = picture->height();
    switch (PictureMode) {
    case tcpmCenter: {
        // Centred within the cell but never over the left or top border, and clipped so it ends
        // inside the right and bottom borders.
        const int ox = std::max(bw, (w - pw) / 2);
        const int oy = std::max(bw, (h - ph) / 2);
        const TTCRect source{0, 0, std::min(pw, w - 2 * bw), std::min(ph, h - 2 * bw)};
        canvas.drawPicture(x + ox, y + oy, *picture, source, key);
        break;
    }
    case tcpmStretch:
        canvas.stretchPicture(TTCRect{x + bw, y + bw, x + w - bw, y + h - bw}, *picture, key);
        break;
    case tcpmTile: {
        const int right = x + w - bw;
        const int bottom = y + h - bw;
        for (int ty = y + bw; ty < bottom; ty += ph) {
            for (int tx = x + bw; tx < right; tx += pw) {
                // Tiles start inside the border; the last tile of each row and column is clipped
                // to the inner edge.
                const TTCRect source{0, 0, std::min(pw, right - tx), std::min(ph, bottom - ty)};
                canvas.drawPicture(tx, ty, *picture, source, key);
            }
        }
        break;
    }
    }
}

void TTableCell::DrawText(TTCCanvas& canvas, int x, int y, int w, int h) const
{
    const QStringList lines = WrappedLines(canvas);
    if (lines.isEmpty()) return;
    const int bw = borderWidth_;
    const int lineHeight = LineHeight(canvas);
    const int textHeight = TextHeight(canvas, lines);
    int top = y + bw + padding_;
    // Centring uses the whole cell height; top and bottom alignment keep clear of the border and
    // the padding.
    if (VAlign == tcvaCenter) top = y + (h - textHeight) / 2;
    if (VAlign == tcvaBottom) top = y + h - bw - padding_ - textHeight;
    canvas.setFont(Font);
    for (int i = 0; i < lines.size(); ++i) {
        const int lineWidth = canvas.textExtent(lines[i]).width();
        int left = x + bw + padding_;
        if (HAlign == tchaCenter) left = x + (w - lineWidth) / 2;
        if (HAlign == tchaRight) left = x + w - bw - padding_ - lineWidth;
        // Lines are placed one line height plus LineSpace apart.
        canvas.textOut(left, top + i * (lineHeight + LineSpace), lines[i]);
    }
}

TTCRect TTableCell::Draw(TTCCanvas& canvas, int x, int y) const
{
    if (cellType_ == tctRow) {
        const int rowHeight = RowHeight(canvas);
        // A row is drawn at least one border high and passes its own height on to its columns.
        return DrawSized(canvas, x, y, std::max(rowHeight, borderWidth_), rowHeight);
    }
    return DrawSized(canvas, x, y, Height(canvas), 0);
}

// Draws the cell h high. A row hands its height to its columns: each column is as high as its row,
// and working the row's height out again for every column would wrap the text of all of them once
// per column.
TTCRect TTableCell::DrawSized(TTCCanvas& canvas, int x, int y, int h, int rowHeight) const
{
    const int w = Width();
    const TTCRect covered{x, y, x + w, y + h};
    // Nothing is drawn for a zero height, but the covered rectangle is still returned.
    if (h == 0) return covered;
    const int bw = borderWidth_;
    // The background fills only the inside of the borders.
    if (!Transparent) canvas.fillRect(TTCRect{x + bw, y + bw, x + w - bw, y + h - bw}, BgColor);
    if (bw > 0) {
        if (Borders[tcsLeft]) canvas.fillRect(TTCRect{x, y, x + bw, y + h}, BorderColor);
        if (Borders[tcsTop]) canvas.fillRect(TTCRect{x, y, x + w, y + bw}, BorderColor);
        if (Borders[tcsRight]) canvas.fillRect(TTCRect{x + w - bw, y, x + w, y + h}, BorderColor);
        if (Borders[tcsBottom]) canvas.fillRect(TTCRect{x, y + h - bw, x + w, y + h}, BorderColor);
    }
    // Only a column without children has content; the text is drawn over the picture.
    if (cellType_ == tctCol && children_.empty()) {
        DrawPicture(canvas, x, y, w, h);
        DrawText(canvas, x, y, w, h);
    }
    int cx = x;
    int cy = y;
    for (const auto& child : children_) {
        if (cellType_ == tctCol) {
            // A column stacks its rows; each next row starts on the previous one's bottom border.
            cy = child->Draw(canvas, cx, cy).bottom - bw;
        } else {
            const int childHeight = std::max(rowHeight, child->borderWidth_);
            // A row places its columns side by side, each sharing its left border with the
            // previous one's right border.
            cx = child->DrawSized(canvas, cx, cy, childHeight, 0).right - bw;
        }
    }
    return covered;
}

void TTableCell::Rescale(int fromDPI, int toDPI)
{
    // Only the root may be rescaled, so the whole tree changes together.
    if (cellType_ != tctCol || parent_ != nullptr) throw ETCCellType();
    if (fromDPI == toDPI) return;
    // The tree is walked with an explicit stack instead of recursion.
    std::vector<TTableCell*> pending{this};
    while (!pending.empty()) {
        TTableCell* cell = pending.back();
        pending.pop_back();
        cell->borderWidth_ = Rescaled(cell->borderWidth_, fromDPI, toDPI);
        cell->width_ = Rescaled(cell->width_, fromDPI, toDPI);
        cell->LineSpace = Rescaled(cell->LineSpace, fromDPI, toDPI);
        cell->padding_ = Rescaled(cell->padding_, fromDPI, toDPI);
        cell->minHeight_ = Rescaled(cell->minHeight_, fromDPI, toDPI);
        // The font's resolution follows, so WrappedLines caps the lines against the largest size
        // at the new resolution.
        cell->Font.pixelsPerInch = toDPI;
        for (const auto& child : cell->children_)
            pending.push_back(child.get());
    }
}

} // namespace kelvada
