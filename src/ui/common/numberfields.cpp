#include "ui/common/numberfields.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QLocale>

namespace kelvada::ui {

namespace {

// QLineEdit's size hint is room for 17 "x" plus its frame, margins and buttons.
constexpr int kHintCharacters = 17;

} // namespace

QString LongestLevelText()
{
    return QLocale().toString(-99999.99, 'f', 2);
}

QString LongestWholeText(int digits)
{
    return QString(digits, QLatin1Char('9'));
}

int FieldWidthFor(const QLineEdit* field, const QString& longest)
{
    const QFontMetrics metrics(field->font());
    const int decoration = field->sizeHint().width() - kHintCharacters * metrics.horizontalAdvance(QLatin1Char('x'));
    // One pixel more for the cursor standing after the last character.
    return decoration + metrics.horizontalAdvance(longest) + 1;
}

void FitToLongestValue(QLineEdit* field, const QString& longest)
{
    field->setFixedWidth(FieldWidthFor(field, longest));
}

} // namespace kelvada::ui
