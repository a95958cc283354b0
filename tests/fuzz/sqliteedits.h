#pragma once
// Shared by the fuzz targets that edit an SQLite file before the program reads it: the input read as
// a program of choices, one byte a choice, and the edits of a table's rows and shape.

#include "db/access.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace kelvada::fuzz {

class EditProgram {
public:
    EditProgram(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool done() const { return pos_ >= size_; }
    quint8 next() { return pos_ < size_ ? data_[pos_++] : 0; }
    template <typename T> const T& pick(const QList<T>& list) { return list.at(next() % list.size()); }
    template <typename T, size_t N> const T& pick(const T (&list)[N]) { return list[next() % N]; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// The first column of every row, "<null>" for NULL.
QStringList QueryColumn(Dataset& ds, const QString& sql);
// The first value of the first row, -1 when there is none.
qint64 QueryNumber(Dataset& ds, const QString& sql);
// Runs an edit; one the file's present shape does not allow is skipped.
void Exec(Dataset& ds, const QString& sql);
// The file's bytes, "<none>" when it cannot be read.
QByteArray Bytes(const QString& fileName);
QString Quoted(const QString& name);

// " WHERE" one of the table's rows (the row-th, every `step` rows apart), or nothing for every row.
QString RowOf(EditProgram& p, const QString& table, int step = 1);
// A column value computed from a blob of up to 2^maxShift bytes, the hex of `hexBytes` bytes, a
// text or a random number.
QString ComputedExpression(EditProgram& p, int maxShift, int hexBytes);
// The table rebuilt from its present columns, one of the first `variants` ways: a copy without its
// key, with a stored computed column, WITHOUT ROWID (keyed by `key` when the table has that column,
// else by its first), as a view over its rows, as a virtual table, without column types, or comparing
// its texts without regard to case or to trailing blanks.
QString Recreated(Dataset& ds, EditProgram& p, const QString& table, int variants, const QString& key, int maxShift,
                  int hexBytes);

} // namespace kelvada::fuzz
