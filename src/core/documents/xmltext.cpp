/*
 * Builds the escaped copy one character at a time, so a single pass both replaces the five markup
 * characters with entities and drops the control characters that XML cannot carry.
 */
#include "documents/xmltext.h"

namespace kelvada {

QString XmlEscape(const QString& text)
{
    QString escaped;
    // Reserving the input length is enough for text with nothing to escape; each entity only makes
    // the copy longer.
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        case '\'':
            escaped += QLatin1String("&apos;");
            break;
        default:
            // Other control characters are not allowed in XML at all.
            if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                escaped += c;
        }
    }
    return escaped;
}

} // namespace kelvada
