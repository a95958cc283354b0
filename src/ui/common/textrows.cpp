#include "ui/common/textrows.h"

#include <QFontMetrics>

#include <algorithm>

namespace kelvada::ui {

namespace {

// The letters of the four languages that reach highest above the line and lowest below it.
const QString& TallAndDeepLetters()
{
    static const QString letters = QStringLiteral("ÁÉÍÓÖŐÚÜŰÄÔČŠŽĽŤŇĎÅgjpqyÿ");
    return letters;
}

constexpr int kRowMargin = 2;

} // namespace

int TextRowHeight(const QFontMetrics& metrics)
{
    // The text is centred in its row, so what reaches past the font's ascent or descent needs the
    // same room on both sides.
    const QRect ink = metrics.boundingRect(TallAndDeepLetters());
    const int aboveAscent = std::max(0, -ink.top() - metrics.ascent());
    const int belowDescent = std::max(0, ink.bottom() + 1 - metrics.descent());
    return metrics.height() + 2 * std::max(aboveAscent, belowDescent) + 2 * kRowMargin;
}

QSize TTextRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), TextRowHeight(option.fontMetrics)));
    return size;
}

} // namespace kelvada::ui
