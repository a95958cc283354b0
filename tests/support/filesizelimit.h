#pragma once
// Writes that fail for real, without privileges: under a file size limit (RLIMIT_FSIZE) a write beyond
// the limit fails with EFBIG ("File too large") once SIGXFSZ no longer ends the process, just as a
// write to a full disk fails with ENOSPC. Short writes up to the limit come first, as on a disk that
// fills up during the write.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

namespace kelvada::test {

// Lowers this process's file size limit for the object's lifetime and ignores SIGXFSZ meanwhile; both
// are restored afterwards. Keep the scope to the write under test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

// Starts the children of `process` under the file size limit with SIGXFSZ at its default (ending the
// process), so the program itself must turn the signal into a write error.
void LimitChildFileSize(QProcess& process, rlim_t bytes);

// The system's text for a write beyond the limit, as Qt reports it.
QString FileTooLargeText();

// The names of every entry of a folder, hidden ones too: a temporary file left behind shows here.
QStringList EntriesOf(const QString& folder);

// Writes bytes to a new or existing file directly (fails the test when it cannot).
void WriteBytes(const QString& fileName, const QByteArray& bytes);
// The whole content of a file, empty when it cannot be read.
QByteArray ReadBytes(const QString& fileName);

} // namespace kelvada::test
