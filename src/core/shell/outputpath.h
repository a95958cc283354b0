#pragma once
// Checks of a path a file is written to, made before any work: a file is replaced whole (written
// beside it and renamed over it), which must never happen to a device, a FIFO, a folder, a file with
// other hard links (they would be split off) or the file the output is made from.

#include <QString>

namespace kelvada {

// Why the file at path may not be replaced, or an empty text. Only a regular file with no other hard
// link (a symbolic link counts as the file it points to) or a new name in an existing, writable folder
// may be; never the same file as protectedFile (when given: the table definition a document is made
// from).
QString OutputFileProblem(const QString& path, const QString& protectedFile = {});

// Why path cannot take output files, or an empty text: it must be a writable folder, or not exist and
// be possible to make below the nearest existing folder, which must be writable.
QString OutputFolderProblem(const QString& path);

} // namespace kelvada
