#pragma once
// Rows of item views tall enough for the font they show: the accents above capitals ("Ú", "Ö", "Ž")
// and the descenders below the line are drawn whole, whatever font and size the system gives. A
// row's height follows the font's metrics rather than a fixed number of pixels, so a larger system
// font gives taller rows.

#include <QStyledItemDelegate>

class QFontMetrics;

namespace kelvada::ui {

// The height a row needs for one line of text in this font: the line with room above and below for
// the highest accent and the deepest descender of the program's languages, and a small margin.
int TextRowHeight(const QFontMetrics& metrics);

// Gives each row at least TextRowHeight of the view's font.
class TTextRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace kelvada::ui
