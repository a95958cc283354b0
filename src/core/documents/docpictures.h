#pragma once
// The on-the-fly pictures of the consignation forms: "C" followed by three-digit direction angles
// (outflow first) is a connection dial, "F" followed by three four-digit numbers (diameter, distance
// from top, distance from left, in millimetres) is the base module cover with its hole. Both are
// 77.8 mm squares at any resolution.

#include "documents/tableprinter.h"

#include <QList>

namespace kelvada {

// What an on-the-fly picture ID asks for.
struct TDocPictureRequest {
    enum Kind { None, Dial, Cover } kind = None;
    QList<int> angles;
    int diameter = 0;
    int top = 0;
    int left = 0;
};

// A dial shows at most one connection per 5 degree step; further angles of an ID are not read.
inline constexpr qsizetype kMaxDialAngles = 72;

TDocPictureRequest DecodeDocPictureID(const QString& id);

// The side of an on-the-fly picture reported at a resolution: round(919 * DPI / 300).
int DocPictureSize(int dpi);

// Draws on-the-fly pictures for a table printer, reusing one picture for every drawing.
class TDocPictureDrawer {
public:
    // The first letter of the first inflow's caption, shown before the marker numbers of the dial.
    QString InflowLetter = QStringLiteral("I");

    // Points the printer's OnDrawPicture here; the drawer must outlive the printer's use of it.
    void Attach(TTablePrinter& printer);
    void DrawPicture(TTablePrinter& sender, const QString& id, int dpi, bool onlyNeedsSize, const TPicture*& picture,
                     QSize& size);
    const TPicture& LastPicture() const { return picture_; }

private:
    TPicture picture_;
};

} // namespace kelvada
