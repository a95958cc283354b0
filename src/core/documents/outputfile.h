#pragma once
// Checks of the files a document is written to, made before any work: a file is replaced whole
// (written beside it and renamed over it), which must never happen to a device, a FIFO, a folder, a
// file with other hard links (they would be split off) or the file the document was read from.

#include "documents/tcexceptions.h"

namespace kelvada {

// Raises ETableError with the reason unless path names a regular file with no other hard link (a
// symbolic link counts as the file it points to) or nothing yet in an existing folder, and is not
// the same file as protectedFile (when given).
void CheckOutputFile(const QString& path, const QString& protectedFile = {});
// The same check for writers that report instead of raising: the reason, or an empty text.
QString OutputFileProblem(const QString& path, const QString& protectedFile = {});

// Raises ETableError unless path is a writable folder, or does not exist and can be made below the
// nearest existing folder, which must be writable.
void CheckOutputFolder(const QString& path);

} // namespace kelvada
