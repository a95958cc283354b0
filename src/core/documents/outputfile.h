#pragma once
// The checks of a document's output paths as table errors; the checks themselves are the shell's
// (OutputFileProblem, OutputFolderProblem), which every whole-file writer applies.

#include "documents/tcexceptions.h"
#include "shell/outputpath.h"

namespace kelvada {

// Raises ETableError with the reason unless path may be replaced (OutputFileProblem): a regular file
// with no other hard link or a new name in an existing folder, and not the same file as protectedFile.
void CheckOutputFile(const QString& path, const QString& protectedFile = {});

// Raises ETableError unless path is a writable folder, or does not exist and can be made below the
// nearest existing folder, which must be writable (OutputFolderProblem).
void CheckOutputFolder(const QString& path);

} // namespace kelvada
