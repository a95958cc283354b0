#pragma once
// Keys carried by the items of trees, lists and grids: the caption is for the user, the holder
// carries the key. Items own their holders by value (see the item lookups in the UI).

#include <QMetaType>
#include <QString>

namespace kelvada {

struct TIntHolder {
    int value = -1;
    friend bool operator==(const TIntHolder&, const TIntHolder&) = default;
};

struct TStringHolder {
    QString value;
    friend bool operator==(const TStringHolder&, const TStringHolder&) = default;
};

struct TStringPairHolder {
    QString first;
    QString second;
    // A pair matches a value when either of its texts equals it.
    bool matches(const QString& value) const { return first == value || second == value; }
    friend bool operator==(const TStringPairHolder&, const TStringPairHolder&) = default;
};

} // namespace kelvada

Q_DECLARE_METATYPE(kelvada::TIntHolder)
Q_DECLARE_METATYPE(kelvada::TStringHolder)
Q_DECLARE_METATYPE(kelvada::TStringPairHolder)
