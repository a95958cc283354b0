/*
 * Drives a Qt printer for the table printer: it reports the resolution and the paper and printable
 * rectangles in device pixels. A job runs BeginJob, then NewPage between pages, then EndJob, and
 * all its pages go through one painter and surface. The destructor ends a job still open.
 */
#include "ui/documents/qtprinter.h"

#include "documents/tcexceptions.h"

#include <cmath>

namespace kelvada {

namespace {

inline constexpr ResString serrprintstart{"PrintPv", "serrprintstart", "The print job cannot be started."};

TTCRect ToRect(const QRectF& rect)
{
    // Each edge is rounded to the nearest whole pixel on its own.
    return TTCRect{static_cast<int>(std::lround(rect.left())), static_cast<int>(std::lround(rect.top())),
                   static_cast<int>(std::lround(rect.right())), static_cast<int>(std::lround(rect.bottom()))};
}

} // namespace

TQtPrinter::TQtPrinter(QPrinter& printer) : printer_(printer) {}

TQtPrinter::~TQtPrinter()
{
    if (painter_) EndJob();
}

int TQtPrinter::XDPI() const
{
    return printer_.logicalDpiX();
}

int TQtPrinter::YDPI() const
{
    return printer_.logicalDpiY();
}

bool TQtPrinter::PageRects(TTCRect& paper, TTCRect& printable) const
{
    const QRectF paperRect = printer_.paperRect(QPrinter::DevicePixel);
    const QRectF pageRect = printer_.pageRect(QPrinter::DevicePixel);
    // An empty paper or printable area, such as a printer with no paper set, is reported as false.
    if (paperRect.width() <= 0 || paperRect.height() <= 0 || pageRect.width() <= 0 || pageRect.height() <= 0) {
        return false;
    }
    paper = ToRect(paperRect);
    printable = ToRect(pageRect);
    return true;
}

TTCCanvas& TQtPrinter::BeginJob()
{
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&printer_)) {
        // Dropped at once so that EndJob or the destructor never ends a painter that never began.
        painter_.reset();
        throw ETableError(GetResString(serrprintstart));
    }
    surface_ = std::make_unique<TPainterSurface>(*painter_);
    return *surface_;
}

void TQtPrinter::NewPage()
{
    printer_.newPage();
}

void TQtPrinter::EndJob()
{
    // The surface refers to the painter, so it goes first.
    surface_.reset();
    if (painter_) painter_->end();
    painter_.reset();
}

} // namespace kelvada
