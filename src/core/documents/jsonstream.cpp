/*
 * Writes indented JSON into one QByteArray as the calls come. A stack of Level entries records,
 * for each open container, whether it is an object, how many members it has and its last key.
 * key() writes the separator and indentation and sets afterKey_ so that the value that follows
 * adds none. Calls must nest: each begin has its matching end, and every key is followed by
 * exactly one value. take() is called once all containers are closed.
 */
#include "documents/jsonstream.h"

#include <QLocale>

#include <cmath>
#include <cstring>

namespace kelvada {

namespace {

// Lowercase hex, for values 0 to 15.
char HexDigit(unsigned value)
{
    return static_cast<char>(value < 10 ? '0' + value : 'a' + value - 10);
}

void AppendUnicodeEscape(QByteArray& out, char16_t unit)
{
    const char escape[] = {'\\',
                           'u',
                           HexDigit((unit >> 12) & 0xf),
                           HexDigit((unit >> 8) & 0xf),
                           HexDigit((unit >> 4) & 0xf),
                           HexDigit(unit & 0xf)};
    out.append(escape, sizeof escape);
}

void AppendAsciiEscaped(QByteArray& out, char16_t unit)
{
    switch (unit) {
    case u'"':
        out.append("\\\"");
        return;
    case u'\\':
        out.append("\\\\");
        return;
    case u'\b':
        out.append("\\b");
        return;
    case u'\f':
        out.append("\\f");
        return;
    case u'\n':
        out.append("\\n");
        return;
    case u'\r':
        out.append("\\r");
        return;
    case u'\t':
        out.append("\\t");
        return;
    default:
        break;
    }
    if (unit < 0x20) {
        AppendUnicodeEscape(out, unit);
        return;
    }
    out.append(static_cast<char>(unit));
}

// Never given a code below 0x80, since ASCII goes through AppendAsciiEscaped, so the first branch
// covers 0x80 to 0x7ff. For example, U+00E9 gives 0xc3, 0xa9.
void AppendUtf8(QByteArray& out, char32_t code)
{
    char bytes[4];
    int size = 0;
    if (code < 0x800) {
        bytes[size++] = static_cast<char>(0xc0 | (code >> 6));
    } else if (code < 0x10000) {
        bytes[size++] = static_cast<char>(0xe0 | (code >> 12));
        bytes[size++] = static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    } else {
        bytes[size++] = static_cast<char>(0xf0 | (code >> 18));
        bytes[size++] = static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        bytes[size++] = static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    }
    bytes[size++] = static_cast<char>(0x80 | (code & 0x3f));
    out.append(bytes, size);
}

} // namespace

TJsonStream::TJsonStream(qsizetype reserve)
{
    out_.reserve(reserve);
}

void TJsonStream::indent(qsizetype levels)
{
    out_.append(4 * levels, ' ');
}

void TJsonStream::beforeValue()
{
    // key() has already written the separator and indentation for this value.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // A top-level value needs nothing before it.
    if (levels_.isEmpty()) return;
    Level& level = levels_.last();
    Q_ASSERT(!level.object);
    // A comma comes only from the second element on.
    if (level.count++ > 0) out_.append(",\n");
    indent(levels_.size());
}

TJsonStream& TJsonStream::key(const char* name)
{
    Q_ASSERT(!levels_.isEmpty() && levels_.last().object && !afterKey_);
    Level& level = levels_.last();
    // Keys must strictly increase by strcmp, which also catches a repeated key in debug builds.
    // Only the pointer is kept, so the name must outlive the object.
    Q_ASSERT(!level.lastKey || std::strcmp(level.lastKey, name) < 0);
    level.lastKey = name;
    if (level.count++ > 0) out_.append(",\n");
    indent(levels_.size());
    out_.append('"');
    out_.append(name);
    out_.append("\": ");
    afterKey_ = true;
    return *this;
}

void TJsonStream::beginObject()
{
    beforeValue();
    out_.append("{\n");
    levels_.append(Level{true, 0, nullptr});
}

void TJsonStream::endObject()
{
    Q_ASSERT(!levels_.isEmpty() && levels_.last().object && !afterKey_);
    // An empty top-level object comes out as "{\n}\n".
    if (levels_.takeLast().count > 0) out_.append('\n');
    indent(levels_.size());
    // Only the outermost object gets a trailing line break; endArray adds none, even at the top.
    out_.append(levels_.isEmpty() ? "}\n" : "}");
}

void TJsonStream::beginArray()
{
    beforeValue();
    out_.append("[\n");
    levels_.append(Level{false, 0, nullptr});
}

void TJsonStream::endArray()
{
    Q_ASSERT(!levels_.isEmpty() && !levels_.last().object);
    if (levels_.takeLast().count > 0) out_.append('\n');
    indent(levels_.size());
    out_.append(']');
}

void TJsonStream::escaped(const QString& text)
{
    out_.append('"');
    const auto* unit = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* const end = unit + text.size();
    while (unit != end) {
        const char16_t u = *unit++;
        if (u < 0x80) {
            AppendAsciiEscaped(out_, u);
        } else if (QChar::isHighSurrogate(u) && unit != end && QChar::isLowSurrogate(*unit)) {
            // A valid surrogate pair is combined into one code point and written as four UTF-8
            // bytes.
            AppendUtf8(out_, QChar::surrogateToUcs4(u, *unit++));
        } else if (QChar::isSurrogate(u)) {
            // A lone half of a pair has no UTF-8 form: Qt's writer escapes it.
            AppendUnicodeEscape(out_, u);
        } else {
            AppendUtf8(out_, u);
        }
    }
    out_.append('"');
}

void TJsonStream::value(const QString& text)
{
    beforeValue();
    escaped(text);
}

void TJsonStream::value(const char* latin1)
{
    value(QString::fromLatin1(latin1));
}

void TJsonStream::value(qint64 number)
{
    beforeValue();
    out_.append(QByteArray::number(number));
}

void TJsonStream::value(double number)
{
    beforeValue();
    if (std::isfinite(number))
        out_.append(QByteArray::number(number, 'g', QLocale::FloatingPointShortest));
    else
        out_.append("null");
}

void TJsonStream::value(bool flag)
{
    beforeValue();
    out_.append(flag ? "true" : "false");
}

void TJsonStream::null()
{
    beforeValue();
    out_.append("null");
}

QByteArray TJsonStream::take()
{
    // Any container still open trips this in debug builds.
    Q_ASSERT(levels_.isEmpty());
    return std::move(out_);
}

} // namespace kelvada
