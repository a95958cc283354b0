/*
 * Converts the attribute texts of a table definition into pixel sizes, font sizes, colours, flags
 * and keywords. Numeric readers strip spaces and control characters from both ends, check the text
 * against a strict pattern before converting it, and raise ETPTableDef on any mismatch, overflow
 * or out-of-range result. Keyword readers compare the whole text without letter case and without
 * trimming. Sizes go through ParseUnboundedSize for their unit, then ParseTableSize for the bound.
 */
#include "documents/tablevalues.h"

#include "documents/tpexceptions.h"
#include "shell/rounding.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace kelvada {

namespace {

// Drops every character with code 32 or less from both ends, so spaces, tabs and line breaks
// around a value are ignored. An all-blank text becomes empty and then fails the pattern checks.
QString TrimControl(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

double ParseDecimal(const QString& text)
{
    // Allows "12", "12." and ".5" with an optional sign. It allows no exponent, thousands
    // separator or comma, and the C locale keeps the point as the decimal mark whatever the system
    // locale.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString trimmed = TrimControl(text);
    if (!decimal.match(trimmed).hasMatch()) throw ETPTableDef();
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    // A digit string long enough to overflow a double comes back infinite and is refused here.
    if (!ok || !std::isfinite(value)) throw ETPTableDef();
    return value;
}

int RoundToInt(double value)
{
    const double rounded = RoundHalfUp(value);
    // Keeps the result well inside int range before the cast.
    if (rounded > 1e9 || rounded < -1e9) throw ETPTableDef();
    return static_cast<int>(rounded);
}

bool EndsWith(const QString& text, const char* suffix)
{
    return text.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

bool Is(const QString& text, const char* word)
{
    return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

} // namespace

int ParseTableInteger(const QString& text)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?\\d+$"));
    const QString trimmed = TrimControl(text);
    if (!integer.match(trimmed).hasMatch()) throw ETPTableDef();
    bool ok = false;
    // toInt reports failure for values beyond int range, which the pattern alone lets through.
    const int value = trimmed.toInt(&ok, 10);
    if (!ok) throw ETPTableDef();
    return value;
}

namespace {

int ParseUnboundedSize(const QString& value, int resolution, int percentBase)
{
    // Units match without letter case, and the number before them is trimmed again. So "12.7 MM"
    // at 300 dpi gives 12.7 / 25.4 * 300 = 150 pixels.
    if (EndsWith(value, "mm")) return RoundToInt(ParseDecimal(value.chopped(2)) / 25.4 * resolution);
    if (EndsWith(value, "px")) return ParseTableInteger(value.chopped(2));
    // With no base a trailing percent sign is not recognised, so "50%" fails as an integer.
    if (percentBase == 0) return ParseTableInteger(value);
    // With a base of 800, "12.5%" gives 12.5 / 100 * 800 = 100.
    if (value.endsWith(QLatin1Char('%'))) return RoundToInt(ParseDecimal(value.chopped(1)) / 100.0 * percentBase);
    return ParseTableInteger(value);
}

} // namespace

int ParseTableSize(const QString& text, int resolution, int percentBase)
{
    const int size = ParseUnboundedSize(TrimControl(text), resolution, percentBase);
    const int limit = MaxTableSize(resolution);
    // The bound comes from MaxTableSize for this resolution and holds for negative sizes too.
    if (size > limit || size < -limit) throw ETPTableDef();
    return size;
}

int ParseTableFontSize(const QString& text)
{
    const int size = ParseTableInteger(text);
    if (size < 1 || size > kMaxTableFontSize) throw ETPTableDef();
    return size;
}

TTCColor ParseTableColor(const QString& text)
{
    static const QRegularExpression colour(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    // Not trimmed, so surrounding spaces make the colour invalid. "#FF8000" gives 255 + 128 * 256
    // + 0 * 65536 = 33023.
    if (!colour.match(text).hasMatch()) throw ETPTableDef();
    const int red = text.mid(1, 2).toInt(nullptr, 16);
    const int green = text.mid(3, 2).toInt(nullptr, 16);
    const int blue = text.mid(5, 2).toInt(nullptr, 16);
    return ColorFromRgb(red, green, blue);
}

bool ParseTableBool(const QString& text)
{
    // Whole-text comparison, so " yes" or "yes." is refused.
    if (Is(text, "yes")) return true;
    if (Is(text, "no")) return false;
    throw ETPTableDef();
}

TTableCellHAlign ParseTableHAlign(const QString& text)
{
    if (Is(text, "left")) return tchaLeft;
    if (Is(text, "center")) return tchaCenter;
    if (Is(text, "right")) return tchaRight;
    throw ETPTableDef();
}

TTableCellVAlign ParseTableVAlign(const QString& text)
{
    if (Is(text, "top")) return tcvaTop;
    if (Is(text, "center")) return tcvaCenter;
    if (Is(text, "bottom")) return tcvaBottom;
    throw ETPTableDef();
}

TTableCellPictureMode ParseTablePictureMode(const QString& text)
{
    if (Is(text, "center")) return tcpmCenter;
    if (Is(text, "stretch")) return tcpmStretch;
    if (Is(text, "tile")) return tcpmTile;
    throw ETPTableDef();
}

} // namespace kelvada
