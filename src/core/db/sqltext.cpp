/*
 * Quotes texts and identifiers for SQL and turns numbers into text, both for statements and for
 * edit fields. FormatFloatMask does the number work: ParseMask reads grouping and the decimal
 * range from the mask, and the value is rounded half up. Optional trailing zeros are then dropped
 * and the locale's sign, group separator and decimal point are put in. ToSQLNumber uses it with
 * the C locale, so SQL gets "." as decimal point. FormatColumnNumber uses the user's locale.
 */
#include "db/sqltext.h"

#include "db/dataset.h"
#include "shell/exceptions.h"
#include "shell/rounding.h"
#include "shell/valuereaders.h"

#include <QLocale>

namespace kelvada {

QString EscapeSQLText(const QString& text)
{
    QString escaped = text;
    // Doubling is the only change: "it's" becomes "it''s", which between single quotes reads back
    // as typed.
    escaped.replace(QLatin1Char('\''), QLatin1String("''"));
    return escaped;
}

QString QuoteSQLIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace {

struct MaskShape {
    bool grouping = false;
    int minDecimals = 0;
    int maxDecimals = 0;
};

MaskShape ParseMask(const QString& mask)
{
    MaskShape shape;
    const qsizetype point = mask.indexOf(QLatin1Char('.'));
    const QString integral = point < 0 ? mask : mask.left(point);
    shape.grouping = integral.contains(QLatin1Char(','));
    if (point >= 0) {
        const QString decimals = mask.mid(point + 1);
        // Example: "#,##0.0#" gives grouping, minDecimals 1 and maxDecimals 2. A mask without "."
        // gives 0 and 0.
        shape.minDecimals = static_cast<int>(decimals.count(QLatin1Char('0')));
        shape.maxDecimals = shape.minDecimals + static_cast<int>(decimals.count(QLatin1Char('#')));
    }
    return shape;
}

} // namespace

QString FormatFloatMask(double value, const QString& mask, const QLocale& locale)
{
    const MaskShape shape = ParseMask(mask);
    const double rounded = RoundHalfUp(value, shape.maxDecimals);
    QString digits = QString::number(rounded, 'f', shape.maxDecimals);
    // Trailing optional decimals are dropped.
    if (shape.maxDecimals > shape.minDecimals) {
        qsizetype keep = digits.size();
        const qsizetype lastRequired = digits.indexOf(QLatin1Char('.')) + shape.minDecimals;
        // Example: with "0.0#", 2.5 is printed as "2.50" and trimmed to "2.5". With "0.##", 3 is
        // printed as "3.00" and trimmed to "3.", and the next line drops the point, giving "3".
        while (keep - 1 > lastRequired && digits.at(keep - 1) == QLatin1Char('0'))
            --keep;
        if (keep - 1 == digits.indexOf(QLatin1Char('.')) && shape.minDecimals == 0) --keep;
        digits.truncate(keep);
    }
    bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative) digits.remove(0, 1);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString integral = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    // Rounding can turn a small negative into zeros: -0.004 with "0.00" prints as "-0.00", which
    // is shown without the sign.
    if (negative && integral.count(QLatin1Char('0')) == integral.size() &&
        fraction.count(QLatin1Char('0')) == fraction.size())
        negative = false; // no "-0"
    if (shape.grouping)
        for (qsizetype pos = integral.size() - 3; pos > 0; pos -= 3)
            integral.insert(pos, locale.groupSeparator());
    QString result = negative ? locale.negativeSign() + integral : integral;
    if (!fraction.isEmpty()) result += locale.decimalPoint() + fraction;
    return result;
}

QString ToSQLNumber(const QString& text, const QString& mask)
{
    if (text.isEmpty()) return QStringLiteral("NULL");
    double value = 0;
    // The empty case is handled first, so a blank field stores NULL instead of failing the locale
    // parse.
    if (!ParseLocaleFloat(text, value)) throw EInvalidValue();
    return FormatFloatMask(value, mask, QLocale::c());
}

QString FormatColumnNumber(const Field& field, const QString& mask, int decimals)
{
    if (field.isNull()) return {};
    return FormatFloatMask(RoundHalfUp(field.asFloat(), decimals), mask, QLocale());
}

QString ExactSqlLiteral(const Field& field)
{
    switch (field.type()) {
    case Field::Type::Null:
        return QStringLiteral("NULL");
    case Field::Type::Integer:
        return QString::number(field.asInt64());
    case Field::Type::Float:
        // 17 significant digits are enough for any double to read back as the same value.
        return QString::number(field.asFloat(), 'g', 17);
    default:
        // Text and any other type go as a quoted string.
        return QLatin1Char('\'') + EscapeSQLText(field.asString()) + QLatin1Char('\'');
    }
}

} // namespace kelvada
