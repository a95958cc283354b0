#pragma once
// TLinkStringList: the name=value list of a language file's entries, names compared without regard
// to case. A value may include another entry of the same list by naming it between "<" and ">"; the
// references are expanded recursively. A name that does not exist, or one already being expanded
// (a cycle), stays in the text as written, brackets included; a "<" without a closing ">" leaves the
// rest of the value unchanged. Expansion is bounded (references nested at most kMaxReferenceDepth
// deep, a value grown to kMaxExpandedLength expands no further, at most kMaxExpansions references
// in a whole list): references beyond the bounds stay as written, so a file whose references double
// at every level or nest thousands deep cannot exhaust memory, time or the stack.

#include <QHash>
#include <QList>
#include <QString>

namespace kelvada {

class TLinkStringList {
public:
    struct Entry {
        QString name;
        QString value;
    };

    void clear() { entries_.clear(); }
    void add(const QString& name, const QString& value) { entries_.append(Entry{name, value}); }
    void append(const TLinkStringList& other) { entries_.append(other.entries_); }
    int count() const { return static_cast<int>(entries_.size()); }
    const Entry& at(int index) const { return entries_[index]; }
    // Index of the first entry of that name, -1 when there is none.
    int indexOf(const QString& name) const;
    bool contains(const QString& name) const { return indexOf(name) >= 0; }
    // The value of the named entry; false when there is none.
    bool find(const QString& name, QString& value) const;
    void removeAt(int index) { entries_.removeAt(index); }
    // Removes the named entry; false when there was none.
    bool remove(const QString& name);

    // Replaces every reference in every value by the value it names (see above).
    void expandReferences();
    // Turns every "|" into a line break (carriage return and line feed).
    void convertBars();

    static constexpr int kMaxReferenceDepth = 16;
    static constexpr qsizetype kMaxExpandedLength = 4096;
    static constexpr int kMaxExpansions = 4096;

private:
    struct Expansion {
        QHash<QString, int> index; // case-folded name -> first entry of that name
        QStringList expanding;     // the names being expanded, outermost first
        int budget = kMaxExpansions;
    };
    QString expand(const QString& value, Expansion& expansion) const;
    QList<Entry> entries_;
};

} // namespace kelvada
