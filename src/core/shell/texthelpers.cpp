/*
 * Pads and converts texts, and formats integers with leading zeros through PadString.
 */
#include "shell/texthelpers.h"

namespace kelvada {

QString PadString(const QString& text, int length, QChar fill, TSidePosition side)
{
    // Text already at or over `length` comes back unchanged and is never shortened.
    if (text.size() >= length) return text;
    const QString padding(length - text.size(), fill);
    return side == TSidePosition::spLeft ? padding + text : text + padding;
}

QString ZeroPadInt(qint64 value, int digits)
{
    // Only the digits are padded and the sign is added afterwards: ZeroPadInt(-7, 3) gives "-007"
    // and ZeroPadInt(1234, 3) gives "1234".
    const QString magnitude =
        PadString(QString::number(value < 0 ? -value : value), digits, QLatin1Char('0'), TSidePosition::spLeft);
    return value < 0 ? QLatin1Char('-') + magnitude : magnitude;
}

void ConvertLines(QStringList& lines, const TStrConvFunc& convert)
{
    for (QString& line : lines)
        line = convert(line);
}

} // namespace kelvada
