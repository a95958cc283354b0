#pragma once
// A small INI text model for "settings.cfg" and the language files: sections of name=value lines,
// names compared without regard to case, order and unknown content kept, so rewriting a file changes
// only the entries that were set. Files are UTF-8; a file is written whole (WriteWholeFile).

#include "shell/wholefile.h"

#include <QList>
#include <QString>

namespace kelvada {

class TIniFile {
public:
    enum class Status {
        Missing, // no such file
        Read,    // read and well formed
        Damaged, // unreadable, not text, or a line that is neither a section, an entry nor a comment
        Refused  // not a regular file, or larger than the bound: not looked into
    };
    struct Entry {
        QString name;
        QString value;
    };

    // Replaces the content with the file's, a regular file of at most maxBytes; a damaged or refused
    // file leaves the content empty.
    Status load(const QString& fileName, qint64 maxBytes);
    // Replaces the content with the text; false when a line is malformed (the good lines are kept).
    bool parse(const QString& text);
    // The whole content as INI text.
    QString text() const;
    // Writes the content to a temporary file and renames it over the file; a failure leaves the old
    // file as it was and gives the system's reason.
    TWriteResult save(const QString& fileName) const;

    bool contains(const QString& section, const QString& name) const;
    QString value(const QString& section, const QString& name, const QString& defaultValue = {}) const;
    void setValue(const QString& section, const QString& name, const QString& value);
    // The entries of a section in file order (empty when there is no such section).
    QList<Entry> entries(const QString& section) const;

private:
    struct Line {
        Entry entry;
        QString raw; // the line as read; empty for an entry that was set since
        bool isEntry = false;
    };
    struct Section {
        QString name;
        QList<Line> lines;
    };
    const Section* findSection(const QString& name) const;
    Section& section(const QString& name);

    QList<Section> sections_;
};

} // namespace kelvada
