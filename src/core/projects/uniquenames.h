#pragma once
// Looking items up by name where a name may be given twice (a network file's structures and pipes).

#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

namespace kelvada {

// The index of each name that occurs once; a name that occurs more often names nothing for certain.
template <class Index, class T> QHash<QString, Index> UniqueNames(const std::vector<T>& items)
{
    QHash<QString, Index> index;
    QSet<QString> repeated;
    for (size_t i = 0; i < items.size(); ++i) {
        const QString& name = items[i].name;
        if (index.contains(name))
            repeated.insert(name);
        else
            index.insert(name, static_cast<Index>(i));
    }
    for (const QString& name : repeated)
        index.remove(name);
    return index;
}

} // namespace kelvada
