/*
 * Checks paths that output goes to and gives an English reason naming the path in native form, or
 * an empty text when writing may go ahead. OutputFileProblem judges an existing file by its kind,
 * its link count and whether it is the protected file, and otherwise the folder a new file would
 * go into. OutputFolderProblem walks up from a missing folder to the nearest one that exists.
 */
#include "shell/outputpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace kelvada {

namespace {

QString Refusal(const QString& text, const QString& path)
{
    return text.arg(QDir::toNativeSeparators(path));
}

// The number of names the file has (follows symbolic links); 0 when it cannot be asked.
qint64 LinkCount(const QString& path)
{
    struct stat info {};
    // A failed stat gives 0, which the caller's test for more than one link lets through.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    return static_cast<qint64>(info.st_nlink);
}

} // namespace

QString OutputFileProblem(const QString& path, const QString& protectedFile)
{
    const QFileInfo info(path);
    if (info.exists()) {
        if (!info.isFile()) return Refusal(QStringLiteral("\"%1\" is not a regular file; it is not replaced."), path);
        if (LinkCount(path) > 1)
            return Refusal(QStringLiteral("\"%1\" has other hard links; it is not replaced."), path);
        // Both paths are resolved through links and dots, so a link to the protected file, or
        // another spelling of its path, is refused too.
        if (!protectedFile.isEmpty() && info.canonicalFilePath() == QFileInfo(protectedFile).canonicalFilePath())
            return Refusal(QStringLiteral("\"%1\" is the table definition; it is not replaced."), path);
        return {};
    }
    // A symbolic link that leads nowhere.
    if (info.isSymLink()) return Refusal(QStringLiteral("\"%1\" is not a regular file; it is not replaced."), path);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir()) return Refusal(QStringLiteral("The folder of \"%1\" does not exist."), path);
    if (!folder.isWritable()) return Refusal(QStringLiteral("The folder of \"%1\" cannot be written."), path);
    return {};
}

QString OutputFolderProblem(const QString& path)
{
    QFileInfo info(path);
    // A link that leads nowhere counts as present, so it is refused as not a folder instead of
    // having a folder made through it.
    if (info.exists() || info.isSymLink()) {
        if (!info.isDir()) return Refusal(QStringLiteral("\"%1\" is not a folder."), path);
        if (!info.isWritable()) return Refusal(QStringLiteral("The folder \"%1\" cannot be written."), path);
        return {};
    }
    // The folders still to be made go below the nearest one that exists.
    QString above = info.absoluteFilePath();
    for (;;) {
        const QString parent = QFileInfo(above).absolutePath();
        // Reaching the root without finding anything that exists refuses the path.
        if (parent == above) return Refusal(QStringLiteral("The folder \"%1\" cannot be made."), path);
        above = parent;
        const QFileInfo existing(above);
        // For "/a/b/c" with only "/a" present, the loop passes over "/a/b" and judges "/a", which
        // must be a writable folder.
        if (!existing.exists() && !existing.isSymLink()) continue;
        if (!existing.isDir() || !existing.isWritable())
            return Refusal(QStringLiteral("The folder \"%1\" cannot be made."), path);
        return {};
    }
}

} // namespace kelvada
