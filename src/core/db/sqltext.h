#pragma once
// Filling SQL templates. Statements are fixed templates with %d (whole numbers) and '%s' (texts).
// Every text argument passes through the one quoting helper, EscapeSQLText, which doubles single
// quotes, so any name a user types is stored exactly as typed. Text that is already SQL (a number
// from ToSQLNumber, a table name, a composed clause) is passed as SqlRaw and inserted unchanged.

#include "shell/textformat.h"

#include <QLocale>
#include <QString>

namespace kelvada {

class Field;

// The text with each single quote doubled, for use between single quotes.
QString EscapeSQLText(const QString& text);
// A name as an SQL identifier: between double quotes, each double quote doubled. For names that come
// from a file (column names of a project file), so no name is read as SQL.
QString QuoteSQLIdentifier(const QString& name);

struct SqlRaw {
    QString text;
};

namespace detail {
inline QString SqlArg(const QString& text)
{
    return EscapeSQLText(text);
}
inline QString SqlArg(const char* text)
{
    return EscapeSQLText(QString::fromUtf8(text));
}
inline QString SqlArg(const SqlRaw& raw)
{
    return raw.text;
}
template <std::integral T> QString SqlArg(T value)
{
    return QString::number(value);
}
} // namespace detail

template <typename... Args> QString FormatSQL(const QString& tmpl, const Args&... args)
{
    return detail::FormatWith(tmpl, QStringList{detail::SqlArg(args)...});
}

// Typed decimal text (user's locale) to SQL number text: "" gives "NULL"; otherwise the number is
// formatted with the mask (e.g. "0.0000") with "." as decimal point. Raises EInvalidValue when the
// text is not a number.
QString ToSQLNumber(const QString& text, const QString& mask);
// A stored number for an edit field: NULL gives ""; otherwise rounded half up to `decimals` and
// formatted with the mask in the user's locale.
QString FormatColumnNumber(const Field& field, const QString& mask, int decimals);
// A value read from a database as SQL text that gives exactly that value back: reals with 17
// significant digits, texts quoted.
QString ExactSqlLiteral(const Field& field);

// Formats a number with a mask of the form "#,##0.00" or "0.##": grouping when the mask has ",",
// at least as many decimals as "0"s after the point, at most "0"s and "#"s together. The value is
// rounded half up to the largest number of decimals.
QString FormatFloatMask(double value, const QString& mask, const QLocale& locale);

} // namespace kelvada
