#pragma once
// What the table printer needs of a printer: its resolution, the paper and printable rectangles and a
// print job made of pages. The application implements it over QPrinter; TImagePrinter is a printer
// without hardware that prints its pages into images (batch rendering and tests).

#include "documents/tcsurface.h"

#include <QImage>
#include <QList>

#include <memory>

class QPainter;

namespace kelvada {

class TTPPrinter {
public:
    virtual ~TTPPrinter() = default;
    virtual int XDPI() const = 0;
    virtual int YDPI() const = 0;
    // The paper and printable rectangles in device pixels from the paper's top-left corner;
    // false when the printer cannot report them.
    virtual bool PageRects(TTCRect& paper, TTCRect& printable) const = 0;
    // Starts a job; the surface draws on the first page and stays valid until EndJob.
    virtual TTCCanvas& BeginJob() = 0;
    virtual void NewPage() = 0;
    virtual void EndJob() = 0;
};

// A printer whose sheets are images of the paper at its resolution.
class TImagePrinter final : public TTPPrinter {
public:
    // Paper and unprintable borders in millimetres; a paper of 0 x 0 reports no rectangles.
    TImagePrinter(int dpi, double paperWidthMm, double paperHeightMm, double borderMm = 0);
    ~TImagePrinter() override;

    int XDPI() const override { return dpi_; }
    int YDPI() const override { return dpi_; }
    bool PageRects(TTCRect& paper, TTCRect& printable) const override;
    TTCCanvas& BeginJob() override;
    void NewPage() override;
    void EndJob() override;

    // The sheets of the last job.
    const QList<QImage>& Sheets() const { return sheets_; }
    int JobCount() const { return jobs_; }

private:
    void StartSheet();
    void FinishSheet();

    int dpi_;
    TTCRect paper_;
    TTCRect printable_;
    bool reports_;
    QList<QImage> sheets_;
    QImage current_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<TTCCanvas> surface_;
    // The surface handed out by BeginJob: it stays the same for the whole job and draws on the
    // current sheet.
    std::unique_ptr<TTCCanvas> jobCanvas_;
    int jobs_ = 0;
};

} // namespace kelvada
