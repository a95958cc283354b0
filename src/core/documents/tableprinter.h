#pragma once
// TTablePrinter holds one document as a table definition text, lays it out into pages at the
// printer's resolution and draws any page on any surface at any resolution. It adds a page number line
// and footer lines to every page and supplies pictures to the cells: loaded from files or resources
// and cached by source, or drawn on the fly by its owner ("onfly://" sources, OnDrawPicture).
// The layout is rebuilt whenever a property changed or another resolution is asked for.

#include "documents/tablecell.h"
#include "documents/tpexceptions.h"
#include "documents/tpprinter.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDomElement;

namespace kelvada {

class TTablePrinter;
class TMeasureSurface;

// A picture a definition names by file (a logo, a cover picture) is read only up to this size.
inline constexpr qint64 kMaxPictureFileSize = 16 * 1024 * 1024;
// Limits of a definition that no document comes near: elements nested deeper than this (64 levels
// of nested tables) or more nodes (elements, attributes, texts) than this are refused.
inline constexpr int kMaxDefinitionDepth = 2 + 2 * 64;
inline constexpr qint64 kMaxDefinitionNodes = 250000;
// More attributes on one element than this are refused before the XML reader sees them: it checks
// attributes for duplicates pair by pair.
inline constexpr int kMaxDefinitionAttributes = 256;
// Whether no tag of the text carries more than kMaxDefinitionAttributes attributes (counted by the "="
// signs outside quoted values, in the text or in the bytes of any encoding that keeps ASCII).
bool DefinitionTagsWithinLimit(const QString& text);
bool DefinitionTagsWithinLimit(const QByteArray& bytes);

// Supplies an on-the-fly picture: ID is the source without "onfly://", DPI the resolution of the
// asking cell. With onlyNeedsSize only size is filled in; otherwise picture is handed back.
using TTPDrawPictureEvent = std::function<void(TTablePrinter& sender, const QString& id, int dpi, bool onlyNeedsSize,
                                               const TPicture*& picture, QSize& size)>;

class TTablePrinter {
public:
    explicit TTablePrinter(TTPPrinter& printer);
    ~TTablePrinter();
    TTablePrinter(const TTablePrinter&) = delete;
    TTablePrinter& operator=(const TTablePrinter&) = delete;

    const TTCFont& Font() const { return font_; }
    void SetFont(const TTCFont& font);
    const QString& PageNoFmt() const { return pageNoFmt_; }
    void SetPageNoFmt(const QString& value);
    const QString& PageNoAdditionalText() const { return pageNoAdditionalText_; }
    void SetPageNoAdditionalText(const QString& value);
    const QStringList& PageFooterText() const { return pageFooterText_; }
    void SetPageFooterText(const QStringList& lines);
    const QStringList& TableDef() const { return tableDef_; }
    void SetTableDef(const QStringList& lines);
    TTPDrawPictureEvent OnDrawPicture;
    // True while pages go to a surface that draws pictures' vectors (a PDF): an on-the-fly supplier may
    // then hand back a picture with its vector drawing and a bitmap of the right size left unpainted.
    bool VectorOutput = false;

    const TTCRect& WorkRect() const { return workRect_; }
    // Refused with EPTWorkRect unless it is non-empty and lies inside the printable rectangle.
    void SetWorkRect(const TTCRect& rect);
    void ResetWorkRect();

    int PageCount();
    void DrawPage(TTCCanvas& canvas, int pageNo, int dpi, int offsetX = 0, int offsetY = 0);
    void PrintAll();

    // The smaller of the printer's two resolutions.
    int LayoutDPI() const;
    // As the printer reports them, or an A4 portrait sheet printable to its edges.
    TTCRect PaperRect() const;
    TTCRect PrintableRect() const;
    // The paper's size at another resolution.
    QSize PaperSize(int dpi) const;
    // A printer value (pixels at the layout resolution) at another resolution.
    int Scale(int value, int dpi) const;

private:
    struct CacheEntry {
        QString source;
        std::unique_ptr<TPicture> picture; // loaded pictures
        TTableCell* cell = nullptr;        // on-the-fly cells
    };
    struct Available {
        int width = 0;
        int height = 0;
    };

    void Prepare(int dpi);
    void BuildLayout(int dpi);
    Available AvailableArea(TTCCanvas& canvas) const;
    std::unique_ptr<TTableCell> ReadTable(const QDomElement& table, const Available& area);
    void ApplyAttributes(TTableCell& cell, const QDomElement& element);
    void ApplyPicture(TTableCell& cell, const QString& source, int pictureDPI);
    // A picture scaled to the layout resolution must fit on the paper; a larger one is refused
    // before its bitmap is made.
    void CheckScaledPictureFits(const TPicture& picture, int pictureDPI) const;
    void Paginate(TTableCell& table, int availableHeight, TTCCanvas& canvas);
    void DrawPageLines(TTCCanvas& canvas, int pageNo, int dpi, int workLeft, int workWidth, int workBottom);
    TTCFont FontAt(int dpi, int size = 0) const;
    TTCCanvas& MeasureCanvas();

    TTPPrinter& printer_;
    TTCFont font_;
    QString pageNoFmt_;
    QString pageNoAdditionalText_;
    QStringList pageFooterText_;
    QStringList tableDef_;

    int lastDPI_ = 0;
    std::vector<std::unique_ptr<TTableCell>> pages_;
    std::vector<CacheEntry> pictureCache_;
    bool dirty_ = true;
    TTCRect workRect_;
    std::unique_ptr<TMeasureSurface> measure_;
};

} // namespace kelvada
