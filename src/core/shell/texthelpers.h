#pragma once
// Small text helpers shared by the records, the documents and the exports.

#include <QString>
#include <QStringList>

#include <functional>

namespace kelvada {

enum class TSidePosition { spLeft, spRight };

// Pads text to at least `length` characters with `fill` on the given side.
QString PadString(const QString& text, int length, QChar fill, TSidePosition side);
// Integer text of at least `digits` digits; a negative value keeps its sign before the digits.
QString ZeroPadInt(qint64 value, int digits);
// One of two texts by a flag.
inline const QString& IfThenStr(bool condition, const QString& whenTrue, const QString& whenFalse)
{
    return condition ? whenTrue : whenFalse;
}
// The yes/no flag texts of the database.
inline QString FlagText(bool value)
{
    return value ? QStringLiteral("I") : QStringLiteral("N");
}
inline bool IsFlagSet(const QString& flag)
{
    return flag == QLatin1String("I");
}

using TStrConvFunc = std::function<QString(const QString&)>;
// Applies a text function to every line of a list.
void ConvertLines(QStringList& lines, const TStrConvFunc& convert);

} // namespace kelvada
