/*
 * Implements the edit-field key rules as plain predicates plus one event filter that applies them
 * to key presses; the kind chosen when the filter is installed decides which predicate it calls.
 */
#include "ui/common/keyfilters.h"

#include <QKeyEvent>
#include <QLocale>

namespace kelvada::ui {

bool NumericFieldKeyAllowed(QChar key)
{
    // Character 8 is backspace, which a key press can carry as its text.
    return key == QChar(8) || (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
}

bool FloatFieldKeyAllowed(QChar key, QChar decimalSeparator)
{
    return NumericFieldKeyAllowed(key) || key == QLatin1Char('-') || key == decimalSeparator;
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Keys without a character (arrows, delete, tab) pass; so do shortcuts with Ctrl.
    if (text.size() != 1 || !text.at(0).isPrint() || (key->modifiers() & Qt::ControlModifier)) return false;
    const QChar c = text.at(0);
    // The separator is read from the default locale on every key press, so a locale change takes
    // effect at once; an empty separator falls back to '.'.
    const QString separator = QLocale().decimalPoint();
    const bool allowed = kind_ == Kind::Numeric
                             ? NumericFieldKeyAllowed(c)
                             : FloatFieldKeyAllowed(c, separator.isEmpty() ? QLatin1Char('.') : separator.at(0));
    // Returning true swallows the key, so a disallowed character never reaches the field.
    return !allowed;
}

void NumericFieldKeyPress(QObject* field)
{
    field->installEventFilter(new KeyFilter(KeyFilter::Kind::Numeric, field));
}

void FloatFieldKeyPress(QObject* field)
{
    field->installEventFilter(new KeyFilter(KeyFilter::Kind::Float, field));
}

} // namespace kelvada::ui
