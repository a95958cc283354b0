#pragma once
// printf-like filling of message and SQL templates: each %s takes a text, each %d a whole number,
// %% gives a percent sign. Arguments are consumed in order; missing arguments leave the directive.

#include <QString>
#include <QStringList>

#include <concepts>

namespace kelvada {

namespace detail {
QString FormatWith(const QString& tmpl, const QStringList& args);

inline QString FormatArg(const QString& value)
{
    return value;
}
inline QString FormatArg(const char* value)
{
    return QString::fromUtf8(value);
}
template <std::integral T> QString FormatArg(T value)
{
    return QString::number(value);
}
} // namespace detail

template <typename... Args> QString Format(const QString& tmpl, const Args&... args)
{
    return detail::FormatWith(tmpl, QStringList{detail::FormatArg(args)...});
}

} // namespace kelvada
