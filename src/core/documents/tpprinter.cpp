/*
 * Prints jobs into page images held in memory. Each sheet is a white QImage at the printer's
 * resolution with a painter surface on it, and finished sheets are collected in order. A job calls
 * BeginJob, then NewPage between pages, then EndJob. The canvas that BeginJob hands out is bound
 * to the surface_ pointer itself, so after NewPage replaces the surface it draws on the new sheet.
 */
#include "documents/tpprinter.h"

#include "documents/paintersurface.h"
#include "shell/rounding.h"

namespace kelvada {

namespace {

class SheetCanvas final : public TTCCanvas {
public:
    explicit SheetCanvas(std::unique_ptr<TTCCanvas>& current) : current_(current) {}
    void setFont(const TTCFont& font) override
    {
        font_ = font;
        current_->setFont(font);
    }
    const TTCFont& font() const override { return font_; }
    QSize textExtent(const QString& text) override { return target().textExtent(text); }
    void textOut(int x, int y, const QString& text) override { target().textOut(x, y, text); }
    void fillRect(const TTCRect& rect, TTCColor color) override { target().fillRect(rect, color); }
    void drawPicture(int x, int y, const TPicture& picture, const TTCRect& source, TTCColor key) override
    {
        target().drawPicture(x, y, picture, source, key);
    }
    void stretchPicture(const TTCRect& dest, const TPicture& picture, TTCColor key) override
    {
        target().stretchPicture(dest, picture, key);
    }

private:
    // A new sheet starts with the job's current font.
    TTCCanvas& target()
    {
        current_->setFont(font_);
        return *current_;
    }
    std::unique_ptr<TTCCanvas>& current_;
    TTCFont font_;
};

} // namespace

// The printable rectangle is the paper inset by the border on all four sides; 210 mm at 300 dpi is
// about 2480 pixels. Rectangles are reported only when both paper sizes are positive.
TImagePrinter::TImagePrinter(int dpi, double paperWidthMm, double paperHeightMm, double borderMm)
    : dpi_(dpi), paper_{0, 0, MmToPixels(paperWidthMm, dpi), MmToPixels(paperHeightMm, dpi)},
      printable_{MmToPixels(borderMm, dpi), MmToPixels(borderMm, dpi),
                 MmToPixels(paperWidthMm, dpi) - MmToPixels(borderMm, dpi),
                 MmToPixels(paperHeightMm, dpi) - MmToPixels(borderMm, dpi)},
      reports_(paperWidthMm > 0 && paperHeightMm > 0), jobCanvas_(std::make_unique<SheetCanvas>(surface_))
{
}

TImagePrinter::~TImagePrinter()
{
    // The surface goes before the painter it draws through, and both go before the image they
    // paint on.
    surface_.reset();
    painter_.reset();
}

bool TImagePrinter::PageRects(TTCRect& paper, TTCRect& printable) const
{
    if (!reports_) return false;
    paper = paper_;
    printable = printable_;
    return true;
}

void TImagePrinter::StartSheet()
{
    // Without a reported paper size, the sheet falls back to A4 at the printer's resolution.
    current_ = QImage(paper_.width() > 0 ? paper_.width() : MmToPixels(210, dpi_),
                      paper_.height() > 0 ? paper_.height() : MmToPixels(297, dpi_), QImage::Format_RGB32);
    current_.fill(Qt::white);
    // 300 dpi is stored as 300 / 0.0254, about 11811 dots per metre.
    current_.setDotsPerMeterX(static_cast<int>(dpi_ / 0.0254));
    current_.setDotsPerMeterY(static_cast<int>(dpi_ / 0.0254));
    painter_ = std::make_unique<QPainter>(&current_);
    surface_ = std::make_unique<TPainterSurface>(*painter_);
}

void TImagePrinter::FinishSheet()
{
    // Ending the painter first completes its drawing before the image is stored.
    surface_.reset();
    painter_.reset();
    sheets_.append(current_);
    current_ = QImage();
}

TTCCanvas& TImagePrinter::BeginJob()
{
    sheets_.clear();
    ++jobs_;
    StartSheet();
    return *jobCanvas_;
}

void TImagePrinter::NewPage()
{
    FinishSheet();
    StartSheet();
}

void TImagePrinter::EndJob()
{
    // painter_ exists only while a sheet is open, so a second EndJob adds no extra sheet.
    if (painter_) FinishSheet();
}

} // namespace kelvada
