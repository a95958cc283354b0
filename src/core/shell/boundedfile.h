#pragma once
// The one way to read a whole file that comes from outside the program (level tables, language files,
// "settings.cfg", table definitions): a regular file of at most a given size, or a reason why not.
// A FIFO would block the reader for ever and a device such as /dev/zero never ends, so the type is
// asked of the descriptor that is read (a name looked at first may have been swapped since), and the
// open does not wait for a FIFO's writer.

#include <QByteArray>
#include <QString>

namespace kelvada {

enum class BoundedFileStatus {
    Read,       // bytes holds the whole file
    Missing,    // no such file, or a link that leads nowhere
    NotRegular, // a folder, a FIFO, a device or a socket (also behind a link)
    TooLarge,   // more than the bound, also when it grew while it was read
    Unreadable  // there, but it cannot be opened or read
};

struct BoundedFile {
    BoundedFileStatus status = BoundedFileStatus::Unreadable;
    QByteArray bytes;
    bool read() const { return status == BoundedFileStatus::Read; }
};

// The bytes of the regular file at path, at most maxBytes of them; never more than maxBytes + 1 bytes
// are taken from the file.
BoundedFile ReadBoundedFile(const QString& path, qint64 maxBytes);

// Whether path names a regular file (links followed) of at most maxBytes at this moment: for listing
// the files a reader would take. It opens nothing; the reader checks again.
bool IsBoundedRegularFile(const QString& path, qint64 maxBytes);

} // namespace kelvada
