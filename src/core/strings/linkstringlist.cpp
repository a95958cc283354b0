/*
 * Implements the name/value list with lookup by case-insensitive linear search and bounded
 * reference expansion. expandReferences builds a case-folded index and one Expansion state shared
 * by all entries. It then expands each entry against the unexpanded values and stores the results
 * in a copy, so the outcome does not depend on entry order.
 */
#include "strings/linkstringlist.h"

#include <QStringList>

namespace kelvada {

int TLinkStringList::indexOf(const QString& name) const
{
    for (int i = 0; i < count(); ++i)
        if (entries_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool TLinkStringList::find(const QString& name, QString& value) const
{
    const int index = indexOf(name);
    if (index < 0) return false;
    value = entries_[index].value;
    return true;
}

bool TLinkStringList::remove(const QString& name)
{
    const int index = indexOf(name);
    if (index < 0) return false;
    entries_.removeAt(index);
    return true;
}

QString TLinkStringList::expand(const QString& value, Expansion& expansion) const
{
    QString out;
    qsizetype pos = 0;
    while (pos < value.size()) {
        const qsizetype open = value.indexOf(QLatin1Char('<'), pos);
        const qsizetype close = open < 0 ? -1 : value.indexOf(QLatin1Char('>'), open + 1);
        // When there is no "<", or no ">" after it, the rest of the value is copied as it stands.
        if (open < 0 || close < 0) {
            out += value.mid(pos);
            break;
        }
        out += value.mid(pos, open - pos);
        const QString name = value.mid(open + 1, close - open - 1);
        // The lookup uses the case-folded index, so the first entry of that name is the one
        // included.
        const int index = expansion.index.value(name.toCaseFolded(), -1);
        // Depth, the budget shared across the whole list and the output length so far are checked
        // before each reference. Example: "a<b>c" with b=x gives "axc", while an unknown <q> stays
        // "<q>".
        const bool withinBounds =
            expansion.expanding.size() <= kMaxReferenceDepth && expansion.budget > 0 && out.size() < kMaxExpandedLength;
        // A name already being expanded is a cycle: with a=<b> and b=<a>, expanding a gives "<a>".
        if (index >= 0 && withinBounds && !expansion.expanding.contains(name, Qt::CaseInsensitive)) {
            --expansion.budget;
            expansion.expanding.append(name);
            out += expand(entries_[index].value, expansion);
            expansion.expanding.removeLast();
        } else {
            out += value.mid(open, close - open + 1);
        }
        pos = close + 1;
    }
    return out;
}

void TLinkStringList::expandReferences()
{
    Expansion expansion;
    // Iterating backwards lets the first entry of each name overwrite later ones in the index.
    for (int i = count() - 1; i >= 0; --i)
        expansion.index.insert(entries_[i].name.toCaseFolded(), i);
    // Results go into a copy while expand reads entries_, so every reference sees the unexpanded
    // value.
    QList<Entry> expanded = entries_;
    for (int i = 0; i < count(); ++i) {
        // Seeding each entry with its own name stops self-reference; the budget is not reset
        // between entries.
        expansion.expanding = QStringList{entries_[i].name};
        expanded[i].value = expand(entries_[i].value, expansion);
    }
    entries_ = expanded;
}

void TLinkStringList::convertBars()
{
    for (Entry& entry : entries_)
        entry.value.replace(QLatin1Char('|'), QStringLiteral("\r\n"));
}

} // namespace kelvada
