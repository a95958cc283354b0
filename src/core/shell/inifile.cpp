/*
 * Keeps an INI file as sections of lines that remember their raw text, so text() rebuilds the file
 * unchanged apart from the entries setValue touched. Index 0 is a nameless section for lines
 * before any header; lookups by name start at index 1, so it is never found. load reads through
 * ReadBoundedFile, checks for NUL bytes and valid UTF-8, then parses; save writes text() whole
 * with WriteWholeFile.
 */
#include "shell/inifile.h"

#include "shell/boundedfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace kelvada {

namespace {

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsComment(const QString& trimmed)
{
    return trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

} // namespace

TIniFile::Status TIniFile::load(const QString& fileName, qint64 maxBytes)
{
    sections_.clear();
    const BoundedFile file = ReadBoundedFile(fileName, maxBytes);
    // A file that is not regular or too large becomes Refused and an unreadable one Damaged, so a
    // caller can tell a file it must leave alone from one it may rewrite.
    switch (file.status) {
    case BoundedFileStatus::Read:
        break;
    case BoundedFileStatus::Missing:
        return Status::Missing;
    case BoundedFileStatus::NotRegular:
    case BoundedFileStatus::TooLarge:
        return Status::Refused;
    case BoundedFileStatus::Unreadable:
        return Status::Damaged;
    }
    const QByteArray& bytes = file.bytes;
    // A NUL byte marks the file as not text even when the bytes decode as UTF-8.
    if (bytes.contains('\0')) return Status::Damaged;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) return Status::Damaged;
    if (!parse(text)) {
        sections_.clear();
        return Status::Damaged;
    }
    return Status::Read;
}

bool TIniFile::parse(const QString& text)
{
    sections_.clear();
    bool wellFormed = true;
    QString content = text;
    // A leading byte order mark is dropped and text() never writes it back.
    if (content.startsWith(QChar(0xFEFF))) content.remove(0, 1);
    sections_.append(Section{}); // lines before the first section header
    // Splitting on line feeds and chopping one carriage return reads both Unix and Windows line
    // ends; text() always writes a bare line feed.
    for (QString line : content.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QString trimmed = line.trimmed();
        if (IsComment(trimmed)) {
            sections_.last().lines.append(Line{{}, line, false});
        } else if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // The name is trimmed inside the brackets, so "[ Database ]" names Database; a
            // repeated header starts another section that lookups never reach, because the first
            // match wins.
            sections_.append(Section{trimmed.mid(1, trimmed.size() - 2).trimmed(), {}});
        } else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0 && !line.left(eq).trimmed().isEmpty()) {
            sections_.last().lines.append(Line{{line.left(eq).trimmed(), line.mid(eq + 1)}, line, true});
        } else {
            // The malformed line is left out of the model; only the result reports it.
            wellFormed = false;
        }
    }
    // A final line feed leaves an empty last line: drop it so that text() gives the file back.
    if (!sections_.last().lines.isEmpty() && !sections_.last().lines.last().isEntry &&
        sections_.last().lines.last().raw.isEmpty())
        sections_.last().lines.removeLast();
    return wellFormed;
}

QString TIniFile::text() const
{
    QString out;
    for (qsizetype i = 0; i < sections_.size(); ++i) {
        const Section& s = sections_[i];
        // The nameless first section writes no header; every later one writes its name as stored.
        if (i > 0) out += QLatin1Char('[') + s.name + QStringLiteral("]\n");
        for (const Line& line : s.lines)
            out += (line.isEntry && line.raw.isEmpty() ? line.entry.name + QLatin1Char('=') + line.entry.value
                                                       : line.raw) +
                   QLatin1Char('\n');
    }
    return out;
}

TWriteResult TIniFile::save(const QString& fileName) const
{
    return WriteWholeFile(fileName, text().toUtf8());
}

const TIniFile::Section* TIniFile::findSection(const QString& name) const
{
    for (qsizetype i = 1; i < sections_.size(); ++i)
        if (SameName(sections_[i].name, name)) return &sections_[i];
    return nullptr;
}

TIniFile::Section& TIniFile::section(const QString& name)
{
    // A model that was never loaded or parsed gets its nameless first section here, so index 0
    // stays reserved.
    if (sections_.isEmpty()) sections_.append(Section{});
    for (qsizetype i = 1; i < sections_.size(); ++i)
        if (SameName(sections_[i].name, name)) return sections_[i];
    sections_.append(Section{name, {}});
    return sections_.last();
}

bool TIniFile::contains(const QString& sectionName, const QString& name) const
{
    if (const Section* s = findSection(sectionName))
        for (const Line& line : s->lines)
            if (line.isEntry && SameName(line.entry.name, name)) return true;
    return false;
}

QString TIniFile::value(const QString& sectionName, const QString& name, const QString& defaultValue) const
{
    if (const Section* s = findSection(sectionName))
        for (const Line& line : s->lines)
            if (line.isEntry && SameName(line.entry.name, name)) return line.entry.value;
    return defaultValue;
}

void TIniFile::setValue(const QString& sectionName, const QString& name, const QString& value)
{
    Section& s = section(sectionName);
    for (Line& line : s.lines) {
        if (line.isEntry && SameName(line.entry.name, name)) {
            line.entry.value = value;
            line.raw.clear(); // written anew
            return;
        }
    }
    // A new entry goes after the section's last line, after any comments that end it.
    s.lines.append(Line{{name, value}, {}, true});
}

QList<TIniFile::Entry> TIniFile::entries(const QString& sectionName) const
{
    QList<Entry> result;
    if (const Section* s = findSection(sectionName))
        for (const Line& line : s->lines)
            if (line.isEntry) result.append(line.entry);
    return result;
}

} // namespace kelvada
