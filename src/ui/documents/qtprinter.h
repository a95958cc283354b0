#pragma once
// The table printer's printer over a QPrinter: resolution, paper and printable rectangles in device
// pixels, and a print job whose pages are drawn through one QPainter.

#include "documents/paintersurface.h"
#include "documents/tpprinter.h"

#include <QPainter>
#include <QPrinter>

#include <memory>

namespace kelvada {

class TQtPrinter final : public TTPPrinter {
public:
    // The printer is not owned and must outlive this object.
    explicit TQtPrinter(QPrinter& printer);
    ~TQtPrinter() override;

    int XDPI() const override;
    int YDPI() const override;
    bool PageRects(TTCRect& paper, TTCRect& printable) const override;
    // Raises ETableError when the printer cannot start the job.
    TTCCanvas& BeginJob() override;
    void NewPage() override;
    void EndJob() override;

    QPrinter& printer() { return printer_; }

private:
    QPrinter& printer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<TPainterSurface> surface_;
};

} // namespace kelvada
