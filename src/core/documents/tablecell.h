#pragma once
// The cell tree of a table definition. A table is a column holding rows; a row holds columns; a column
// holds either rows (a nested table) or content (text and/or a picture). Neighbouring cells share one
// border line: each row overlaps the previous one by the border width, each column the previous column.
// Every size is in device pixels of the resolution at which the tree stands; Rescale moves the whole
// tree to another resolution. Cells measure and draw through TTCCanvas only.

#include "documents/tcexceptions.h"
#include "documents/tcsurface.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace kelvada {

enum TTableCellType { tctUnknown, tctCol, tctRow };
enum TTableCellHAlign { tchaLeft, tchaCenter, tchaRight };
enum TTableCellVAlign { tcvaTop, tcvaCenter, tcvaBottom };
enum TTableCellPictureMode { tcpmCenter, tcpmStretch, tcpmTile };

// Indexed left, top, right, bottom.
using TTableCellBorders = std::array<bool, 4>;
enum TTableCellSide { tcsLeft = 0, tcsTop = 1, tcsRight = 2, tcsBottom = 3 };

// The largest size a definition may give (more than either side of an A3 sheet, the shorter side of
// an A2 one), and the largest font. Inside these bounds no sum of a layout leaves int.
inline constexpr int kMaxTableSizeMM = 600;
inline constexpr int kMaxTableFontSize = 1000;
// kMaxTableSizeMM in pixels at a resolution.
int MaxTableSize(int resolution);

class TTableCell;
// May replace the picture the cell is about to draw.
using TTCGetPictureEvent = std::function<void(TTableCell& sender, const TPicture*& picture)>;
// May set the size of the picture the cell would draw, without producing it.
using TTCGetPictureSizeEvent = std::function<void(TTableCell& sender, QSize& pictureSize)>;

// Wraps text to the available width: lines split at line breaks, then words moved one by one from the
// end of a too-wide line to the start of the next; a word wider than the width is broken between
// characters. Returns no lines at all when a line cannot be split (a single over-wide character, or
// a too-wide line whose only blank is its first or last character). Each break is found from the
// summed widths of its characters and a few measurements of prefixes around it, so the work grows
// with the text, not with its square.
// With maxLines the wrapping stops after that many lines (a taller text cannot be laid out anyway).
QStringList WrapText(TTCCanvas& canvas, const QString& text, int availableWidth, qsizetype maxLines = -1);

class TTableCell {
public:
    // A root column. Width 0 is refused (ETCCellWidth), and so is a border width outside
    // 0 <= BorderWidth < Width div 2 - 1 (ETCBorderWidth).
    static std::unique_ptr<TTableCell> CreateRoot(int borderWidth, int width);
    // The general constructor: checks the type, the border width and the column width rules against
    // the parent (which it does not join), then inherits the parent's values or takes the root defaults.
    static std::unique_ptr<TTableCell> Create(TTableCell* parent, TTableCellType cellType, int borderWidth, int width);
    ~TTableCell();
    TTableCell(const TTableCell&) = delete;
    TTableCell& operator=(const TTableCell&) = delete;

    TTableCell* AddRow();
    TTableCell* AddCol(int width);
    TTableCell* InsertRow(int index);
    TTableCell* InsertCol(int index, int width);
    // Moves a row from its parent to the end of this column's rows.
    void Adopt(TTableCell* row);
    // Adopt for the first `count` rows of column `from`, in order, moved in one step (a long table is
    // cut into pages without moving its remaining rows once per row).
    void AdoptFirstRows(TTableCell& from, int count);

    int Count() const { return static_cast<int>(children_.size()); }
    TTableCell* Items(int index) const { return children_.at(static_cast<size_t>(index)).get(); }
    TTableCell* Parent() const { return parent_; }
    TTableCellType CellType() const { return cellType_; }

    int BorderWidth() const { return borderWidth_; }
    // The stored width: fixed width of a column, 0 for an automatic one.
    int StoredWidth() const { return width_; }
    int Width() const;
    int MinWidth() const { return 2 * borderWidth_ + 1; }
    int Height(TTCCanvas& canvas) const;
    // The wrapped lines of a content column as they would be drawn.
    QStringList WrappedLines(TTCCanvas& canvas) const;
    TTCRect Draw(TTCCanvas& canvas, int x, int y) const;
    void Rescale(int fromDPI, int toDPI);

    int MinHeight() const { return minHeight_; }
    void SetMinHeight(int value);
    int Padding() const { return padding_; }
    void SetPadding(int value);
    const QString& Text() const { return text_; }
    void SetText(const QString& value);
    const TPicture* Picture() const { return picture_; }
    void SetPicture(const TPicture* value);

    const TPicture* GetPicture() const;
    QSize GetPictureSize() const;

    TTCColor BgColor = clWhite;
    TTableCellBorders Borders{true, true, true, true};
    TTCColor BorderColor = clBlack;
    TTableCellHAlign HAlign = tchaLeft;
    TTCFont Font;
    int LineSpace = 0;
    TTableCellPictureMode PictureMode = tcpmCenter;
    bool Transparent = false;
    TTableCellVAlign VAlign = tcvaTop;
    TTCGetPictureEvent OnGetPicture;
    TTCGetPictureSizeEvent OnGetPictureSize;

    // Copies the values a child takes over from its parent (colours, borders, font, alignment,
    // line space, padding).
    void CopyInheritable(const TTableCell& source);

private:
    TTableCell(TTableCell* parent, TTableCellType cellType, int borderWidth, int width);
    static void CheckNewColumn(const TTableCell& row, int width);
    TTableCell* InsertChild(int index, std::unique_ptr<TTableCell> child);
    int AutoWidth() const;
    int LineHeight(TTCCanvas& canvas) const;
    int TextHeight(TTCCanvas& canvas, const QStringList& lines) const;
    int ContentHeight(TTCCanvas& canvas) const;
    int RowHeight(TTCCanvas& canvas) const;
    bool HasPicture() const;
    void DrawPicture(TTCCanvas& canvas, int x, int y, int w, int h) const;
    void DrawText(TTCCanvas& canvas, int x, int y, int w, int h) const;
    TTCRect DrawSized(TTCCanvas& canvas, int x, int y, int h, int rowHeight) const;

    TTableCell* parent_ = nullptr;
    TTableCellType cellType_ = tctCol;
    int borderWidth_ = 0;
    int width_ = 0;
    int minHeight_ = 0;
    int padding_ = 0;
    QString text_;
    const TPicture* picture_ = nullptr;
    std::vector<std::unique_ptr<TTableCell>> children_;
};

} // namespace kelvada
