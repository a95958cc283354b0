#include "documents/definitionfile.h"

#include "documents/tableprinter.h"
#include "shell/boundedfile.h"

#include <QStringDecoder>
#include <QXmlStreamReader>

namespace kelvada {

namespace {

[[noreturn]] void ThrowReaderError(const QXmlStreamReader& reader)
{
    throw ETPXmlError(QStringLiteral("%1 (line %2, column %3)")
                          .arg(reader.errorString())
                          .arg(reader.lineNumber())
                          .arg(reader.columnNumber()));
}

// The encoding the XML reader used: the byte order mark first, then the declaration, else UTF-8.
// The reader has checked the whole text in it, so decoding it cannot fail but for a reader that is
// more lenient than the decoder; that is refused too.
QString DecodeAs(const QByteArray& bytes, const QString& declared)
{
    QStringDecoder decoder;
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        decoder = QStringDecoder(*bom);
    } else if (!declared.isEmpty()) {
        decoder = QStringDecoder(declared.toLatin1().constData());
    } else {
        decoder = QStringDecoder(QStringConverter::Utf8);
    }
    if (!decoder.isValid()) throw ETPXmlError(QStringLiteral("Encoding %1 is unsupported").arg(declared));
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) throw ETPXmlError(QStringLiteral("Encountered incorrectly encoded content."));
    // The byte order mark is not part of the text.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

} // namespace

QString DecodeDefinition(const QByteArray& bytes)
{
    if (!DefinitionTagsWithinLimit(bytes)) throw ETPTableDef();
    QXmlStreamReader reader(bytes);
    QString declared;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartDocument) declared = reader.documentEncoding().toString();
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxDefinitionDepth) throw ETPTableDef();
        if (token == QXmlStreamReader::EndElement) --depth;
    }
    if (reader.hasError()) ThrowReaderError(reader);
    return DecodeAs(bytes, declared);
}

QStringList ReadDefinitionFile(const QString& path)
{
    const BoundedFile file = ReadBoundedFile(path, kMaxDefinitionFileSize);
    switch (file.status) {
    case BoundedFileStatus::Read:
        return DecodeDefinition(file.bytes).split(QLatin1Char('\n'));
    case BoundedFileStatus::NotRegular:
        throw ETableError(QStringLiteral("\"%1\" is not a regular file.").arg(path));
    case BoundedFileStatus::TooLarge:
        throw ETableError(QStringLiteral("\"%1\" is larger than %2 MB: not a table definition.")
                              .arg(path)
                              .arg(kMaxDefinitionFileSize / (1024 * 1024)));
    case BoundedFileStatus::Missing:
    case BoundedFileStatus::Unreadable:
        break;
    }
    throw ETableError(QStringLiteral("Cannot read \"%1\".").arg(path));
}

} // namespace kelvada
