#pragma once
// A query's whole result as a dataset keeps it, whichever engine produced it.

#include <QString>
#include <QStringList>

#include <vector>

namespace kelvada {

enum class FieldType { Null, Integer, Float, Text, Blob };

// One value with each of the readings SQLite gives it (a whole number, a real and a text), so a
// caller reads the same from either engine.
struct ResultCell {
    FieldType type = FieldType::Null;
    qint64 integer = 0;
    double real = 0;
    QString text;
};

struct ResultSet {
    QStringList columns;
    std::vector<std::vector<ResultCell>> rows;
    void clear()
    {
        columns.clear();
        rows.clear();
    }
};

} // namespace kelvada
