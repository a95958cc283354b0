/*
 * Turns the shell's path checks into ETableError: each asks for the problem text and throws only
 * when that text is not empty.
 */
#include "documents/outputfile.h"

namespace kelvada {

void CheckOutputFile(const QString& path, const QString& protectedFile)
{
    if (const QString problem = OutputFileProblem(path, protectedFile); !problem.isEmpty()) throw ETableError(problem);
}

void CheckOutputFolder(const QString& path)
{
    if (const QString problem = OutputFolderProblem(path); !problem.isEmpty()) throw ETableError(problem);
}

} // namespace kelvada
